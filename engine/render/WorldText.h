#pragma once
// Text floating in the world (income pop-ups, damage numbers): drawn by every camera that sees the
// object's layer, centred on the picture point of the object's position plus `offset`, over the 3D
// content of that camera's picture and under the UI. Nothing is drawn behind the camera, for empty
// text or at zero alpha. Sizes are pixels on a picture `referenceHeight` pixels tall and scale with the
// picture's height, as canvas text does (referenceHeight 0: plain pixels).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "scene/Behaviour.h"

namespace eng {

class WorldText : public Behaviour {
 public:
  WorldText() = default;
  explicit WorldText(std::string initialText) : text(std::move(initialText)) {}

  std::string text;                         // UTF-8; '\n' breaks lines
  glm::vec4 colour{1.f, 0.86f, 0.2f, 1.f};  // straight-alpha RGBA
  float pixelSize = 56.f;
  float referenceHeight = 1920.f;
  glm::vec4 outlineColour{0.15f, 0.08f, 0.f, 1.f};
  float outlineWidth = 4.f;  // same units as pixelSize; 0 draws no outline
  float alpha = 1.f;         // 0..1, multiplies the colour's and the outline's alpha
  glm::vec3 offset{0.f};     // world units from the object's position

  // The world point the text is centred on.
  glm::vec3 Anchor() const;
  // Text and outline sizes in pixels on a picture `pictureHeight` pixels tall (0 when unusable).
  float PixelSizeFor(float pictureHeight) const;
  float OutlineFor(float pictureHeight) const;
  // alpha clamped to 0..1 (NaN counts as 0).
  float Opacity() const;
  // Whether there is anything to draw.
  bool Visible() const { return !text.empty() && Opacity() * colour.a > 0.f && IsActiveAndEnabled(); }

 private:
  float Scale(float pictureHeight) const;
};

}  // namespace eng
