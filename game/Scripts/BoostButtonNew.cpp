/*
 * Turns a watched video into boost time on the running auto merge. Until it has handed over its
 * label and bar, the button looks for the auto merge each frame.
 */
#include "BoostButtonNew.h"

#include <algorithm>

#include "AutoMergeNew.h"
#include "GameValuesNew.h"
#include "UpgradeButtonBase.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiButton.h"

void BoostButtonNew::OnCreated() {
  if (!button) button = Object().Get<eng::UiButton>();
  if (button) button->onClick.AddListener([this] { OnClick(); });
}

void BoostButtonNew::OnFrame() {
  if (!timerText && !timerFill) return;
  AutoMergeNew* autoMerge = AutoMergeNew::instance;
  if (!autoMerge || GameValuesNew::InWorld(GetWorld(), autoMerge) != autoMerge) return;
  // References into the auto merge, so the assignments below fill its own fields and leave ones
  // already set.
  eng::UiText*& text = kind == Kind::AutoMerge ? autoMerge->mergeText : autoMerge->speedText;
  eng::UiImage*& image = kind == Kind::AutoMerge ? autoMerge->mergeImage : autoMerge->speedImage;
  if (!text) text = timerText;
  if (!image) image = timerFill;
  // Clearing both makes later frames return at once.
  timerText = nullptr;
  timerFill = nullptr;
}

bool BoostButtonNew::AddBoost() {
  AutoMergeNew* autoMerge = GameValuesNew::InWorld(GetWorld(), AutoMergeNew::instance);
  if (!autoMerge) {
    GetWorld().GetLog().Warning("Boost: no auto merge in the scene");
    return false;
  }
  float& timer = kind == Kind::AutoMerge ? autoMerge->mergeTimer : autoMerge->speedTimer;
  // A negative timer counts as 0: -1 becomes 30, while 590 + 30 is cut to 600.
  timer = std::min(std::max(timer, 0.f) + kBoostSeconds, kMaxSeconds);
  return true;
}

bool BoostButtonNew::OnClick() {
  const bool shown = ShowRewardedVideo(*this, [this] { AddBoost(); });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
  return shown;
}
