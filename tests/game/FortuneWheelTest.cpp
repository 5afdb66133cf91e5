#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "AutoMergeNew.h"
#include "Classes/GameClock.h"
#include "MonsterNew.h"
#include "MonsterSpawnerNew.h"
#include "Observer/IObserverNew.h"
#include "Plugin/FortuneWheel/Scripts/FortuneWheelManagerNew.h"
#include "Plugin/FortuneWheel/Scripts/SpinRewardNew.h"
#include "app/DateTime.h"
#include "game/FortuneWheelFixture.h"
#include "scene/SceneObject.h"
#include "store/Store.h"
#include "ui/UiButton.h"
#include "ui/UiGraphic.h"

namespace {

class AdFailCounter : public IObserverNew {
 public:
  void OnNotify(GameActionNew action) override { count += action == GameActionNew::AdFail; }
  int count = 0;
};

class FortuneWheelTest : public test::WheelWorldFixture {
 protected:
  FortuneWheelManagerNew& Wheel() { return *FortuneWheelManagerNew::instance; }
  void FinishSpin() {
    for (int i = 0; i < 64 * 10 && Wheel().Spinning(); ++i) Step(1);
    ASSERT_FALSE(Wheel().Spinning());
  }
  void ForgetFreeSpin() {
    Store().DeleteKey(FortuneWheelManagerNew::kFreeSpinKey);
    Store().DeleteKey(FortuneWheelManagerNew::kFreeSpinYearKey);
    Store().DeleteKey(FortuneWheelManagerNew::kFreeSpinDayKey);
  }
  int Fighters() {
    int n = 0;
    for (auto* obj : world->FindAllWithTag("Monster"))
      if (!obj->IsDestroyed() && obj->Get<MonsterNew>()) ++n;
    return n;
  }
};

TEST_F(FortuneWheelTest, OneFreeSpinADayThenVideo) {
  Click("WheelButton");
  ASSERT_TRUE(world->Find("WheelPanel"));
  EXPECT_TRUE(Wheel().CanFreeSpin());
  Click("SpinButton");
  EXPECT_TRUE(Wheel().Spinning());
  EXPECT_TRUE(Values().spining);
  FinishSpin();
  EXPECT_FALSE(Values().spining);
  EXPECT_EQ(Wheel().SpinsPaid(), 1);
  EXPECT_EQ(Store().GetInt(FortuneWheelManagerNew::kFreeSpinKey), eng::DayOfYear(world->Now()));

  // Same day: the free spin is gone, and the timer shows the 12 hours to midnight.
  EXPECT_FALSE(Wheel().CanFreeSpin());
  EXPECT_FALSE(Wheel().Spin());
  Step(1);
  EXPECT_FLOAT_EQ(Values().freespinTimer, 12.f * 3600.f);
  EXPECT_FALSE(world->Find("SpinButton")->Get<eng::UiButton>()->interactable);
  EXPECT_EQ(Wheel().spinLabel->text, "USED");  // and says so

  // The second spin of the day is the video's.
  RunUntil(world->GetTime().realTime + 1.f);  // the video has loaded
  Click("SpinVideoButton");
  EXPECT_TRUE(Wheel().VideoShowing());
  for (int i = 0; i < 64 * 10 && !Wheel().Spinning(); ++i) Step(1);
  FinishSpin();
  EXPECT_EQ(Wheel().SpinsPaid(), 2);

  // Next day: free again.
  clock->Advance(std::chrono::hours(13));
  EXPECT_TRUE(Wheel().CanFreeSpin());
  Step(1);
  EXPECT_EQ(Values().freespinTimer, 0.f);
}

TEST_F(FortuneWheelTest, DayOfYearRuleAcrossYears) {
  const int today = eng::DayOfYear(world->Now());
  struct Case {
    std::optional<int> day, year;
    bool free;
  } cases[] = {
      {std::nullopt, std::nullopt, true},  // never spun
      {today, 2026, false},                // today
      {today - 1, 2026, true},             // yesterday
      {today, 2025, true},                 // this day a year ago
      {today, std::nullopt, false},        // saved before the year was kept: the day alone decides
  };
  for (const Case& c : cases) {
    ForgetFreeSpin();
    if (c.day) Store().SetInt(FortuneWheelManagerNew::kFreeSpinKey, *c.day);
    if (c.year) Store().SetInt(FortuneWheelManagerNew::kFreeSpinYearKey, *c.year);
    EXPECT_EQ(Wheel().CanFreeSpin(), c.free)
        << "day " << c.day.value_or(-1) << " year " << c.year.value_or(-1);
  }
}

TEST_F(FortuneWheelTest, EachSpinPaysTheSectorUnderThePointer) {
  // A still field: no spawns, no income, no merging, so every change is the wheel's.
  MonsterSpawnerNew::instance->SetEnabled(false);
  AutoMergeNew& autoMerge = *AutoMergeNew::instance;
  std::vector<int> kindsSeen(4, 0);
  for (int spin = 0; spin < 12; ++spin) {
    for (auto* obj : world->FindAllWithTag("Monster")) world->Destroy(obj);
    Step(1);
    MonsterSpawnerNew::instance->Remap();
    autoMerge.mergeTimer = autoMerge.speedTimer = 0.f;
    ForgetFreeSpin();
    const double gold = Values().gold;
    ASSERT_TRUE(Wheel().Spin());
    const int drawn = Wheel().DrawnSector();
    EXPECT_EQ(Store().GetInt(FortuneWheelManagerNew::kPendingKey, -1), drawn);
    FinishSpin();
    EXPECT_EQ(Wheel().SectorAtPointer(), drawn);
    EXPECT_EQ(Wheel().LastPaidSector(), drawn);
    EXPECT_FALSE(Store().HasKey(FortuneWheelManagerNew::kPendingKey));
    const WheelSector& s = Wheel().sectors[static_cast<size_t>(drawn)];
    ++kindsSeen[static_cast<size_t>(s.kind)];
    switch (s.kind) {
      case WheelRewardKind::Gold:
        EXPECT_DOUBLE_EQ(Values().gold - gold, SectorGold(s, &Values()));
        break;
      case WheelRewardKind::AutoMerge:
        EXPECT_FLOAT_EQ(autoMerge.mergeTimer, static_cast<float>(s.amount));
        break;
      case WheelRewardKind::SpeedBoost:
        EXPECT_FLOAT_EQ(autoMerge.speedTimer, static_cast<float>(s.amount));
        break;
      case WheelRewardKind::Fighter:
        Step(1);
        ASSERT_EQ(Fighters(), 1);
        EXPECT_EQ(world->FindAllWithTag("Monster")[0]->Get<MonsterNew>()->level, Values().monsterLevel);
        break;
    }
  }
  EXPECT_GE(std::count_if(kindsSeen.begin(), kindsSeen.end(), [](int n) { return n > 0; }), 3);
}

// A fighter won on a full field is paid as gold, and the result says what it paid and why.
TEST_F(FortuneWheelTest, AFighterOnAFullFieldSaysItWasPaidAsGold) {
  MonsterSpawnerNew::instance->SetEnabled(false);
  AutoMergeNew::instance->mergeTimer = 0.f;
  bool sawFighter = false, sawGold = false;
  for (int spin = 0; spin < 40 && !(sawFighter && sawGold); ++spin) {
    for (auto* obj : world->FindAllWithTag("Monster")) world->Destroy(obj);
    Step(1);
    std::vector<int> full(16);
    for (int i = 0; i < 16; ++i)
      full[static_cast<size_t>(i)] = 1 + i % 2 + 2 * (i / 8);  // no pair side by side
    MonsterSpawnerNew::instance->LoadMap(full);
    Step(1);
    ForgetFreeSpin();
    const double gold = Values().gold;
    ASSERT_TRUE(Wheel().Spin());
    FinishSpin();
    const WheelSector& s = Wheel().sectors[static_cast<size_t>(Wheel().LastPaidSector())];
    std::string label = SectorLabel(s, &Values());
    const std::string& text = Wheel().resultText->text;
    if (s.kind == WheelRewardKind::Fighter) {
      sawFighter = true;
      EXPECT_EQ(Fighters(), 16);
      EXPECT_GT(Values().gold, gold);
      std::replace(label.begin(), label.end(), '\n', ' ');
      const double paid = SectorGold({WheelRewardKind::Gold, 1.0, 1}, &Values());  // the next fighter's price
      EXPECT_EQ(text, label + ": field full\nYOU WON " + GameValuesNew::FormatNumber(paid));
    } else if (s.kind == WheelRewardKind::Gold) {
      sawGold = true;
      EXPECT_EQ(text, "YOU WON\n" + label);
    }
  }
  EXPECT_TRUE(sawFighter);
  EXPECT_TRUE(sawGold);
}

TEST_F(FortuneWheelTest, ClosedMidSpinPaysOnceOnTheNextLaunch) {
  for (bool quit : {true, false}) {
    SCOPED_TRACE(quit ? "quit" : "killed");
    ForgetFreeSpin();
    Values().gold = 1000;
    Values().SaveNow();
    ASSERT_TRUE(Wheel().Spin());
    const int drawn = Wheel().DrawnSector();
    Step(64);  // a second into the spin
    ASSERT_TRUE(Wheel().Spinning());
    Relaunch(quit);
    Step(1);
    EXPECT_EQ(Wheel().LastPaidSector(), drawn);
    EXPECT_EQ(Wheel().SpinsPaid(), 1);
    EXPECT_FALSE(Store().HasKey(FortuneWheelManagerNew::kPendingKey));
    const double paidGold = Values().gold;
    const WheelSector& s = Wheel().sectors[static_cast<size_t>(drawn)];
    if (s.kind == WheelRewardKind::Gold) {
      EXPECT_DOUBLE_EQ(paidGold, 1000 + SectorGold(s, &Values()));
    }
    // Another launch, even a killed one, pays nothing more.
    Relaunch(false);
    Step(2);
    EXPECT_EQ(Wheel().SpinsPaid(), 0);
    EXPECT_DOUBLE_EQ(Values().gold, paidGold);
  }
}

TEST_F(FortuneWheelTest, VideoSpinWithoutVideoAnnouncesAdFail) {
  auto* reward =
      world->Find("WheelButton") ? world->FindAnyState("SpinVideoButton")->Get<SpinRewardNew>() : nullptr;
  ASSERT_NE(reward, nullptr);
  AdFailCounter counter;
  reward->AddObserver(&counter);
  Click("WheelButton");
  Click("SpinVideoButton");  // the video is still loading
  EXPECT_EQ(counter.count, 1);
  EXPECT_FALSE(Wheel().Spinning());
  EXPECT_EQ(Wheel().SpinsPaid(), 0);
  reward->RemoveObserver(&counter);
}

}  // namespace

namespace {

// Days hopped back and forth give one free spin per day newer than the last spin's day, counted on
// the latest time the game has seen.
TEST_F(FortuneWheelTest, ClockHoppedBackAndForthGivesOneFreeSpinPerNewDay) {
  MonsterSpawnerNew::instance->SetEnabled(false);
  const eng::DateTime start = world->Now();
  int free = 0;
  auto trySpin = [&] {
    if (!Wheel().Spin()) return;
    ++free;
    FinishSpin();
  };
  const int hops[] = {0, -1, 0, -2, 0, 1, 0, 1, -3, 1, 2, 1, 2};  // days from the start, in turn
  for (int day : hops) {
    clock->Set(start + std::chrono::days{day});
    trySpin();
    Step(1);
  }
  // The start day, then day 1 and day 2 when each first came.
  EXPECT_EQ(free, 3);
  EXPECT_EQ(Store().GetInt(FortuneWheelManagerNew::kFreeSpinDayKey), GameClock::Day(start) + 2);
}

}  // namespace
