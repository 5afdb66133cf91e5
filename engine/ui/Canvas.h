#pragma once
// A canvas: the root of a UI tree. It spans the whole screen and scales canvas units to pixels so
// that the layout made for `referenceResolution` fits any screen:
//   scale = 2 ^ lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight)
// (0 keeps the reference width, 1 the reference height, between blends them).
// Canvases draw in ascending sortOrder; equal orders draw in hierarchy order, so a higher order or a
// later place in the hierarchy is on top. A canvas below another canvas is its own sort group: its
// elements are not listed by the outer one.
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

#include "scene/Behaviour.h"

namespace eng {

class UiGraphic;
class World;

enum class CanvasRenderMode {
  ScreenOverlay,  // drawn over everything, after the 3D scene
  Camera,         // drawn by the camera named `cameraName` (in its picture, after its 3D content)
};

class Canvas : public Behaviour {
 public:
  glm::vec2 referenceResolution{1080.f, 1920.f};
  float matchWidthOrHeight = 0.f;  // 0..1
  int sortOrder = 0;
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenOverlay;
  std::string cameraName;  // for CanvasRenderMode::Camera

  // Pixels per canvas unit for the world's current screen. A reference resolution or match that is
  // not usable logs one line and counts as the screen's own size (scale 1).
  float ScaleFactor() const;
  glm::vec2 Size() const;  // canvas units
  bool IsVisible() const { return IsActiveAndEnabled(); }

  // The visible graphics of this canvas in draw order (hierarchy pre-order, a parent before its
  // children): active objects, enabled graphics, nested canvases left out. Kept until the world's
  // hierarchy version changes; valid until then.
  const std::vector<UiGraphic*>& Elements() const;

  // Visible canvases of the world, bottom first.
  static std::vector<Canvas*> InDrawOrder(const World& world);

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  mutable bool warned_ = false;
  mutable std::vector<UiGraphic*> elements_;
  mutable uint64_t elementsVersion_ = 0;  // the hierarchy version elements_ was listed at; 0: none
};

}  // namespace eng
