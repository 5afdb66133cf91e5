/*
 * Builds the UI's common pieces by layering small helpers: Node makes a child and places it, Image
 * puts a picture on it, and Panel, Backdrop, Button and Bar combine these. Each call creates new
 * objects or components and returns a reference to the part a caller is likely to adjust next.
 */
#include "Scenes/UiKit.h"

#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/Canvas.h"
#include "ui/UiButton.h"

namespace game::kit {

eng::Canvas& MakeCanvas(eng::SceneObject& obj, int sortOrder) {
  auto& canvas = obj.Add<eng::Canvas>();
  canvas.referenceResolution = {1080.f, 1920.f};
  // Halfway between following the width and the height, so neither alone sets the scale on screens
  // of another shape.
  canvas.matchWidthOrHeight = 0.5f;
  canvas.sortOrder = sortOrder;
  return canvas;
}

eng::SceneObject& CanvasRoot(eng::World& world, const std::string& name, int sortOrder) {
  auto& obj = world.Create(name);
  MakeCanvas(obj, sortOrder);
  return obj;
}

// Adds a new UiRect rather than moving an existing one, so it is not for objects made by Node,
// which are placed already.
eng::UiRect& Place(eng::SceneObject& obj, const Box& box) {
  return obj.Add<eng::UiRect>().Place(box.anchors, box.position, box.size, box.pivot);
}

eng::SceneObject& Node(eng::SceneObject& parent, const std::string& name, const Box& box) {
  auto& obj = parent.GetWorld().Create(name, &parent);
  Place(obj, box);
  return obj;
}

eng::UiImage& Image(eng::SceneObject& obj, glm::vec4 colour, float corner) {
  auto& image = obj.Add<eng::UiImage>();
  image.colour = colour;
  image.cornerRadius = corner;
  return image;
}

eng::UiImage& Panel(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                    float corner) {
  return Image(Node(parent, name, box), colour, corner);
}

eng::UiImage& Backdrop(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                       float corner) {
  auto& image = Panel(parent, name, box, colour, corner);
  image.raycastTarget = false;
  return image;
}

eng::UiText& Label(eng::SceneObject& parent, const std::string& name, const std::string& text,
                   const TextStyle& style, const Box& box) {
  auto& label = Node(parent, name, box).Add<eng::UiText>();
  label.text = text;
  label.fontSize = style.size;
  label.colour = style.colour;
  label.outlineWidth = style.outline;
  label.alignment = style.alignment;
  label.bold = style.bold;
  return label;
}

eng::UiButton& Button(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                      float corner) {
  auto& obj = Node(parent, name, box);
  Image(obj, colour, corner);
  return obj.Add<eng::UiButton>();
}

eng::UiButton& Button(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour,
                      const std::string& text, const TextStyle& style, const std::string& labelName,
                      float corner) {
  // The label is the first child made under the new button, which is why callers can fetch it with
  // Child(0).
  auto& button = Button(parent, name, box, colour, corner);
  Label(button.Object(), labelName, text, style);
  return button;
}

// Returns the fill, not the track, so the caller can call SetFillAmount on it directly; the track
// is its parent.
eng::UiImage& Bar(eng::SceneObject& parent, const std::string& name, const Box& box, glm::vec4 colour) {
  // Half the height gives round ends: a bar 60 tall gets corners of 30. This needs a box with a
  // real height, as a stretched box of size 0 gives square corners.
  const float round = box.size.y * 0.5f;
  auto& track = Backdrop(parent, name, box, kTrack, round);
  auto& fill = Backdrop(track.Object(), name + "Fill", Fill(), colour, round);
  fill.fillMethod = eng::FillMethod::Horizontal;
  fill.SetFillAmount(0.f);
  return fill;
}

}  // namespace game::kit
