/*
 * Works out what the field earned while the player was away, holds the sum as pending and pays it
 * through Collect. ShowOfflineEarning fills the pending amount together with the login it belongs
 * to; Collect writes that login to the store before it moves the gold, and a later
 * ShowOfflineEarning compares against it. CollectX3 reaches Collect through the video's callback.
 */
#include "OfflineRewardManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Classes/GameClock.h"
#include "GameValuesNew.h"
#include "MonsterCollectionsNew.h"
#include "MonsterNew.h"
#include "NewRewardNew.h"
#include "ScreenOwner.h"
#include "UpgradeButtonBase.h"
#include "app/Numbers.h"
#include "audio/AudioClip.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "ui/UiGraphic.h"

OfflineRewardManager* OfflineRewardManager::instance = nullptr;

namespace {
std::string AwayText(double seconds) {
  // 7200 s gives 120 minutes, shown as "2h 00m".
  const int minutes = eng::ToInt(seconds / 60);
  char buf[48];
  if (minutes >= 60)
    std::snprintf(buf, sizeof buf, "You were away %dh %02dm", minutes / 60, minutes % 60);
  else
    std::snprintf(buf, sizeof buf, "You were away %dm", minutes);
  return buf;
}
}  // namespace

void OfflineRewardManager::OnCreated() {
  ClaimInstance(instance);
  if (screen && screen->ActiveSelf()) screen->SetActive(false);
}

double OfflineRewardManager::SecondsAway(const std::string& lastLogin, eng::DateTime now,
                                         std::optional<eng::DateTime> latestSeen) {
  // An absence of 10000 s counts as 7200.
  return std::min(GameClock::SecondsAway(lastLogin, latestSeen, now), kCapSeconds);
}

double OfflineRewardManager::IncomePerSecond(const std::vector<int>& field,
                                             const MonsterCollectionsNew& collection, int incomeLevel) {
  if (collection.AllyLevelCount() == 0) return 0;
  double sum = 0;
  // Slots that hold 0 are empty and add nothing.
  for (int level : field)
    if (level >= 1) sum = GameValuesNew::AddAmount(sum, collection.Ally(level).income);
  return sum * static_cast<double>(MonsterNew::IncomeMultiplier(incomeLevel));
}

void OfflineRewardManager::ShowOfflineEarning(const std::string& lastLogin,
                                              const std::vector<int>& monstersOnField) {
  eng::World& world = GetWorld();
  GameValuesNew* values = GameValuesNew::values;
  const MonsterCollectionsNew* collection = GameValuesNew::InWorld(world, MonsterCollectionsNew::instance);
  // While an amount waits to be collected, another call must not replace it.
  if (!values || !collection || shown_) return;
  if (world.HasStore() && world.GetStore().GetString(kPaidKey) == lastLogin) return;  // paid already
  const double seconds = SecondsAway(lastLogin, world.Now(), values->latestSeen);
  if (seconds < kMinSeconds) return;
  const double amount =
      std::floor(IncomePerSecond(monstersOnField, *collection, values->incomeLevel) * seconds);
  // Written as a negation so that NaN is turned away along with zero; the floor above makes a
  // total under 1 zero.
  if (!(amount > 0)) return;
  pending_ = amount;
  seconds_ = seconds;
  login_ = lastLogin;
  shown_ = true;
  if (amountText) amountText->text = GameValuesNew::FormatNumber(amount);
  if (amountX3Text) amountX3Text->text = GameValuesNew::FormatNumber(amount * 3);
  if (awayText) awayText->text = AwayText(seconds);
  if (screen) screen->SetActive(true);
  ScreenOwner::Changed(world);  // modal: the field takes no drags from now on
  world.GetLog().Info("Offline earning " + GameValuesNew::FormatNumber(amount) + " for " +
                      std::to_string(eng::ToInt<long>(seconds)) + " s away");
}

bool OfflineRewardManager::Collect(int multiplier) {
  GameValuesNew* values = GameValuesNew::values;
  // Without values the pending amount stays, so a later call can still pay it.
  if (!shown_ || !values) return false;
  eng::World& world = GetWorld();
  // Marked as paid before the gold moves, and committed at once: a crash after this pays nothing
  // twice.
  if (world.HasStore()) {
    world.GetStore().SetString(kPaidKey, login_);
    try {
      world.GetStore().Save();
    } catch (const eng::StoreError& e) {
      // A failed save is only logged, and the payment goes on.
      world.GetLog().Error(std::string("Offline earning: the store did not save: ") + e.what());
    }
  }
  // A multiplier under 1 counts as 1; with 250 pending, Collect(3) pays 750.
  const double amount = pending_ * std::max(multiplier, 1);
  pending_ = 0;
  // From here another Collect returns false, even one made while the screen closes or the reward
  // is added.
  shown_ = false;
  if (screen) screen->SetActive(false);
  ScreenOwner::Changed(world);
  if (newReward)
    newReward->AddReward(amount);
  else
    values->gold = GameValuesNew::AddAmount(values->gold, amount);
  return true;
}

bool OfflineRewardManager::CollectX3() {
  if (!shown_) return false;
  // Collect checks shown_ again when the video calls back, so an amount collected in the meantime
  // is not paid a second time.
  const bool shown = ShowRewardedVideo(*this, [this] { Collect(3); });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
  return shown;
}
