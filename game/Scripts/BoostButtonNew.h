#pragma once
// A boost button: a rewarded video adds kBoostSeconds to the auto merge's mergeTimer (AutoMerge) or
// to its speedTimer (Speed: spawns come twice as often while it runs). AdFail when no video can be
// shown. The auto merge drives the boost's timer label and bar: this button hands them over when the
// auto merge has none.
#include "Observer/SubjectNew.h"

namespace eng {
class UiButton;
class UiImage;
class UiText;
}  // namespace eng

class BoostButtonNew : public SubjectNew {
 public:
  enum class Kind { AutoMerge, Speed };
  static constexpr float kBoostSeconds = 30.f;
  static constexpr float kMaxSeconds = 10 * 60.f;  // a timer never holds more than this

  Kind kind = Kind::AutoMerge;
  eng::UiButton* button = nullptr;   // default: the one on this object
  eng::UiText* timerText = nullptr;  // its parent is shown while the timer runs
  eng::UiImage* timerFill = nullptr;

  // Adds the boost now (what a watched video does); false without an auto merge in the scene.
  bool AddBoost();
  // False, with AdFail, when no video can be shown.
  bool OnClick();

  void OnCreated() override;
  void OnFrame() override;
};
