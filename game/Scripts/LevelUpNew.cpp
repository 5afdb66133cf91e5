/*
 * Shows experience, level and gold, and opens the level-up screen when the bar is full. OnFrame
 * calls Show once a level is pending and the playground is free; Collect, directly or after a
 * video, takes the level, pays and hides the screen. Hide clears shown_, so a surplus that fills
 * the next level too opens the screen again on a later frame.
 */
#include "LevelUpNew.h"

#include <algorithm>

#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "NewRewardNew.h"
#include "ScreenOwner.h"
#include "UpgradeButtonBase.h"
#include "audio/AudioClip.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

void LevelUpNew::OnFirstRun() {
  clip_ = eng::AudioClips::Load(GetWorld(), "Audio/LevelUp");
  if (screen && screen->ActiveSelf()) screen->SetActive(false);
  Refresh();
}

// The first test matters while both values are still 0: the second alone would then report a
// level.
bool LevelUpNew::LevelPending() const {
  const GameValuesNew* v = GameValuesNew::values;
  return v && v->nextEXP > 0 && v->currentEXP >= v->nextEXP;
}

void LevelUpNew::OnFrame() {
  Refresh();
  GameValuesNew* v = GameValuesNew::values;
  if (!v || shown_ || !LevelPending()) return;
  // With no playgroundUI set, the playground counts as showing.
  const bool playground = !playgroundUI || playgroundUI->ActiveInHierarchy();
  // Due during a drag, it waits for the release: the drag is the player's.
  if (playground && v->draggable && !MonsterNew::AnyInHand(GetWorld())) Show();
}

void LevelUpNew::Refresh() {
  const GameValuesNew* v = GameValuesNew::values;
  if (!v) return;
  const double fill = v->nextEXP > 0 ? v->currentEXP / v->nextEXP : 0.0;
  if (expFill) expFill->SetFillAmount(static_cast<float>(std::clamp(fill, 0.0, 1.0)));
  // Each label is made again only when its number changes.
  if (levelText && v->level != labelLevel_) {
    labelLevel_ = v->level;
    levelLabel_ = std::to_string(v->level);
  }
  if (levelText) SetText(levelText->text, levelLabel_);
  if (expText) {
    // Capped at the need: 130 of 100 reads "100 / 100" until the level is collected.
    const std::string& have = expHave_.Of(std::min(v->currentEXP, v->nextEXP));
    const std::string& need = expNeed_.Of(v->nextEXP);
    // The 3 is the length of " / "; comparing the two parts in place avoids building the string
    // every frame.
    if (expText->text.size() != have.size() + 3 + need.size() ||
        expText->text.compare(0, have.size(), have) != 0 ||
        expText->text.compare(have.size() + 3, std::string::npos, need) != 0)
      expText->text = have + " / " + need;
  }
  if (goldText) SetText(goldText->text, gold_.Of(v->gold));
}

void LevelUpNew::Show() {
  GameValuesNew* v = GameValuesNew::values;
  shown_ = true;
  if (rewardText) rewardText->text = GameValuesNew::FormatNumber(v->reward);
  if (rewardX3Text)
    rewardX3Text->text = GameValuesNew::FormatNumber(GameValuesNew::AddAmount(v->reward, v->reward * 2));
  if (screenLevelText) screenLevelText->text = "LEVEL " + std::to_string(v->level + 1);
  if (screen) screen->SetActive(true);
  v->PlaySoundNew(audioSource, clip_);
  ScreenOwner::Changed(GetWorld());  // modal: the field takes no drags from now on
}

void LevelUpNew::Hide() {
  shown_ = false;
  if (screen) screen->SetActive(false);
  ScreenOwner::Changed(GetWorld());
}

// Pending is checked again because a video's callback can come after the level was already taken.
// A multiplier below 1 pays the reward once. The amount is worked out before SetExpAndReward runs
// for the new level, so it is the finished level's reward that is paid.
bool LevelUpNew::Collect(int multiplier) {
  GameValuesNew* v = GameValuesNew::values;
  if (!v || !LevelPending()) return false;
  const double amount = v->reward * std::max(multiplier, 1);
  // The surplus stays on the bar for the next level.
  v->currentEXP -= v->nextEXP;
  // With 130 of 100 at level 4, 30 stay on the bar at level 5.
  ++v->level;
  v->SetExpAndReward();
  if (newReward)
    newReward->AddReward(amount);
  else
    v->gold = GameValuesNew::AddAmount(v->gold, amount);
  if (shown_) Hide();
  Refresh();
  return true;
}

// Nothing is taken at the press: the level stays pending until the callback collects it.
bool LevelUpNew::CollectX3() {
  if (!LevelPending()) return false;
  const bool shown = ShowRewardedVideo(*this, [this] { Collect(3); });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
  return shown;
}
