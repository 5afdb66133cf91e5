/*
 * Turns the text's size, outline and alpha settings into values ready for drawing, with 0 for
 * unusable results.
 */
#include "render/WorldText.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneObject.h"

namespace eng {

// The offset is added along world axes, so the object's rotation does not turn it.
glm::vec3 WorldText::Anchor() const {
  return Object().Position() + offset;
}

// For a referenceHeight of 1920, a picture 960 pixels tall gives 0.5, so pixelSize 56 becomes 28.
float WorldText::Scale(float pictureHeight) const {
  if (!(referenceHeight > 0.f) || !std::isfinite(referenceHeight)) return 1.f;
  if (!(pictureHeight > 0.f) || !std::isfinite(pictureHeight)) return 0.f;
  return pictureHeight / referenceHeight;
}

float WorldText::PixelSizeFor(float pictureHeight) const {
  const float px = pixelSize * Scale(pictureHeight);
  return std::isfinite(px) && px > 0.f ? px : 0.f;
}

float WorldText::OutlineFor(float pictureHeight) const {
  const float px = outlineWidth * Scale(pictureHeight);
  return std::isfinite(px) && px > 0.f ? px : 0.f;
}

float WorldText::Opacity() const {
  return std::isfinite(alpha) ? std::clamp(alpha, 0.f, 1.f) : 0.f;
}

}  // namespace eng
