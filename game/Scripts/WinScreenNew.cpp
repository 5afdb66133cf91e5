/*
 * Turns a won battle into gold and a step to the next battle. The WinBattle notice fixes the
 * amount and sets pending_, and a delayed task shows the panel; GetCoin, GetX3Coin and
 * CollectAndLeave are the ways to be paid. They share pending_ as their guard: whichever pays
 * first clears it, so a win pays once. The free functions work on the shared game values and
 * battle field.
 */
#include "WinScreenNew.h"

#include <algorithm>
#include <cmath>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "BattleFieldNew.h"
#include "CancelButtonNew.h"
#include "Classes/FighterTables.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "ScreenOwner.h"
#include "UpgradeButtonBase.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiGraphic.h"

void AddReward(eng::World& world, double amount) {
  auto* gv = GameValuesNew::values;
  if (!gv) return;
  gv->gold = GameValuesNew::AddAmount(gv->gold, amount);
  world.GetLog().Info("Reward " + GameValuesNew::FormatNumber(amount) + " gold");
}

double FieldIncomePerSecond(const eng::World& world) {
  double perSecond = 0;
  world.ForEachWithTag("Monster", [&perSecond](eng::SceneObject& obj) {
    // A fighter already marked destroyed no longer earns, even if it is still visited.
    if (const MonsterNew* m = obj.Get<MonsterNew>(); m && !obj.IsDestroyed())
      perSecond = GameValuesNew::AddAmount(perSecond, m->income);
  });
  return perSecond;
}

double WinRewardSeconds(int winStreak) {
  // Streak 3 gives 45 + 9 * 2 = 63 seconds, streak 6 reaches the cap of 90, and streak 0 counts as
  // 1.
  return std::min(kWinSecondsFirst + kWinSecondsStep * std::max(winStreak - 1, 0), kWinSecondsMost);
}

double WinReward(double enemyReward, double incomePerSecond, int winStreak) {
  // Income that is NaN, infinite or not above 0 counts as nothing, which leaves the enemy's reward
  // to stand.
  const double fromIncome = std::isfinite(incomePerSecond) && incomePerSecond > 0
                                ? std::floor(incomePerSecond * WinRewardSeconds(winStreak))
                                : 0.0;
  return std::max(enemyReward, fromIncome);
}

double CurrentEnemyReward() {
  const BattleFieldNew* bf = BattleFieldNew::instance;
  if (!bf) return 0;
  return WinReward(bf->enemy.reward, FieldIncomePerSecond(bf->GetWorld()), bf->winStreak);
}

void NextBattle(eng::World& world) {
  auto* gv = GameValuesNew::values;
  if (!gv) return;
  if (gv->currentBattle < kLastBattle) {
    // A zero or negative battle number is brought up to 1.
    gv->currentBattle = std::max(gv->currentBattle + 1, 1);
    return;
  }
  static bool logged = false;
  if (!logged) {
    logged = true;
    world.GetLog().Info("Last battle reached: battle " + std::to_string(kLastBattle) + " is fought again");
  }
  gv->currentBattle = kLastBattle;
}

void WinScreenNew::OnEnabled() {
  // subscribed_ keeps a second enable from adding this observer twice.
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
  // The amount is fixed at the win: fighters that arrive before the collect change nothing.
  amount_ = CurrentEnemyReward();
  reward = static_cast<float>(amount_);
  StartTask(ShowPanel());
}

eng::Task WinScreenNew::ShowPanel() {
  co_await eng::WaitSeconds(1.5f);
  Panel(true);
  if (coinText) coinText->text = GameValuesNew::FormatNumber(amount_);
}

void WinScreenNew::Collect(double amount) {
  // Cleared before the payment, so a video that ends later finds nothing to pay.
  pending_ = false;
  AddReward(GetWorld(), amount);
  NextBattle(GetWorld());
  // The next fight has its ready phase: the camera may be turned again before it.
  if (ScreenOwner* screens = ScreenOwner::In(GetWorld())) screens->SetFightBegun(false);
  // Sent after the battle number has moved on, so observers already see the next battle.
  NotifyObserver(GameActionNew::Battle);
  Panel(false);
}

void WinScreenNew::GetCoin() {
  if (!pending_) return;  // this win was collected already
  if (BattleFieldNew::instance) BattleFieldNew::instance->adsPressed += 1;
  auto* gv = GameValuesNew::values;
  // currentBattle is still the battle just won, since Collect advances it below; an ad can
  // therefore come from battle 3 on.
  if (gv && gv->currentBattle > 2 && gv->interDelay >= 30) {
    if (AdsManager::instance) AdsManager::instance->ShowInterAd();
    gv->interDelay = 0;
  }
  Collect(amount_);
}

void WinScreenNew::CollectAndLeave() {
  if (!pending_) return;
  pending_ = false;
  AddReward(GetWorld(), amount_);
  NextBattle(GetWorld());
  Panel(false);
  if (cancelButton)
    cancelButton->OnClick();
  else
    GetWorld().GetLog().Warning("WinScreen: no way back to the field");
}

void WinScreenNew::GetX3Coin() {
  if (!pending_) return;
  if (BattleFieldNew::instance) BattleFieldNew::instance->adsPressed += 1;
  // The video may end after the plain collect: pay only a win still waiting.
  const bool shown = ShowRewardedVideo(*this, [this] {
    if (pending_) Collect(3.0 * amount_);
  });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
}
