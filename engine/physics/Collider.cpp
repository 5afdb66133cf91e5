#include "physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <limits>

#include "compat/Bits.h"
#include "physics/Physics.h"
#include "scene/SceneObject.h"
#include "scene/World.h"

namespace eng {

Collider::~Collider() {
  if (physics_) physics_->Unregister(this);
}

void Collider::OnEnabled() {
  Physics::Of(GetWorld()).Register(this);
}

void Collider::OnDisabled() {
  if (physics_) physics_->Unregister(this);
}

bool BoxCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance) const {
  const uint64_t version = Object().WorldVersion();
  // Most boxes of a cast are far from its ray: while the kept world bounds are the box's, they rule
  // them out before anything else is looked at.
  if (version == matrixVersion_ && SameBits(boundsCentre_, centre) && SameBits(boundsSize_, size) &&
      (flat_ || BoundsRuleOut(ray)))
    return false;
  // Several casts of a frame often send the same ray (a drag's two): the box's answer is kept while
  // the ray, the box and its world matrix stay as they were.
  LastCast& last = lastCast_;
  if (!(last.version == version && version != 0 && SameBits(last.origin, ray.origin) &&
        SameBits(last.direction, ray.direction) && SameBits(last.centre, centre) &&
        SameBits(last.size, size))) {
    last.version = version;
    last.origin = ray.origin;
    last.direction = ray.direction;
    last.centre = centre;
    last.size = size;
    last.crosses = Entry(ray, version, last.entry);
  }
  if (!last.crosses) return false;
  if (last.entry < 0.f || last.entry > maxDistance) return false;  // starts inside, or behind, or too far
  distance = last.entry;
  return true;
}

bool BoxCollider::BoundsRuleOut(const Ray& ray) const {
  // Against the world-aligned bounds: the ray's line misses them when some axis across the line
  // separates the two (the box's axes crossed with the direction), and they lie behind the origin
  // when even their nearest point along the direction is behind it.
  const glm::vec3 w = boundsMid_ - ray.origin;
  const glm::vec3 d = ray.direction;
  const glm::vec3 ad = glm::abs(d);
  const glm::vec3& h = boundsHalf_;
  const glm::vec3 across = glm::cross(w, d);
  return std::abs(across.x) > h.y * ad.z + h.z * ad.y || std::abs(across.y) > h.x * ad.z + h.z * ad.x ||
         std::abs(across.z) > h.x * ad.y + h.y * ad.x || glm::dot(w, d) + glm::dot(h, ad) < 0.f;
}

bool BoxCollider::Entry(const Ray& ray, uint64_t version, float& tNear) const {
  if (version != matrixVersion_ || !SameBits(boundsCentre_, centre) || !SameBits(boundsSize_, size)) {
    const glm::mat4 m = Object().WorldMatrix();
    const float det = glm::determinant(m);
    flat_ = !std::isfinite(det) || std::abs(det) < 1e-12f;  // flattened to nothing
    if (!flat_) inverse_ = glm::inverse(m);
    matrixVersion_ = version;
    // The world-aligned bounds of the mapped box: each world axis reaches as far as the box's
    // half-extents carried by the absolute matrix, a little more for rounding.
    boundsCentre_ = centre;
    boundsSize_ = size;
    const glm::vec3 half = glm::abs(size) * 0.5f;
    boundsMid_ = glm::vec3(m * glm::vec4(centre, 1.f));
    for (int i = 0; i < 3; ++i) {
      const float reach =
          std::abs(m[0][i]) * half.x + std::abs(m[1][i]) * half.y + std::abs(m[2][i]) * half.z;
      boundsHalf_[i] = reach * 1.01f + 1e-3f * (1.f + std::abs(boundsMid_[i]) * 1e-3f);
    }
  }
  if (flat_ || BoundsRuleOut(ray)) return false;
  // In the box's own space the shape is axis-aligned; an affine map keeps the ray parameter, so the
  // distance found there is the world distance along the unit world direction.
  const glm::mat4& inv = inverse_;
  const glm::vec3 o = glm::vec3(inv * glm::vec4(ray.origin, 1.f));
  const glm::vec3 d = glm::vec3(inv * glm::vec4(ray.direction, 0.f));
  const glm::vec3 half = glm::abs(size) * 0.5f;
  const glm::vec3 lo = centre - half, hi = centre + half;
  tNear = -std::numeric_limits<float>::infinity();
  float tFar = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-12f) {
      if (o[i] < lo[i] || o[i] > hi[i]) return false;
      continue;
    }
    float t1 = (lo[i] - o[i]) / d[i];
    float t2 = (hi[i] - o[i]) / d[i];
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  return true;
}

bool SphereCollider::IntersectRay(const Ray& ray, float maxDistance, float& distance) const {
  const SceneObject& obj = Object();
  const glm::vec3 c = glm::vec3(obj.WorldMatrix() * glm::vec4(centre, 1.f));
  const glm::vec3 s = glm::abs(obj.LossyScale());
  const float r = std::abs(radius) * std::max({s.x, s.y, s.z});
  if (!(r > 0.f)) return false;
  const glm::vec3 oc = ray.origin - c;
  const float b = glm::dot(oc, ray.direction);
  const float cc = glm::dot(oc, oc) - r * r;
  if (cc < 0.f) return false;  // starts inside
  const float disc = b * b - cc;
  if (disc < 0.f) return false;
  const float t = -b - std::sqrt(disc);
  if (t < 0.f || t > maxDistance) return false;
  distance = t;
  return true;
}

}  // namespace eng
