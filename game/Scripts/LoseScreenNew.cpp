/*
 * Reacts to two battle events: a loss opens the panel after a delay, and a cancel leaves at once
 * through GetCoin. Both ways out end in Leave, which tells the observers that the battle is over.
 */
#include "LoseScreenNew.h"

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "BattleFieldNew.h"
#include "GameValuesNew.h"
#include "LoseReward.h"
#include "scene/World.h"

void LoseScreenNew::OnEnabled() {
  // Enabling twice must not register this observer twice.
  if (subscribed_) return;
  subscribed_ = true;
  for (auto* s : {battlefield, cancelButton})
    if (s) s->AddObserver(this);
}

void LoseScreenNew::OnDisabled() {
  if (!subscribed_) return;
  subscribed_ = false;
  for (auto* s : {battlefield, cancelButton})
    if (s) s->RemoveObserver(this);
}

void LoseScreenNew::OnNotify(GameActionNew action) {
  if (action == GameActionNew::LoseBattle)
    StartTask(ShowPanel());
  else if (action == GameActionNew::BattleCancel)
    GetCoin();
}

eng::Task LoseScreenNew::ShowPanel() {
  co_await eng::WaitSeconds(1.5f);
  if (Object().ChildCount() > 0) Object().Child(0)->SetActive(true);
  if (loseReward) loseReward->ShowLoseReward();
}

void LoseScreenNew::Leave() {
  if (canvasParent) canvasParent->SetActive(false);
  NotifyObserver(GameActionNew::EndBattle);
  if (Object().ChildCount() > 0) Object().Child(0)->SetActive(false);
}

void LoseScreenNew::GetCoin() {
  auto* gv = GameValuesNew::values;
  auto* bf = BattleFieldNew::instance;
  // The ad needs a win streak above 1 and an interDelay of at least 30; interDelay then goes back
  // to zero even when there is no ads manager.
  if (gv && bf && bf->winStreak > 1 && gv->interDelay >= 30) {
    if (AdsManager::instance) AdsManager::instance->ShowInterAd();
    gv->interDelay = 0;
  }
  Leave();
}

void LoseScreenNew::GetX3Coin() {
  Leave();
}
