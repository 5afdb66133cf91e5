#pragma once
// Colliders: shapes in their object's space, carried by its world transform (position, rotation and
// scale of the whole parent chain). An enabled collider on an active object takes part in the ray
// casts of the world's Physics service; it registers itself when enabled, so a subclass that overrides
// OnEnabled/OnDisabled must call these first. A ray that starts inside a collider does not hit it.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "scene/Behaviour.h"
#include "scene/Ray.h"

namespace eng {

class Physics;

class Collider : public Behaviour {
 public:
  ~Collider() override;

  glm::vec3 centre{0.f};  // in the object's space

  // The distance along `ray` (direction unit length, world space) at which it enters this shape,
  // if that is within [0, maxDistance].
  virtual bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const = 0;

  void OnEnabled() override;
  void OnDisabled() override;

  // The shape's own size (box extents, sphere radius in x): with `centre`, what a cast depends on
  // besides the transform.
  virtual glm::vec3 ShapeSize() const { return glm::vec3(0.f); }

 private:
  friend class Physics;
  Physics* physics_ = nullptr;  // the service this collider is registered with, if any
};

// A box of full extents `size` around `centre`, in the object's space (so rotated, scaled and even
// sheared with it).
class BoxCollider : public Collider {
 public:
  BoxCollider() = default;
  explicit BoxCollider(glm::vec3 boxSize, glm::vec3 boxCentre = glm::vec3(0.f)) : size(boxSize) {
    centre = boxCentre;
  }
  glm::vec3 size{1.f};
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const override;
  glm::vec3 ShapeSize() const override { return size; }

 private:
  // The inverse world matrix and the box's world-aligned bounds (middle, half-extents), kept until
  // the object's world matrix or the box (`boundsCentre_`, `boundsSize_`) changes.
  mutable uint64_t matrixVersion_ = 0;
  mutable bool flat_ = false;
  mutable glm::mat4 inverse_{1.f};
  mutable glm::vec3 boundsCentre_{0.f}, boundsSize_{0.f}, boundsMid_{0.f}, boundsHalf_{0.f};
  // The last ray cast at it and the answer, before the cast's reach is applied.
  struct LastCast {
    uint64_t version = 0;  // the world matrix's; 0: none yet
    glm::vec3 origin{0.f}, direction{0.f}, centre{0.f}, size{0.f};
    bool crosses = false;  // the ray's line enters the box
    float entry = 0.f;     // where, along the ray
  };
  mutable LastCast lastCast_;
  // Whether the ray's line crosses the box, and where it enters (negative: behind the origin).
  bool Entry(const Ray& ray, uint64_t version, float& tNear) const;
  // The ray's line misses the kept world bounds, or they lie behind its origin.
  bool BoundsRuleOut(const Ray& ray) const;
};

// A sphere around `centre`; its world radius is `radius` times the largest axis of the object's scale.
class SphereCollider : public Collider {
 public:
  SphereCollider() = default;
  explicit SphereCollider(float sphereRadius, glm::vec3 sphereCentre = glm::vec3(0.f))
      : radius(sphereRadius) {
    centre = sphereCentre;
  }
  float radius = 0.5f;
  bool IntersectRay(const Ray& ray, float maxDistance, float& distance) const override;
  glm::vec3 ShapeSize() const override { return glm::vec3(radius, 0.f, 0.f); }
};

}  // namespace eng
