#pragma once
// A button: the UiEvents service presses it when a press starts on it (on its own graphic or one of
// its children's) and clicks it when the press is released over it. It tints the UiImage on its own
// object (see UiGraphic::DrawColour) and can shrink a little while held.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <utility>
#include <vector>

#include "scene/Behaviour.h"

namespace eng {

// Listeners called in the order they were added. A listener may add or remove listeners: the
// change applies from the next Invoke.
class UiAction {
 public:
  using Fn = std::function<void()>;
  int AddListener(Fn fn);  // returns an id for RemoveListener
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke() const;

 private:
  std::vector<std::pair<int, Fn>> listeners_;
  int nextId_ = 1;
};

class UiButton : public Behaviour {
 public:
  bool interactable = true;
  UiAction onClick;
  UiAction onPress;     // when a press begins on it (for what judges the moment of the touch)
  bool silent = false;  // left out of UiEvents::onAnyClick (a button with a sound of its own)
  glm::vec4 normalTint{1.f};
  glm::vec4 pressedTint{0.78f, 0.78f, 0.78f, 1.f};
  glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  bool pressAnimation = true;  // shrink to pressedScale while held
  float pressedScale = 0.92f;
  float pressSeconds = 0.06f;  // real seconds to shrink or grow back

  bool IsPressed() const { return pressed_; }
  // interactable and the component enabled on an active object.
  bool CanClick() const { return interactable && IsActiveAndEnabled(); }
  // The tint for the current state.
  glm::vec4 CurrentTint() const;

  void OnFrame() override;
  void OnDisabled() override;

 private:
  friend class UiEvents;
  // A button at rest leaves the frame walk; a press brings it back to animate.
  void SetPressed(bool on) {
    pressed_ = on;
    if (on) ResumeFrames();
  }
  void RestoreScale();

  bool pressed_ = false;
  float factor_ = 1.f;  // current press scale factor
  glm::vec3 baseScale_{1.f};
};

}  // namespace eng
