#pragma once
// The player's level: the experience bar (currentEXP / nextEXP), the level and gold labels, and the
// level-up screen. When the bar is full the screen offers `reward`: collect it, or three times it for
// a rewarded video. Collecting pays through NewRewardNew, raises `level`, keeps the experience beyond
// nextEXP and recomputes nextEXP and reward; if the bar is still full, the screen comes back for the
// next level, so every level gained is paid. The screen waits while the playground is not shown.
#include <memory>

#include "Classes/NumberFormat.h"
#include "Observer/SubjectNew.h"

namespace eng {
class AudioClip;
class AudioSource;
class SceneObject;
class UiImage;
class UiText;
}  // namespace eng
class NewRewardNew;

class LevelUpNew : public SubjectNew {
 public:
  eng::UiImage* expFill = nullptr;
  eng::UiText* levelText = nullptr;    // "3"
  eng::UiText* expText = nullptr;      // "120 / 500"
  eng::UiText* goldText = nullptr;     // the gold counter
  eng::SceneObject* screen = nullptr;  // the level-up screen, hidden
  eng::UiText* rewardText = nullptr;   // on the screen
  eng::UiText* rewardX3Text = nullptr;
  eng::UiText* screenLevelText = nullptr;
  eng::SceneObject* playgroundUI = nullptr;  // none: always shown
  NewRewardNew* newReward = nullptr;         // none: gold is paid directly
  eng::AudioSource* audioSource = nullptr;

  // The bar is full: a level is waiting to be collected.
  bool LevelPending() const;
  bool IsShown() const { return shown_; }
  // Pays reward x multiplier for the pending level; false when no level is pending.
  bool Collect(int multiplier = 1);
  // The x3 offer: a rewarded video, then Collect(3). False, with AdFail, when none can be shown.
  bool CollectX3();

  void OnFirstRun() override;
  void OnFrame() override;

 private:
  void Show();
  void Hide();
  void Refresh();

  std::shared_ptr<eng::AudioClip> clip_;
  bool shown_ = false;
  int labelLevel_ = -1;
  std::string levelLabel_;
  FormattedNumber expHave_, expNeed_, gold_;
};
