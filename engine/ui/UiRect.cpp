/*
 * Finds where a UI object lies by climbing to its canvas, or to the root if there is none, then
 * applying each rectangle and scale on the way back down. Nothing is cached, so every query
 * repeats the climb and sees current anchors and scales. Scales gather in offset and factor, apart
 * from the local rectangle, until CanvasRect applies them.
 */
#include "ui/UiRect.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"

namespace eng {

void UiRect::Stretch() {
  anchorMin = {0.f, 0.f};
  anchorMax = {1.f, 1.f};
  anchoredPosition = {0.f, 0.f};
  sizeDelta = {0.f, 0.f};
}

UiRect& UiRect::Place(Anchors anchors, glm::vec2 position, glm::vec2 size, glm::vec2 pivotPoint) {
  anchorMin = anchors.min;
  anchorMax = anchors.max;
  pivot = pivotPoint;
  anchoredPosition = position;
  sizeDelta = size;
  return *this;
}

Rect2 UiRect::LayoutIn(const Rect2& parent) const {
  const glm::vec2 lo = parent.Min() + anchorMin * parent.Size();
  const glm::vec2 hi = parent.Min() + anchorMax * parent.Size();
  const glm::vec2 size = (hi - lo) + sizeDelta;
  // In a parent 200 wide from 0, anchors 0 to 1, sizeDelta -20 and a centred pivot give size 180,
  // pivot at 100 and min at 10.
  const glm::vec2 pivotAt = lo + (hi - lo) * pivot + anchoredPosition;
  const glm::vec2 min = pivotAt - size * pivot;
  return {min.x, min.y, size.x, size.y};
}

Rect2 UiRect::CanvasRect() const {
  return UiCanvasRect(Object());
}
Rect2 UiRect::ScreenRect() const {
  return UiScreenRect(Object());
}

Rect2 UiLayout::CanvasRect() const {
  const glm::vec2 a = offset + factor * local.Min();
  const glm::vec2 b = offset + factor * local.Max();
  // A negative scale swaps the corners, so they are sorted to keep width and height from going
  // negative.
  const glm::vec2 lo = glm::min(a, b);
  const glm::vec2 hi = glm::max(a, b);
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect2 UiLayout::ScreenRect() const {
  return CanvasToScreen(CanvasRect(), scale, screenHeight);
}

Rect2 CanvasToScreen(const Rect2& r, float scale, float screenHeight) {
  // The y axis flips, so the top edge becomes y: at scale 2 on 1080 pixels, y 500 and height 40
  // give 1080 - 540 * 2 = 0.
  return {r.x * scale, screenHeight - (r.y + r.h) * scale, r.w * scale, r.h * scale};
}

UiLayout ComputeUiLayout(const SceneObject& obj) {
  const Screen& screen = obj.GetWorld().GetScreen();
  // A canvas ends the climb and starts with an identity map, so scales and rectangles above it,
  // and its own, play no part.
  if (auto* canvas = obj.Get<Canvas>()) {
    UiLayout l;
    l.canvas = canvas;
    l.scale = canvas->ScaleFactor();
    l.screenHeight = static_cast<float>(screen.height);
    const glm::vec2 size = canvas->Size();
    l.local = {0.f, 0.f, size.x, size.y};
    return l;
  }
  UiLayout l;
  if (obj.Parent()) {
    l = ComputeUiLayout(*obj.Parent());
  } else {
    l.screenHeight = static_cast<float>(screen.height);
    l.local = {0.f, 0.f, static_cast<float>(screen.width), l.screenHeight};
  }
  const UiRect* rect = obj.Get<UiRect>();
  if (!rect) return l;  // passes its parent's rectangle through
  l.local = rect->LayoutIn(l.local);
  // This object's scale acts about its pivot: p -> c + s (p - c), composed after the parent's map.
  const glm::vec2 c = l.local.Min() + rect->pivot * l.local.Size();
  const glm::vec2 s{obj.LocalScale().x, obj.LocalScale().y};
  // Uses the parent's factor, so it must come before factor is multiplied. With c = 50 and s = 0.5
  // the offset is 25, and the pivot stays put: 25 + 0.5 * 50 = 50.
  l.offset += l.factor * (c * (glm::vec2(1.f) - s));
  l.factor *= s;
  return l;
}

Rect2 UiCanvasRect(const SceneObject& obj) {
  return ComputeUiLayout(obj).CanvasRect();
}
Rect2 UiScreenRect(const SceneObject& obj) {
  return ComputeUiLayout(obj).ScreenRect();
}

}  // namespace eng
