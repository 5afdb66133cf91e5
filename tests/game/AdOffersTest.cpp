// Every rewarded offer of scene 1 with no video to show: the waiting tip, AdFail to the notice, and
// the same offer showing a video once one has loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "AdModule/Scripts/Ads/WaitUI.h"
#include "BoostButtonNew.h"
#include "IncomeUpgradeNew.h"
#include "LevelUpNew.h"
#include "LoseReward.h"
#include "MonsterUpgradeNew.h"
#include "OfflineRewardManager.h"
#include "Plugin/FortuneWheel/Scripts/FortuneWheelManagerNew.h"
#include "Plugin/FortuneWheel/Scripts/SpinRewardNew.h"
#include "UpgradeButtonBase.h"
#include "UpgradesFixture.h"
#include "WinScreenNew.h"
#include "app/DateTime.h"
#include "store/Store.h"
#include "ui/UiEvents.h"

namespace {

class AdOffers : public test::UpgradesFixture {
 protected:
  // Plays out the loaded videos (a delayed reload may have loaded a second one) with the network
  // finding nothing more.
  void NoVideoLeft() {
    net->SetMode(eng::LocalAdNetwork::Mode::NoFill);
    for (int i = 0; i < 3 && AdsManager::instance->CanShowRewardAd(0); ++i) {
      AdsManager::instance->ShowRewardAd(0, nullptr);
      WatchVideo();
    }
    ASSERT_FALSE(AdsManager::instance->CanShowRewardAd(0));
  }
  bool WaitForVideo(float seconds) {
    const float until = world->GetTime().realTime + seconds;
    while (!AdsManager::instance->CanShowRewardAd(0) && world->GetTime().realTime < until) Step();
    return AdsManager::instance->CanShowRewardAd(0);
  }
  ErrorAdsNew& Notice() { return *world->FindBehaviour<ErrorAdsNew>(); }
};

TEST_F(AdOffers, EveryOfferWithNoVideoShowsTheTipOnceAnnouncesAdFailAndWorksAgain) {
  struct Offer {
    const char* name;
    std::function<void()> press;  // also puts the offer on the screen where it needs to be
  };
  const Offer offers[] = {
      {"free coins", [&] { Click("FreeCoins"); }},
      {"speed upgrade", [&] { Values().gold = 0, Click("SpeedUpgrade"); }},
      // From here on the field may hold a new fighter level, whose screen covers the buttons.
      {"fighter upgrade", [&] { Values().gold = 0, On<MonsterUpgradeNew>("MonsterUpgrade").OnClick(); }},
      {"income upgrade", [&] { Values().gold = 0, On<IncomeUpgradeNew>("IncomeUpgrade").OnClick(); }},
      {"merge boost", [&] { On<BoostButtonNew>("AutoMergeBoost").OnClick(); }},
      {"speed boost", [&] { On<BoostButtonNew>("SpeedBoost").OnClick(); }},
      {"level-up x3",
       [&] {
         Values().currentEXP = Values().nextEXP;
         world->FindBehaviours<LevelUpNew>().at(0)->CollectX3();
       }},
      {"welcome-back x3",
       [&] {
         auto* offline = world->FindBehaviours<OfflineRewardManager>().at(0);
         offline->ShowOfflineEarning(eng::FormatDateTime(world->Now() - std::chrono::hours(1)), {1, 2, 3});
         offline->CollectX3();
       }},
      {"win x3",
       [&] {
         auto* win = &On<WinScreenNew>("WinScreen");
         win->OnNotify(GameActionNew::WinBattle);
         win->GetX3Coin();
       }},
      {"consolation",
       [&] {
         auto* reward = &On<LoseReward>("LoseReward");
         reward->ShowLoseReward();
         reward->GetReward();
       }},
      {"wheel video spin", [&] { On<SpinRewardNew>("SpinVideoButton").OnClick(); }},
  };
  WaitUI& wait = *WaitUI::instance;
  for (const Offer& offer : offers) {
    SCOPED_TRACE(offer.name);
    // Paid videos bring experience: a level-up screen would cover the buttons.
    if (auto* levelUp = world->FindBehaviours<LevelUpNew>().at(0); levelUp->IsShown()) levelUp->Collect(1);
    Values().currentEXP = 0;
    // One upgrade for a video every few minutes: each upgrade offer here comes out of the cooldown
    // (UpgradesTest covers the cooldown itself).
    world->GetStore().DeleteKey(UpgradeButtonBase::kVideoStepKey);
    NoVideoLeft();
    const int asked = wait.TipsAsked(), failures = Notice().Failures();
    offer.press();
    EXPECT_EQ(wait.TipsAsked(), asked + 1);
    EXPECT_TRUE(wait.TipShowing());
    EXPECT_EQ(Notice().Failures(), failures + 1);
    EXPECT_EQ(world->Find("Notices")->ChildCount(), 0) << "the tip is the one message";
    RunFor(WaitUI::kSeconds + 0.1f);
    EXPECT_FALSE(wait.TipShowing());

    net->SetMode(eng::LocalAdNetwork::Mode::Fill);
    ASSERT_TRUE(WaitForVideo(10.f)) << "the placement keeps loading after the failure";
    if (auto* levelUp = world->FindBehaviours<LevelUpNew>().at(0); levelUp->IsShown()) levelUp->Collect(1);
    offer.press();
    EXPECT_TRUE(AdsManager::instance->RewardAdShowing(0)) << "the offer works again";
    EXPECT_EQ(Notice().Failures(), failures + 1);
    WatchVideo();
  }
}

TEST_F(AdOffers, TheTipTakesNoPressesFromTheScreenUnderIt) {
  NoVideoLeft();
  Click("FreeCoins");
  eng::SceneObject* tip = WaitUI::instance->tip;
  ASSERT_TRUE(tip->ActiveInHierarchy());
  // Wherever a press lands, the UI under it answers, never the tip.
  const eng::Screen screen = world->GetScreen();
  for (int y = 0; y < screen.height; y += 8)
    for (int x = 0; x < screen.width; x += 8)
      if (const eng::UiGraphic* g = eng::RaycastUi(*world, glm::vec2(x, y))) {
        ASSERT_TRUE(&g->Object() != tip && g->Object().Parent() != tip) << x << "," << y;
      }
}

TEST_F(AdOffers, AVideoThatFailsToShowTellsThePlayerAndFreesTheWheel) {
  ASSERT_TRUE(WaitForVideo(5.f));
  auto* wheel = world->FindBehaviour<FortuneWheelManagerNew>();
  net->SetMode(eng::LocalAdNetwork::Mode::Fail);  // the loaded video fails when shown
  ASSERT_TRUE(On<SpinRewardNew>("SpinVideoButton").OnClick());
  EXPECT_TRUE(wheel->VideoShowing());
  Step(2);  // the network's answer arrives
  EXPECT_TRUE(WaitUI::instance->TipShowing());
  EXPECT_FALSE(wheel->VideoShowing()) << "the video spin can be pressed again";
  EXPECT_FALSE(wheel->Spinning());
}

}  // namespace
