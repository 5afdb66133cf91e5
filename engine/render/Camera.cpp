/*
 * Picks the cameras to use and converts between world positions and picture pixels. Projection,
 * ScreenPointToRay and WorldToScreenPoint share TanHalfFov and the same aspect fallback, which
 * keeps picking in step with drawing. The ray and point conversions work in the object's own axes
 * with z forward, while View mirrors z for the renderer. Field of view and clip distances are
 * public and may hold any value, so they are made usable where they are read.
 */
#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "scene/SceneObject.h"
#include "scene/World.h"

namespace eng {

namespace {
// Half of 180 degrees has no finite tangent, and a zero angle would make WorldToScreenPoint divide
// by zero.
constexpr float kMinFov = 0.01f, kMaxFov = 179.f;
constexpr float kMinNear = 1e-4f;

float SafeAspect(float aspect) {
  return std::isfinite(aspect) && aspect > 1e-4f ? aspect : 1.f;
}
float AspectOf(const Screen& s) {
  return s.height > 0 ? SafeAspect(static_cast<float>(s.width) / static_cast<float>(s.height)) : 1.f;
}
}  // namespace

Camera* Camera::Main(World& world) {
  Camera* found = nullptr;
  world.ForEachWithTag("MainCamera", [&found](SceneObject& obj) {
    // Returning ends the callback for one object only, so this test skips the objects that come
    // after a match.
    if (found) return;
    for (auto& b : obj.Behaviours())
      if (auto* cam = b->IsDestroyed() ? nullptr : BehaviourAs<Camera>(b.get()); cam && cam->Enabled()) {
        found = cam;
        return;
      }
  });
  return found;
}

std::vector<Camera*> Camera::AllInDrawOrder(World& world) {
  std::vector<Camera*> out;
  for (auto* cam : world.FindBehaviours<Camera>())
    if (cam->Enabled()) out.push_back(cam);
  // The stable sort keeps equal depths in the order FindBehaviours gave. A NaN depth would break
  // the ordering the sort relies on.
  std::stable_sort(out.begin(), out.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

float Camera::TanHalfFov() const {
  const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, kMinFov, kMaxFov) : 60.f;
  // tanFor_ starts as NaN, which differs from every number, so the first call computes the
  // tangent.
  if (fov != tanFor_) {
    tan_ = std::tan(glm::radians(fov) * 0.5f);
    tanFor_ = fov;
  }
  return tan_;
}

glm::mat4 Camera::View() const {
  const SceneObject& obj = Object();
  const glm::mat4 rigid = glm::translate(glm::mat4(1.f), obj.Position()) * glm::mat4_cast(obj.Rotation());
  // The inverse puts a point 5 units ahead at z = 5; the mirror turns that into z = -5.
  return glm::scale(glm::mat4(1.f), glm::vec3(1.f, 1.f, -1.f)) * glm::inverse(rigid);
}

glm::mat4 Camera::Projection(float aspect) const {
  const float n = std::isfinite(nearClip) ? std::max(nearClip, kMinNear) : 0.3f;
  // Far must lie beyond near: with near 0.3 and far 0.1, far becomes 300.
  const float f = std::isfinite(farClip) && farClip > n * 1.0001f ? farClip : n * 1000.f;
  return glm::perspective(2.f * std::atan(TanHalfFov()), SafeAspect(aspect), n, f);
}

glm::ivec2 Camera::PixelSize() const {
  if (targetTexture && targetTexture->width > 0 && targetTexture->height > 0)
    return {targetTexture->width, targetTexture->height};
  const Screen& s = GetWorld().GetScreen();
  return {s.width, s.height};
}

float Camera::Aspect() const {
  const glm::ivec2 size = PixelSize();
  return AspectOf(Screen{size.x, size.y});
}

Ray Camera::ScreenPointToRay(glm::vec2 px) const {
  const glm::ivec2 size = PixelSize();
  return ScreenPointToRay(px, Screen{size.x, size.y});
}

// With a 90 degree field of view on a 1000 x 500 screen, t is 1 and the aspect 2: pixel (500, 250)
// gives local (0, 0, 1), and the top right corner (1000, 0) gives (2, 1, 1).
Ray Camera::ScreenPointToRay(glm::vec2 px, const Screen& screen) const {
  const float w = static_cast<float>(std::max(screen.width, 1));
  const float h = static_cast<float>(std::max(screen.height, 1));
  const float ndcX = 2.f * px.x / w - 1.f;
  const float ndcY = 1.f - 2.f * px.y / h;
  const float t = TanHalfFov();
  // In the camera's own axes: x right, y up, z forward; z = 1 so scaling by near lands on the near plane.
  const glm::vec3 local(ndcX * t * AspectOf(screen), ndcY * t, 1.f);
  const glm::quat rot = Object().Rotation();
  const float n = std::isfinite(nearClip) ? std::max(nearClip, kMinNear) : 0.3f;
  Ray ray;
  ray.origin = Object().Position() + rot * (local * n);
  ray.direction = glm::normalize(rot * local);
  return ray;
}

ScreenPoint Camera::WorldToScreenPoint(glm::vec3 world) const {
  const glm::ivec2 size = PixelSize();
  return WorldToScreenPoint(world, Screen{size.x, size.y});
}

// Reverses ScreenPointToRay: in that example a point at local (4, 2, 2) gives ndc (1, 1), which is
// pixel (1000, 0).
ScreenPoint Camera::WorldToScreenPoint(glm::vec3 world, const Screen& screen) const {
  const glm::vec3 local = glm::inverse(Object().Rotation()) * (world - Object().Position());
  ScreenPoint out;
  // Taken before z is adjusted below, so InFront() judges the true distance.
  out.depth = local.z;
  // A point in the camera's plane has no picture position; keep px finite.
  const float z = std::abs(local.z) < 1e-6f ? (local.z < 0.f ? -1e-6f : 1e-6f) : local.z;
  const float t = TanHalfFov();
  const float ndcX = local.x / (z * t * AspectOf(screen));
  const float ndcY = local.y / (z * t);
  const float w = static_cast<float>(std::max(screen.width, 1));
  const float h = static_cast<float>(std::max(screen.height, 1));
  out.px = glm::vec2((ndcX + 1.f) * 0.5f * w, (1.f - ndcY) * 0.5f * h);
  return out;
}

}  // namespace eng
