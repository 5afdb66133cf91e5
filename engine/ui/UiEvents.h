#pragma once
// Pointer routing for the UI.
//
// InstallUi(world) makes the service, registers the routing in the world's UI routing phase (frame
// step 4, after pointer-over and before any behaviour's per-frame call, whenever it was installed)
// and keeps an object "UiEvents" alive across scenes as the service's mark in the world. Hit queries
// (IsPointerOverUi) are answered from the current frame's input whenever they are asked, so a behaviour that
// runs earlier still gets this frame's answer.
//
// Routing: on pointer down the topmost raycast-target graphic under the pointer among visible
// canvases (higher sort order first, then later in the hierarchy) is hit; the nearest enabled
// UiButton at or above it is pressed if it can be clicked (a graphic with no such button, or with a
// button that is not interactable, still takes the press: nothing below it sees it). On pointer up,
// if the pointer is over the same button and it can still be clicked, its onClick runs.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class ScriptRunner;
class SceneObject;
class UiButton;
class UiGraphic;
class World;

// The topmost raycast-target graphic at a pixel, or null.
UiGraphic* RaycastUi(const World& world, glm::vec2 px);
// The nearest enabled button at or above a graphic's object (up to its canvas), or null.
UiButton* ButtonOf(const UiGraphic* graphic);

class UiEvents {
 public:
  explicit UiEvents(World& world) : world_(world) {}

  // Routes this frame's pointer; runs once per frame however often it is called.
  void Update();
  // The pointer is over a raycast-target graphic now (this frame's input).
  bool IsPointerOverUi();
  // The press now held (or released this frame) began over a raycast-target graphic.
  bool PressBeganOverUi();
  UiButton* PressedButton() const;  // the button the current press began on, if it can click

  // Called with every button that is not silent as it clicks, before its own listeners (one place
  // for a click sound).
  std::function<void(UiButton&)> onAnyClick;

 private:
  struct Hover {
    int64_t frame = -1;
    glm::vec2 at{0.f};
    bool over = false;
  };
  UiButton* Resolve(uint64_t objectId, const UiButton* button) const;

  World& world_;
  int64_t routedFrame_ = -1;
  Hover hover_;
  bool pressOverUi_ = false;
  uint64_t pressedObject_ = 0;
  UiButton* pressedButton_ = nullptr;
};

// Makes the service (once per world) and returns it.
UiEvents& InstallUi(World& world);

// Where a script presses to click the button on the object named `name`.
struct ClickPoint {
  std::optional<glm::vec2> centre;  // pixels
  std::string error;                // set when there is no point
  explicit operator bool() const { return centre.has_value(); }
};
// Errors: "no button named X", "button X is not active", "button X is not interactable",
// "button X is covered by Y" (another element takes a press at its centre), "button X cannot be
// pressed at its centre" (nothing there takes a press: no raycast target, hidden canvas), and
// "no UI event routing: InstallUi was not called" (a press would reach no button).
ClickPoint ClickByName(World& world, std::string_view name);

// Adds the script verb `click NAME` (the rest of the line is the name): a press and, on the next
// frame, a release at the button's centre. A button that cannot be clicked logs one error line.
void RegisterUiVerbs(ScriptRunner& runner);

}  // namespace eng
