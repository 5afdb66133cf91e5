#pragma once
// The game's UI kit: its palette, text styles, and the canvas, box, label, panel and button every
// screen is built from. Screens are laid out on a 1080 x 1920 reference canvas that matches width and
// height half and half (layout:: in PlaygroundUi.h has the playground's bands).
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "ui/UiGraphic.h"
#include "ui/UiRect.h"

namespace eng {
class Canvas;
class SceneObject;
class UiButton;
class World;
}  // namespace eng

namespace game::kit {

// The palette.
inline constexpr glm::vec4 kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr glm::vec4 kGold{1.f, 0.85f, 0.25f, 1.f};       // titles, amounts of gold, the coin icon
inline constexpr glm::vec4 kPanel{0.12f, 0.14f, 0.22f, 0.92f};  // dialog boxes
inline constexpr glm::vec4 kShade{0.f, 0.f, 0.f, 0.72f};        // over what a modal screen covers
inline constexpr glm::vec4 kDim{0.f, 0.f, 0.f, 0.7f};           // behind a result screen
inline constexpr glm::vec4 kTrack{0.f, 0.f, 0.f, 0.45f};        // behind a bar's fill
inline constexpr glm::vec4 kGreen{0.3f, 0.75f, 0.35f, 1.f};     // collect, continue, play
inline constexpr glm::vec4 kOrange{0.95f, 0.6f, 0.15f, 1.f};    // video offers
inline constexpr glm::vec4 kBlue{0.25f, 0.55f, 0.95f, 1.f};
inline constexpr glm::vec4 kPageBlue{0.3f, 0.5f, 0.9f, 1.f};
inline constexpr glm::vec4 kPurple{0.6f, 0.35f, 0.9f, 1.f};
inline constexpr glm::vec4 kRed{0.85f, 0.25f, 0.2f, 1.f};  // quit, close
inline constexpr glm::vec4 kGrey{0.5f, 0.5f, 0.55f, 1.f};  // back

inline constexpr float kButtonCorner = 24.f;
inline constexpr float kDialogCorner = 40.f;

// How a label looks: bold with a dark outline unless told otherwise. A size alone is a style.
struct TextStyle {
  constexpr TextStyle(float fontSize, glm::vec4 textColour = kWhite, float outlineWidth = 3.f,
                      eng::TextAlignment textAlignment = eng::TextAlignment::Centre)
      : size(fontSize), colour(textColour), outline(outlineWidth), alignment(textAlignment) {}
  float size;
  glm::vec4 colour;
  float outline;
  eng::TextAlignment alignment;
  bool bold = true;
};

// Where an object goes in its parent's rectangle (see eng::UiRect).
struct Box {
  eng::Anchors anchors = eng::anchor::kStretch;
  glm::vec2 position{0.f, 0.f};
  glm::vec2 size{0.f, 0.f};
  glm::vec2 pivot{0.5f, 0.5f};
};
// The whole parent.
constexpr Box Fill() {
  return {};
}
// `size`, centred `position` away from the parent's point `anchor`.
constexpr Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  return {eng::Anchors::Point(anchor), position, size, eng::anchor::kCentre};
}
// `size` with its own point `anchor` (its top left for the top left, ...) `position` away from the
// parent's.
constexpr Box Pinned(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  return {eng::Anchors::Point(anchor), position, size, anchor};
}
// Between `anchors`, grown by `size` and moved by `position`, about `pivot`.
constexpr Box Span(eng::Anchors anchors, glm::vec2 position, glm::vec2 size,
                   glm::vec2 pivot = eng::anchor::kCentre) {
  return {anchors, position, size, pivot};
}
// A row across the parent's middle, `height` tall (`widthDelta` wider than the parent), at `position`.
constexpr Box Row(glm::vec2 position, float height, float widthDelta = 0.f) {
  return {eng::anchor::kMiddleRow, position, {widthDelta, height}, eng::anchor::kCentre};
}
// A line of text of `fontSize` across the parent's middle, at `position`.
constexpr Box TextRow(glm::vec2 position, float fontSize) {
  return Row(position, fontSize * 1.5f);
}

// A screen-space canvas on the reference resolution.
eng::Canvas& MakeCanvas(eng::SceneObject& obj, int sortOrder = 0);
eng::SceneObject& CanvasRoot(eng::World& world, const std::string& name, int sortOrder = 0);

// An object with a UiRect in `parent`.
eng::SceneObject& Node(eng::SceneObject& parent, const std::string& name, const Box& box = Fill());
eng::UiRect& Place(eng::SceneObject& obj, const Box& box);

// An image on `obj`: a plain panel of `colour`, rounded by `corner`.
eng::UiImage& Image(eng::SceneObject& obj, glm::vec4 colour, float corner = 0.f);
// A node with an image.
eng::UiImage& Panel(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                    float corner = 0.f);
// A node with an image that takes no presses (a backdrop, a track, an icon).
eng::UiImage& Backdrop(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                       float corner = 0.f);

eng::UiText& Label(eng::SceneObject& parent, const std::string& name, const std::string& text,
                   const TextStyle& style, const Box& box = Fill());

// A rounded button with no label.
eng::UiButton& Button(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                      float corner = kButtonCorner);
// A rounded button whose child 0 is a label over the whole button.
eng::UiButton& Button(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                      const std::string& text, const TextStyle& style, const std::string& labelName = "Label",
                      float corner = kButtonCorner);

// A fill bar: the dark track `name` with its fill `name`Fill, empty, filling left to right.
eng::UiImage& Bar(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour);

}  // namespace game::kit
