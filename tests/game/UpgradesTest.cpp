#include <gtest/gtest.h>

#include <string>

#include "AdModule/Scripts/Ads/WaitUI.h"
#include "AutoMergeNew.h"
#include "BoostButtonNew.h"
#include "GameValuesNew.h"
#include "GetCoinButtonNew.h"
#include "InactiveTimerNew.h"
#include "IncomeUpgradeNew.h"
#include "MonsterUpgradeNew.h"
#include "ProgressBarNew.h"
#include "SoundSettingsNew.h"
#include "SpeedUpgradeNew.h"
#include "UpgradesFixture.h"
#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "store/Store.h"

namespace {

using test::UpgradesFixture;

struct UpgradeCase {
  const char* button;
  int GameValuesNew::*level;
  double GameValuesNew::*price;
  double firstPrice, secondPrice;
};
const UpgradeCase kUpgrades[] = {
    {"SpeedUpgrade", &GameValuesNew::speedLevel, &GameValuesNew::nextSpeedPrice, 30000, 60000},
    {"MonsterUpgrade", &GameValuesNew::monsterLevel, &GameValuesNew::nextMonsterPrice, 25000, 90000},
    {"IncomeUpgrade", &GameValuesNew::incomeLevel, &GameValuesNew::nextIncomePrice, 55000, 165000},
};

class Upgrades : public UpgradesFixture {};

TEST_F(Upgrades, BuyingSpendsThePriceRaisesTheLevelAndRepricesWithSoundAndEffect) {
  for (const UpgradeCase& c : kUpgrades) {
    SCOPED_TRACE(c.button);
    GameValuesNew& v = Values();
    ASSERT_EQ(v.*(c.price), c.firstPrice);
    const int level = v.*(c.level);
    v.gold = c.firstPrice + 7;
    auto& up = On<UpgradeButtonBase>(c.button);
    Step(1);
    EXPECT_FALSE(up.Dimmed());
    Click(c.button);
    EXPECT_EQ(v.gold, 7);
    EXPECT_EQ(v.*(c.level), level + 1);
    EXPECT_EQ(v.*(c.price), c.secondPrice);
    EXPECT_EQ(up.StepsTaken(), 1);
    ASSERT_NE(up.audioSource, nullptr);
    EXPECT_EQ(up.audioSource->clip, eng::AudioClips::Load(*world, "Audio/LevelUp"));
    eng::SceneObject& label = up.levelText->Object();
    Step(1);
    EXPECT_GT(label.LocalScale().x, 1.f);  // the level pops
    RunFor(0.5f);
    EXPECT_FLOAT_EQ(label.LocalScale().x, 1.f);
    // What the button shows after the step.
    EXPECT_EQ(up.levelText->text, "Lv " + std::to_string(level + 1));
    EXPECT_EQ(up.priceText->text, GameValuesNew::FormatNumber(c.secondPrice));
    EXPECT_TRUE(up.Dimmed());
  }
}

TEST_F(Upgrades, OutOfReachIsDimmedAndOffersTheStepForAVideo) {
  GameValuesNew& v = Values();
  v.gold = 29999.5;
  auto& speed = On<SpeedUpgradeNew>("SpeedUpgrade");
  Step(1);
  EXPECT_TRUE(speed.Dimmed());
  EXPECT_TRUE(speed.videoBadge->ActiveSelf());
  EXPECT_EQ(speed.Buy(), UpgradeButtonBase::Result::NoGold);
  EXPECT_EQ(v.speedLevel, 1);

  Click("SpeedUpgrade");  // starts the video instead
  EXPECT_EQ(v.speedLevel, 1);
  WatchVideo();
  EXPECT_EQ(v.speedLevel, 2);
  EXPECT_EQ(v.nextSpeedPrice, 60000);
  EXPECT_GE(v.gold, 29999.5);  // nothing spent (income may have come in)
  EXPECT_EQ(NoticesShown(), 0);
}

// A fast finger: the tap right after the last affordable step finds the button turned into a video
// offer and does nothing; a moment later the offer works. A press that went down on a purchase never
// starts a video, however long it is held.
TEST_F(Upgrades, AButtonThatChangedWhatItDoesIgnoresTapsForAMoment) {
  GameValuesNew& v = Values();
  v.nextEXP = 1e12;  // no level-up screen comes over the buttons
  for (const UpgradeCase& c : kUpgrades) {
    v.gold = v.*c.price;  // one step's worth
    const int level = v.*c.level;
    Step(1);
    Click(c.button);
    ASSERT_EQ(v.*c.level, level + 1) << c.button;
    v.gold = 0;
    Click(c.button);  // at once: the button has just turned into "AD: free upgrade"
    EXPECT_FALSE(net->GetOverlay().visible) << c.button << ": no video from a tap meant to buy";
    RunFor(UpgradeButtonBase::kSettleSeconds);
    v.gold = 0;
    Click(c.button);
    EXPECT_TRUE(net->GetOverlay().visible) << c.button << ": the offer works after the moment";
    WatchVideo();
    ASSERT_EQ(v.*c.level, level + 2) << c.button;
    world->GetStore().DeleteKey(UpgradeButtonBase::kVideoStepKey);  // the next button's offer is free again
  }
  // Pressed while affordable, the gold spent elsewhere before the release: no video.
  v.gold = v.nextSpeedPrice;
  Step(1);
  const eng::ClickPoint at = eng::ClickByName(*world, "SpeedUpgrade");
  ASSERT_TRUE(at) << at.error;
  world->GetInput().FeedMove(*at.centre);
  world->GetInput().FeedPress(*at.centre);
  Step(1);
  v.gold = 0;
  RunFor(UpgradeButtonBase::kSettleSeconds + 0.2f);
  world->GetInput().FeedRelease();
  Step(1);
  EXPECT_FALSE(net->GetOverlay().visible);
}

TEST_F(Upgrades, OneStepForAVideoEveryFewMinutesWhicheverButtonTakesIt) {
  GameValuesNew& v = Values();
  v.gold = 0;
  auto& speed = On<SpeedUpgradeNew>("SpeedUpgrade");
  auto& income = On<IncomeUpgradeNew>("IncomeUpgrade");
  Step(1);
  EXPECT_EQ(speed.videoText->text, "AD: free upgrade");  // said before the tap
  Click("SpeedUpgrade");
  WatchVideo();
  ASSERT_EQ(v.speedLevel, 2);

  // Meanwhile every out-of-reach button counts down and a tap starts nothing.
  Step(1);
  const float left = UpgradeButtonBase::VideoCooldownLeft(*world);
  EXPECT_GT(left, 170.f);  // three minutes, less the video's own length
  EXPECT_EQ(income.videoText->text.rfind("AD in 2:5", 0), 0u) << income.videoText->text;
  EXPECT_EQ(speed.videoText->text, income.videoText->text);
  EXPECT_FALSE(income.BuyWithVideo());
  Click("IncomeUpgrade");
  RunFor(6.f);
  EXPECT_EQ(v.incomeLevel, 1);
  EXPECT_EQ(NoticesShown(), 0);  // not a failed video: the badge gives the reason

  v.playTime += left - 60.f;
  Step(1);
  EXPECT_EQ(income.videoText->text.rfind("AD in 0:5", 0), 0u) << income.videoText->text;
  v.playTime += 60.f;
  Step(1);
  EXPECT_EQ(income.videoText->text, "AD: free upgrade");
  if (auto* levelUp = world->FindAnyState("LevelUpScreen"); levelUp && levelUp->ActiveInHierarchy())
    Click("LevelUpCollect");  // the field's income filled the level bar meanwhile
  Click("IncomeUpgrade");
  WatchVideo();
  EXPECT_EQ(v.incomeLevel, 2);
}

TEST_F(Upgrades, NoVideoToShowAnnouncesAdFailAndChangesNothing) {
  net->SetMode(eng::LocalAdNetwork::Mode::NoFill);
  // Use the loaded video up first, so none is ready.
  On<GetCoinButtonNew>("FreeCoins").OnClick();
  WatchVideo();
  world->GetStore().DeleteKey(GetCoinButtonNew::kLastVideoKey);  // the offer rests otherwise
  ASSERT_FALSE(AdsManager::instance->CanShowRewardAd(0));
  GameValuesNew& v = Values();
  v.gold = 0;
  const char* offers[] = {"SpeedUpgrade", "MonsterUpgrade", "IncomeUpgrade", "FreeCoins", "AutoMergeBoost"};
  for (const char* name : offers) Click(name);
  // Every failure reaches the notice; the waiting tip says it once.
  EXPECT_EQ(world->FindBehaviour<ErrorAdsNew>()->Failures(), 5);
  EXPECT_TRUE(WaitUI::instance->TipShowing());
  EXPECT_EQ(world->Find("Notices")->ChildCount(), 0);
  EXPECT_EQ(v.speedLevel, 1);
  EXPECT_EQ(v.monsterLevel, 1);
  EXPECT_EQ(v.incomeLevel, 1);
  EXPECT_EQ(AutoMergeNew::instance->mergeTimer, 0.f);
  RunFor(2.5f);
  EXPECT_FALSE(WaitUI::instance->TipShowing());

  // With no tip to show, the notice puts up a copy for each failure.
  WaitUI::instance->tip = nullptr;
  if (auto* levelUp = world->FindAnyState("LevelUpScreen"); levelUp && levelUp->ActiveInHierarchy())
    Click("LevelUpCollect");  // the field's income filled the level bar meanwhile
  for (const char* name : offers) Click(name);
  EXPECT_EQ(NoticesShown(), 5);
  EXPECT_EQ(world->Find("Notices")->ChildCount(), 5);
  RunFor(2.5f);
  EXPECT_EQ(world->Find("Notices")->ChildCount(), 0);  // the notices went away
}

TEST_F(Upgrades, MonsterUpgradeRaisesTheFightersAndEndsAtTheLastTableLevel) {
  GameValuesNew& v = Values();
  v.gold = 1e300;
  auto& monster = On<MonsterUpgradeNew>("MonsterUpgrade");
  ASSERT_EQ(monster.Buy(), UpgradeButtonBase::Result::Bought);
  Step(2);
  EXPECT_EQ(LevelOn(4), 2);
  EXPECT_EQ(LevelOn(7), 2);
  EXPECT_EQ(LevelOn(9), 2);

  v.monsterLevel = Collection().AllyLevelCount();
  v.SetPrice();
  Step(1);
  EXPECT_TRUE(monster.AtMax());
  EXPECT_EQ(monster.priceText->text, "MAX");
  const double gold = v.gold;
  EXPECT_EQ(monster.Buy(), UpgradeButtonBase::Result::AtMax);
  EXPECT_FALSE(monster.BuyWithVideo());
  EXPECT_EQ(v.gold, gold);
  EXPECT_EQ(v.monsterLevel, Collection().AllyLevelCount());
}

TEST_F(Upgrades, BoostsAddThirtySecondsAndTheSpeedBoostHalvesTheSpawnInterval) {
  AutoMergeNew& autoMerge = *AutoMergeNew::instance;
  Click("SpeedBoost");
  WatchVideo();
  EXPECT_GT(autoMerge.speedTimer, 30.f - 8.f);  // 30 s, minus the playtime since the reward
  EXPECT_LE(autoMerge.speedTimer, 30.f);
  EXPECT_FLOAT_EQ(Spawner().speed, MonsterSpawnerNew::SpawnInterval(1, true));
  EXPECT_EQ(autoMerge.speedText,
            On<BoostButtonNew>("SpeedBoost").Object().Child(2)->Child(1)->Get<eng::UiText>());

  auto& merge = On<BoostButtonNew>("AutoMergeBoost");
  autoMerge.mergeTimer = 590.f;
  EXPECT_TRUE(merge.AddBoost());
  EXPECT_EQ(autoMerge.mergeTimer, BoostButtonNew::kMaxSeconds);
}

TEST_F(Upgrades, FreeCoinsPayTwoMinutesOfIncomeForAVideo) {
  auto& coins = On<GetCoinButtonNew>("FreeCoins");
  ASSERT_NE(coins.amountText, nullptr);
  // The label shows the amount of the frame, whatever changed the field's income.
  const auto label = [&coins] { return "+" + GameValuesNew::FormatNumber(coins.Amount()); };
  EXPECT_EQ(coins.Amount(), 3 * 22.0 * 120);  // three level-1 fighters
  Step(1);
  EXPECT_EQ(coins.amountText->text, label());
  SetField({});
  Step(1);
  EXPECT_EQ(coins.Amount(), GetCoinButtonNew::kMinimum);  // an empty field still gets something
  EXPECT_EQ(coins.amountText->text, label());
  SetField({5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5});
  Step(1);
  const double amount = coins.Amount();
  EXPECT_EQ(amount, std::floor(16 * Collection().Ally(5).income * 120));
  EXPECT_EQ(coins.amountText->text, label());
  Values().incomeLevel += 4;  // every fighter earns more, none came or went
  Step(2);                    // the fighters take the new income in the frame after the label's
  EXPECT_GT(coins.Amount(), amount);
  EXPECT_EQ(coins.amountText->text, label());
  Values().incomeLevel -= 4;
  Step(1);
  Values().gold = 0;
  Click("FreeCoins");
  WatchVideo();
  // The video pays; the income loop adds its own ticks meanwhile.
  EXPECT_GE(Values().gold, amount);
  EXPECT_LT(Values().gold, amount + 16 * Collection().Ally(5).income * 10);
}

TEST_F(Upgrades, FreeCoinsRestAfterAPaidVideoAndSayHowLong) {
  auto& coins = On<GetCoinButtonNew>("FreeCoins");
  ASSERT_NE(coins.offerText, nullptr);
  Step(1);
  EXPECT_EQ(coins.offerText->text, "AD");
  EXPECT_EQ(GetCoinButtonNew::CooldownSeconds(*world), 300.f);  // the setting's value
  Click("FreeCoins");
  WatchVideo();
  const float left = GetCoinButtonNew::CooldownLeft(*world);
  EXPECT_GT(left, 290.f);  // five minutes, less the video's own length
  EXPECT_EQ(coins.offerText->text.rfind("in 4:5", 0), 0u) << coins.offerText->text;
  EXPECT_EQ(coins.image->colour, coins.restingColour);
  // Meanwhile a tap starts no video and pays nothing.
  const double gold = Values().gold;
  EXPECT_FALSE(coins.OnClick());
  EXPECT_FALSE(AdsManager::instance->RewardAdShowing(0));
  EXPECT_EQ(NoticesShown(), 0);                       // not a failed video: the button gives the reason
  EXPECT_LT(Values().gold, gold + 3 * 22.0 * 2 + 1);  // the income tick at most
  // Back once the play time has passed; a record behind the play time frees it too.
  Values().playTime += left;
  Step(1);
  EXPECT_EQ(coins.offerText->text, "AD");
  EXPECT_EQ(coins.image->colour, coins.normalColour);
  world->GetStore().SetFloat(GetCoinButtonNew::kLastVideoKey, Values().playTime + 100.f);
  EXPECT_EQ(GetCoinButtonNew::CooldownLeft(*world), 0.f);
  if (auto* levelUp = world->FindAnyState("LevelUpScreen"); levelUp && levelUp->ActiveInHierarchy())
    Click("LevelUpCollect");
  EXPECT_TRUE(coins.OnClick());
}

TEST_F(Upgrades, ProgressBarFillsToTheNextSpawnAndRestartsOnEachSpawn) {
  auto& bar = On<ProgressBarNew>("SpawnProgress");
  ASSERT_EQ(bar.subject, &Spawner());
  ASSERT_EQ(Spawner().Observers().size(), 1u);
  const float interval = Spawner().speed;
  RunUntil(bar.lastSpawnTime + interval * 0.5f);
  EXPECT_NEAR(bar.Fill(), 0.5f, 0.05f);
  const float before = bar.lastSpawnTime;
  RunFor(interval * 0.75f);
  EXPECT_GT(bar.lastSpawnTime, before);  // a spawn came and the bar started again
  EXPECT_LT(bar.Fill(), 0.5f);
}

TEST_F(Upgrades, SoundAndMusicSwitchesWriteTheirKeysAndApplyAtOnce) {
  auto& settings = *world->FindBehaviour<SoundSettingsNew>();
  auto music = eng::AudioClips::Load(*world, "Audio/Coin");
  auto& bgmObj = world->Create("Bgm");
  auto& bgm = bgmObj.Add<eng::AudioSource>();
  Values().bgm = &bgm;
  Click("SettingsButton");
  EXPECT_TRUE(settings.PanelOpen());
  Click("SoundToggle");
  Click("MusicToggle");
  EXPECT_EQ(store->GetFloat("sound_volume", -1.f), 0.f);
  EXPECT_EQ(store->GetFloat("music_volume", -1.f), 0.f);
  EXPECT_FALSE(Values().soundOn);
  EXPECT_FALSE(bgm.Enabled());
  EXPECT_EQ(settings.soundLabel->text, "SOUND: OFF");
  auto& source = world->Create("Fx").Add<eng::AudioSource>();
  Values().PlaySoundNew(&source, music);
  EXPECT_FALSE(source.IsPlaying());

  Click("SoundToggle");
  Click("MusicToggle");
  EXPECT_EQ(store->GetFloat("sound_volume", -1.f), 1.f);
  EXPECT_EQ(store->GetFloat("music_volume", -1.f), 1.f);
  EXPECT_TRUE(Values().soundOn);
  EXPECT_TRUE(bgm.Enabled());
  Click("SettingsClose");
  EXPECT_FALSE(settings.PanelOpen());
}

TEST_F(Upgrades, InactivityNoticeCountsDownToTheInterstitialUnlessAdsAreRemoved) {
  auto& idle = *world->FindBehaviour<InactiveTimerNew>();
  GameValuesNew& v = Values();
  v.interDelay = 40.f;
  v.inactiveTimer = 16.5f;
  Step(1);
  EXPECT_FALSE(idle.NoticeShown());  // 3.5 s left
  v.inactiveTimer = 18.f;
  Step(1);
  EXPECT_TRUE(idle.NoticeShown());
  EXPECT_EQ(idle.label->text, "Ad in 2");
  store->SetInt("removeAds", 1);
  Step(1);
  EXPECT_FALSE(idle.NoticeShown());
}

}  // namespace
