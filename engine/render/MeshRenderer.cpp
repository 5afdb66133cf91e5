/*
 * Combines size, offset and the object's world matrix; size does not scale the offset.
 */
#include "render/MeshRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "scene/SceneObject.h"

namespace eng {

glm::mat4 MeshRenderer::Matrix() const {
  return glm::scale(glm::translate(Object().WorldMatrix(), offset), size);
}

}  // namespace eng
