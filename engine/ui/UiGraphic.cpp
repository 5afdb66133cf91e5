/*
 * Derives what a backend needs from a graphic's plain state: its canvas, its final colour, a
 * bounded fill and a font size in pixels.
 */
#include "ui/UiGraphic.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"

namespace eng {

Canvas* UiGraphic::OwningCanvas() const {
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (auto* c = o->Get<Canvas>()) return c;
  return nullptr;
}

glm::vec4 UiGraphic::DrawColour() const {
  // Only images take the button's tint; a text on the same object keeps its own colour.
  if (dynamic_cast<const UiImage*>(this))
    if (auto* b = Object().Get<UiButton>(); b && b->Enabled()) return colour * b->CurrentTint();
  return colour;
}

void UiImage::SetFillAmount(float amount) {
  if (std::isnan(amount)) {
    GetWorld().GetLog().Warning("Image " + Object().name + ": fill amount NaN, using 0");
    amount = 0.f;
  }
  fillAmount_ = std::clamp(amount, 0.f, 1.f);
}

int HorizontalOf(TextAlignment a) {
  // The values run in rows of three from the top: BottomLeft is 6, so 6 % 3 - 1 = -1 here and 1 -
  // 6 / 3 = -1 in VerticalOf.
  return static_cast<int>(a) % 3 - 1;
}
int VerticalOf(TextAlignment a) {
  return 1 - static_cast<int>(a) / 3;
}

float UiText::FontPixelSize() const {
  const UiLayout l = ComputeUiLayout(Object());
  return fontSize * l.scale * std::abs(l.factor.y);
}

}  // namespace eng
