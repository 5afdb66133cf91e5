#pragma once
// What the backend draws for an object: a mesh by key, tinted, scaled and offset before the object's
// own transform. Built-in keys: "box", "roundedBox", "sphere", "capsule", "cylinder", "cone", "torus"
// (each of unit size, centred on the origin, y up); other keys are meshes the game registers with the
// renderer. A disabled renderer, or one on an inactive object, is not drawn.
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "scene/Behaviour.h"

namespace eng {

class MeshRenderer : public Behaviour {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::string meshKey, glm::vec4 tint = glm::vec4(1.f),
                        glm::vec3 meshSize = glm::vec3(1.f))
      : mesh(std::move(meshKey)), colour(tint), size(meshSize) {}

  std::string mesh = "box";
  glm::vec4 colour{1.f};      // straight-alpha RGBA; a < 1 draws it blended
  glm::vec3 size{1.f};        // mesh scale, before the object's transform
  glm::vec3 offset{0.f};      // mesh position in the object's space
  bool castShadow = false;    // a blob shadow on the ground under the object
  float shadowRadius = 0.5f;  // world units

  // Mesh space -> world: the object's world matrix, then offset, then size.
  glm::mat4 Matrix() const;
};

}  // namespace eng
