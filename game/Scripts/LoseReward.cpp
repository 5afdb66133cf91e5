/*
 * Works out, shows and pays the reward offered after a loss. ShowLoseReward stores the amount and
 * opens the offer. GetReward pays that stored amount from the video's callback and closes the
 * offer, so a later call pays nothing until the next offer.
 */
#include "LoseReward.h"

#include <algorithm>

#include "BattleFieldNew.h"
#include "GameValuesNew.h"
#include "UpgradeButtonBase.h"
#include "WinScreenNew.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

float LoseReward::ConsolationReward(double speedPrice, double monsterPrice, double incomePrice) {
  return std::max({static_cast<float>(speedPrice), static_cast<float>(monsterPrice),
                   static_cast<float>(incomePrice)}) /
         5.f;
}

float LoseReward::Consolation(float fromPrices, double firstWin) {
  // Negated so that a NaN first win also leaves the price-based amount uncapped.
  if (!(firstWin > 0)) return fromPrices;
  // Prices of 100, 250 and 400 give 80; a first win of 120 caps that at 60.
  return std::min(fromPrices, static_cast<float>(kShareOfAWin * firstWin));
}

void LoseReward::ShowLoseReward() {
  if (Object().ChildCount() > 0) Object().Child(0)->SetActive(true);
  if (canvas) canvas->SetActive(true);
  auto* gv = GameValuesNew::values;
  reward = gv ? ConsolationReward(gv->nextSpeedPrice, gv->nextMonsterPrice, gv->nextIncomePrice) : 0.f;
  if (const BattleFieldNew* bf = BattleFieldNew::instance)
    reward = Consolation(reward, WinReward(bf->enemy.reward, FieldIncomePerSecond(GetWorld()), 1));
  if (rewardText) rewardText->text = GameValuesNew::FormatNumber(reward);
  offered_ = true;
}

void LoseReward::GetReward() {
  if (!offered_) return;
  const bool shown = ShowRewardedVideo(*this, [this] {
    if (!offered_) return;  // paid once per offer
    offered_ = false;
    AddReward(GetWorld(), reward);
    if (canvas) canvas->SetActive(false);
    if (onPaid) onPaid();
  });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
}
