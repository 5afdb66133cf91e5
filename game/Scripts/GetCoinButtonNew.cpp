/*
 * Offers gold for a watched video and keeps the button's wait, tint and amount up to date. A click
 * checks the cooldown and asks for a video; the payment happens only in the callback, which stamps
 * the current playTime into the store. CooldownLeft reads that stamp back, so paying is what
 * starts the rest. OnFrame redraws a label only when its number changed.
 */
#include "GetCoinButtonNew.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "NewRewardNew.h"
#include "UpgradeButtonBase.h"
#include "VideoRest.h"
#include "app/Settings.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "store/Store.h"
#include "store/StoreReading.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

void GetCoinButtonNew::OnCreated() {
  if (!button) button = Object().Get<eng::UiButton>();
  if (!image) image = Object().Get<eng::UiImage>();
  if (button) button->onClick.AddListener([this] { OnClick(); });
}

namespace {
constexpr VideoRest kRest{"offers.freeCoinsCooldownSeconds", GetCoinButtonNew::kDefaultCooldown,
                          GetCoinButtonNew::kLastVideoKey};
}  // namespace

float GetCoinButtonNew::CooldownSeconds(eng::World& world) {
  return RestSeconds(world, kRest);
}

float GetCoinButtonNew::CooldownLeft(eng::World& world) {
  // The reading is kept between calls, one per thread, because a static function has no object to
  // hold it.
  thread_local eng::StoreReading lastVideo(kLastVideoKey);
  return RestLeft(world, kRest, lastVideo);
}

// Fighters being destroyed are left out. An income of 2.51 per second gives 301.2, floored to 301;
// an empty field gives 0 and is raised to 250.
double GetCoinButtonNew::Amount() const {
  double perSecond = 0;
  GetWorld().ForEachWithTag("Monster", [&perSecond](eng::SceneObject& obj) {
    if (const MonsterNew* m = obj.Get<MonsterNew>(); m && !obj.IsDestroyed())
      perSecond = GameValuesNew::AddAmount(perSecond, m->income);
  });
  return std::max(kMinimum, std::floor(perSecond * kIncomeSeconds));
}

void GetCoinButtonNew::OnFrame() {
  // Rounded up, so the wait reads 0:01 until the offer is back; the label is made again once a second.
  const float wait = CooldownLeft(GetWorld());
  // 62.3 seconds left round up to 63 and read "in 1:03". offerSeconds_ starts at -1, so the first
  // frame writes the label even when there is no wait.
  if (const int s = static_cast<int>(std::ceil(wait)); s != offerSeconds_) {
    offerSeconds_ = s;
    if (offerText) {
      char text[24];
      std::snprintf(text, sizeof text, "in %d:%02d", s / 60, s % 60);
      offerText->text = s > 0 ? text : "AD";
    }
    if (image) image->colour = s > 0 ? restingColour : normalColour;
  }
  if (!amountText) return;
  // The sum is taken again only when a fighter's income changed or the fighters on the field may have.
  const eng::World& world = GetWorld();
  const AmountSeen seen{world.ActivityVersion(), world.TagVersion(), MonsterNew::incomeVersion};
  if (!amountKnown_ || seen != amountSeen_) {
    amount_ = Amount();
    amountSeen_ = seen;
    amountKnown_ = true;
  }
  const std::string& amount = amountLabel_.Of(amount_);
  // Compares past the leading "+", so no string is built on frames where the amount stands still.
  if (amountText->text.size() != amount.size() + 1 ||
      amountText->text.compare(1, std::string::npos, amount) != 0)
    amountText->text = "+" + amount;
}

bool GetCoinButtonNew::OnClick() {
  if (CooldownLeft(GetWorld()) > 0.f) return false;  // the button shows the wait
  const bool shown = ShowRewardedVideo(*this, [this] {
    eng::World& world = GetWorld();
    // Checked again: a second press may have started another video meanwhile.
    if (CooldownLeft(world) > 0.f) return;
    if (world.HasStore() && GameValuesNew::values)
      world.GetStore().SetFloat(kLastVideoKey, GameValuesNew::values->playTime);
    // Summed when the video pays, not at the click, so it follows the field as it is now.
    const double amount = Amount();
    if (newReward)
      newReward->AddReward(amount);
    else if (GameValuesNew::values)
      GameValuesNew::values->gold = GameValuesNew::AddAmount(GameValuesNew::values->gold, amount);
  });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
  return shown;
}
