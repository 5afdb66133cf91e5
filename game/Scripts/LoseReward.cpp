#include "LoseReward.h"

#include <algorithm>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "GameValuesNew.h"
#include "WinScreenNew.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

float LoseReward::ConsolationReward(double speedPrice, double monsterPrice, double incomePrice) {
  return std::max({static_cast<float>(speedPrice), static_cast<float>(monsterPrice),
                   static_cast<float>(incomePrice)}) /
         5.f;
}

void LoseReward::ShowLoseReward() {
  if (Object().ChildCount() > 0) Object().Child(0)->SetActive(true);
  if (canvas) canvas->SetActive(true);
  auto* gv = GameValuesNew::values;
  reward = gv ? ConsolationReward(gv->nextSpeedPrice, gv->nextMonsterPrice, gv->nextIncomePrice) : 0.f;
  if (rewardText) rewardText->text = GameValuesNew::FormatNumber(reward);
  offered_ = true;
}

void LoseReward::GetReward() {
  if (!offered_) return;
  if (!AdsManager::instance) {
    GetWorld().GetLog().Warning("LoseReward: no ad service, no reward");
    return;
  }
  eng::World* world = &GetWorld();
  const uint64_t id = Object().Id();
  AdsManager::instance->ShowRewardAd(0, [this, world, id] {
    if (!world->IsAlive(id) || !offered_) return;  // paid once per offer
    offered_ = false;
    AddReward(GetWorld(), reward);
    if (canvas) canvas->SetActive(false);
    if (onPaid) onPaid();
  });
}
