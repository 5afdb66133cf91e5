#pragma once
// Rectangle layout of UI objects.
//
// Two spaces:
//  - canvas units: the canvas's own space, origin at its bottom left, y up; the canvas spans
//    Canvas::Size() units (the screen divided by the canvas scale factor).
//  - pixels: screen pixels, origin at the top left, y down (as Input and the renderer use them).
//
// A UiRect places its object inside its parent's rectangle (the canvas, or the UiRect above):
//  - anchorMin/anchorMax are fractions (0..1) of the parent rectangle, (0,0) its bottom left;
//  - the object's size is (anchorMax - anchorMin) x parent size + sizeDelta, so with equal anchors
//    sizeDelta is the plain size and with stretched anchors it is the growth beyond the anchors;
//  - pivot (0..1 of the object's own rectangle) is the point that sits at the anchors' reference
//    point (anchorMin + (anchorMax - anchorMin) x pivot) plus anchoredPosition;
//  - the local scale (x, y) of the object scales it and its children about the pivot; rotation and z
//    are ignored by layout.
// An object between the canvas and a UiRect that has no UiRect of its own passes its parent's
// rectangle through unchanged. A UI object under no canvas is laid out on the screen at scale 1.
#include <glm/vec2.hpp>

#include "scene/Behaviour.h"

namespace eng {

class Canvas;
class SceneObject;

// An axis-aligned rectangle: (x, y) is its minimum corner in the space it belongs to (bottom left
// in canvas units, top left in pixels). Contains is half-open: [x, x + w) x [y, y + h).
struct Rect2 {
  float x = 0.f;
  float y = 0.f;
  float w = 0.f;
  float h = 0.f;

  glm::vec2 Min() const { return {x, y}; }
  glm::vec2 Max() const { return {x + w, y + h}; }
  glm::vec2 Size() const { return {w, h}; }
  glm::vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
  bool Contains(glm::vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  bool operator==(const Rect2&) const = default;
};

// Where an object is anchored in its parent's rectangle: fractions of it, (0,0) its bottom left.
// Equal min and max anchor the object to one point; different ones stretch it between them.
struct Anchors {
  glm::vec2 min{0.5f, 0.5f};
  glm::vec2 max{0.5f, 0.5f};
  static constexpr Anchors Point(glm::vec2 p) { return {p, p}; }
};

// Anchor presets: the nine points of a rectangle, and the usual spans.
namespace anchor {
inline constexpr glm::vec2 kBottomLeft{0.f, 0.f};
inline constexpr glm::vec2 kBottom{0.5f, 0.f};
inline constexpr glm::vec2 kBottomRight{1.f, 0.f};
inline constexpr glm::vec2 kLeft{0.f, 0.5f};
inline constexpr glm::vec2 kCentre{0.5f, 0.5f};
inline constexpr glm::vec2 kRight{1.f, 0.5f};
inline constexpr glm::vec2 kTopLeft{0.f, 1.f};
inline constexpr glm::vec2 kTop{0.5f, 1.f};
inline constexpr glm::vec2 kTopRight{1.f, 1.f};
inline constexpr Anchors kStretch{{0.f, 0.f}, {1.f, 1.f}};
inline constexpr Anchors kTopRow{{0.f, 1.f}, {1.f, 1.f}};       // the top edge, the parent's width
inline constexpr Anchors kMiddleRow{{0.f, 0.5f}, {1.f, 0.5f}};  // the middle line, the parent's width
inline constexpr Anchors kBottomRow{{0.f, 0.f}, {1.f, 0.f}};    // the bottom edge, the parent's width
inline constexpr Anchors kLeftHalf{{0.f, 0.f}, {0.5f, 1.f}};
inline constexpr Anchors kRightHalf{{0.5f, 0.f}, {1.f, 1.f}};
inline constexpr Anchors kBottomHalf{{0.f, 0.f}, {1.f, 0.5f}};
}  // namespace anchor

class UiRect : public Behaviour {
 public:
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.f, 0.f};
  glm::vec2 sizeDelta{100.f, 100.f};

  // Fills the parent: anchors 0..1, no offset, no extra size.
  void Stretch();
  // Sets anchors, pivot, position and size at once.
  UiRect& Place(Anchors anchors, glm::vec2 position, glm::vec2 size, glm::vec2 pivot = anchor::kCentre);
  // The rectangle inside a parent rectangle, before this object's scale (same space as `parent`).
  Rect2 LayoutIn(const Rect2& parent) const;

  Rect2 CanvasRect() const;  // canvas units, scale of this object and its parents applied
  Rect2 ScreenRect() const;  // pixels
  glm::vec2 ScreenCentre() const { return ScreenRect().Centre(); }
  bool ContainsScreenPoint(glm::vec2 px) const { return ScreenRect().Contains(px); }
};

// Layout of any object in a UI tree, with or without a UiRect.
struct UiLayout {
  Canvas* canvas = nullptr;  // the nearest canvas at or above the object; null outside any canvas
  float scale = 1.f;         // pixels per canvas unit
  float screenHeight = 0.f;  // pixels
  Rect2 local;               // the object's rectangle before scales (its parent's unscaled space)
  glm::vec2 offset{0.f};     // local -> canvas units: offset + factor * p
  glm::vec2 factor{1.f};

  Rect2 CanvasRect() const;
  Rect2 ScreenRect() const;
};

UiLayout ComputeUiLayout(const SceneObject& obj);
Rect2 UiCanvasRect(const SceneObject& obj);
Rect2 UiScreenRect(const SceneObject& obj);
// Canvas units to pixels for a canvas `scale` on a screen `screenHeight` pixels tall.
Rect2 CanvasToScreen(const Rect2& r, float scale, float screenHeight);

}  // namespace eng
