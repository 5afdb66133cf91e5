#include "WinScreenNew.h"

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "BattleFieldNew.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "UpgradeButtonBase.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

void AddReward(eng::World& world, double amount) {
  auto* gv = GameValuesNew::values;
  if (!gv) return;
  gv->gold += amount;
  world.GetLog().Info("Reward " + GameValuesNew::FormatNumber(amount) + " gold");
}

double CurrentEnemyReward() {
  auto* mc = MonsterCollectionsNew::instance;
  auto* gv = GameValuesNew::values;
  if (!mc || !gv || mc->enemies.empty()) return 0;
  return mc->Enemy(gv->currentBattle).reward;
}

void NextBattle(eng::World& world) {
  auto* mc = MonsterCollectionsNew::instance;
  auto* gv = GameValuesNew::values;
  if (!gv) return;
  const int last = mc ? static_cast<int>(mc->enemies.size()) : 0;
  if (gv->currentBattle < last) {
    gv->currentBattle += 1;
    return;
  }
  static bool logged = false;
  if (!logged) {
    logged = true;
    world.GetLog().Info("Last battle reached: battle " + std::to_string(last) + " is fought again");
  }
  gv->currentBattle = last > 0 ? last : 1;
}

void WinScreenNew::OnEnabled() {
  if (!subscribed_ && battlefield) battlefield->AddObserver(this);
  subscribed_ = battlefield != nullptr;
}

void WinScreenNew::OnDisabled() {
  if (subscribed_ && battlefield) battlefield->RemoveObserver(this);
  subscribed_ = false;
}

void WinScreenNew::Panel(bool on) {
  if (Object().ChildCount() > 0) Object().Child(0)->SetActive(on);
}

void WinScreenNew::OnNotify(GameActionNew action) {
  if (action != GameActionNew::WinBattle) return;
  pending_ = true;
  StartTask(ShowPanel());
}

eng::Task WinScreenNew::ShowPanel() {
  co_await eng::WaitSeconds(1.5f);
  Panel(true);
  if (coinText) coinText->text = GameValuesNew::FormatNumber(CurrentEnemyReward());
}

void WinScreenNew::Collect(double amount) {
  pending_ = false;
  AddReward(GetWorld(), amount);
  NextBattle(GetWorld());
  NotifyObserver(GameActionNew::Battle);
  Panel(false);
}

void WinScreenNew::GetCoin() {
  if (!pending_) return;  // this win was collected already
  if (BattleFieldNew::instance) BattleFieldNew::instance->adsPressed += 1;
  auto* gv = GameValuesNew::values;
  if (gv && gv->currentBattle > 2 && gv->interDelay >= 30) {
    if (AdsManager::instance) AdsManager::instance->ShowInterAd();
    gv->interDelay = 0;
  }
  Collect(CurrentEnemyReward());
}

void WinScreenNew::GetX3Coin() {
  if (!pending_) return;
  if (BattleFieldNew::instance) BattleFieldNew::instance->adsPressed += 1;
  // The video may end after the plain collect: pay only a win still waiting.
  const bool shown = ShowRewardedVideo(*this, [this] {
    if (pending_) Collect(3.0 * CurrentEnemyReward());
  });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
}
