/*
 * Runs a button's listeners, picks its tint and animates its shrink while held. SetPressed only
 * sets a flag and resumes frames; OnFrame then steps factor_ to its target and pauses once the
 * button is released and back at 1. baseScale_ is the scale to restore and counts only while
 * factor_ differs from 1.
 */
#include "ui/UiButton.h"

#include <algorithm>
#include <cmath>

#include "scene/SceneObject.h"
#include "scene/World.h"

namespace eng {

int UiAction::AddListener(Fn fn) {
  listeners_.emplace_back(nextId_, std::move(fn));
  return nextId_++;
}

void UiAction::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void UiAction::Invoke() const {
  const auto snapshot = listeners_;  // listeners may change the list
  for (const auto& l : snapshot)
    if (l.second) l.second();
}

glm::vec4 UiButton::CurrentTint() const {
  if (!interactable) return disabledTint;
  return pressed_ ? pressedTint : normalTint;
}

void UiButton::OnFrame() {
  const float target = (pressAnimation && pressed_ && interactable) ? pressedScale : 1.f;
  if (factor_ == target) {
    if (!pressed_ && factor_ == 1.f) PauseFrames();
    return;
  }
  SceneObject& o = Object();
  if (factor_ == 1.f) baseScale_ = o.LocalScale();  // leaving rest: the scale to come back to
  const float span = std::abs(1.f - pressedScale);
  // With the defaults the span is 0.08, so a 0.015 s frame moves factor_ by 0.02.
  const float step = pressSeconds > 0.f ? span / pressSeconds * GetWorld().GetTime().unscaledDeltaTime : span;
  factor_ = factor_ < target ? std::min(factor_ + step, target) : std::max(factor_ - step, target);
  o.SetLocalScale(factor_ == 1.f ? baseScale_ : baseScale_ * factor_);
}

void UiButton::RestoreScale() {
  if (factor_ != 1.f) Object().SetLocalScale(baseScale_);
  factor_ = 1.f;
}

void UiButton::OnDisabled() {
  pressed_ = false;
  RestoreScale();
}

}  // namespace eng
