#pragma once
// The drawable UI parts. They hold plain state that a backend reads and draws: where (ScreenRect),
// what colour (DrawColour), and the part's own fields. Colours are straight-alpha RGBA 0..1.
// A graphic without a UiRect on its object fills its parent's rectangle.
#include <glm/vec4.hpp>
#include <string>

#include "scene/Behaviour.h"
#include "ui/UiRect.h"

namespace eng {

class Canvas;

class UiGraphic : public Behaviour {
 public:
  glm::vec4 colour{1.f};
  bool raycastTarget = true;  // takes pointer presses (and blocks what is below it)

  Rect2 ScreenRect() const { return UiScreenRect(Object()); }
  Rect2 CanvasRect() const { return UiCanvasRect(Object()); }
  Canvas* OwningCanvas() const;  // the nearest canvas at or above; null outside any canvas
  // The colour to draw: `colour` times the tint of a button on the same object, if any.
  glm::vec4 DrawColour() const;
};

enum class FillMethod { None, Horizontal, Vertical, Radial360 };
// Left/Right for Horizontal, Bottom/Top for Vertical, any of the four for Radial360 (where the sweep
// starts). An origin that does not fit the method means the method's first one (Left, Bottom).
enum class FillOrigin { Left, Right, Bottom, Top };

class UiImage : public UiGraphic {
 public:
  std::string sprite;  // sprite key; empty draws a plain panel of the colour
  FillMethod fillMethod = FillMethod::None;
  FillOrigin fillOrigin = FillOrigin::Left;
  bool fillClockwise = true;  // Radial360
  float cornerRadius = 0.f;   // canvas units
  std::string renderTexture;  // when set, shows the picture of the camera rendering under this name

  float FillAmount() const { return fillAmount_; }
  // Clamps to 0..1; NaN counts as 0 (with one log line).
  void SetFillAmount(float amount);

 private:
  float fillAmount_ = 1.f;
};

enum class TextAlignment {
  TopLeft,
  Top,
  TopRight,
  Left,
  Centre,
  Right,
  BottomLeft,
  Bottom,
  BottomRight,
};
// -1 left/bottom, 0 centre, 1 right/top.
int HorizontalOf(TextAlignment a);
int VerticalOf(TextAlignment a);

class UiText : public UiGraphic {
 public:
  UiText() { raycastTarget = false; }  // labels let presses through to the button under them
  std::string text;                    // UTF-8; '\n' breaks lines
  float fontSize = 36.f;               // canvas units
  TextAlignment alignment = TextAlignment::Centre;
  glm::vec4 outlineColour{0.f, 0.f, 0.f, 1.f};
  float outlineWidth = 0.f;  // canvas units; 0 draws no outline
  bool bold = false;

  float FontPixelSize() const;  // fontSize in pixels on the current screen
};

}  // namespace eng
