#pragma once
// A ray in world space and what a ray cast reports.
#include <glm/vec3.hpp>
#include <limits>

namespace eng {

class SceneObject;
class Collider;

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};  // unit length for distances in world units
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct RaycastHit {
  glm::vec3 point{0.f};
  float distance = 0.f;
  SceneObject* object = nullptr;  // the collider's own object
  Collider* collider = nullptr;
};

inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

}  // namespace eng
