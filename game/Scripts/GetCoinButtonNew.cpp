#include "GetCoinButtonNew.h"

#include <algorithm>
#include <cmath>

#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "NewRewardNew.h"
#include "UpgradeButtonBase.h"
#include "scene/SceneObject.h"
#include "scene/World.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

void GetCoinButtonNew::OnCreated() {
  if (!button) button = Object().Get<eng::UiButton>();
  if (button) button->onClick.AddListener([this] { OnClick(); });
}

double GetCoinButtonNew::Amount() const {
  double perSecond = 0;
  GetWorld().ForEachWithTag("Monster", [&perSecond](eng::SceneObject& obj) {
    if (const MonsterNew* m = obj.Get<MonsterNew>(); m && !obj.IsDestroyed())
      perSecond = GameValuesNew::AddAmount(perSecond, m->income);
  });
  return std::max(kMinimum, std::floor(perSecond * kIncomeSeconds));
}

void GetCoinButtonNew::OnFrame() {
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
  if (amountText->text.size() != amount.size() + 1 ||
      amountText->text.compare(1, std::string::npos, amount) != 0)
    amountText->text = "+" + amount;
}

bool GetCoinButtonNew::OnClick() {
  const bool shown = ShowRewardedVideo(*this, [this] {
    const double amount = Amount();
    if (newReward)
      newReward->AddReward(amount);
    else if (GameValuesNew::values)
      GameValuesNew::values->gold = GameValuesNew::AddAmount(GameValuesNew::values->gold, amount);
  });
  if (!shown) NotifyObserver(GameActionNew::AdFail);
  return shown;
}
