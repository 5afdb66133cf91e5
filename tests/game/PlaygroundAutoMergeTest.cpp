// The auto merge: pair choice, the slide and merge, its gold, the timers and their labels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "AutoMergeNew.h"
#include "Classes/FighterTables.h"
#include "NewMonsterUINew.h"
#include "PlaygroundFixture.h"

namespace {

using PlaygroundAutoMerge = test::PlaygroundFixture;

// Slots left out of the map stay 0, which is empty. Keys must lie in 0 to 15, as the index is not
// checked.
std::vector<int> FieldList(const std::map<int, int>& levels) {
  std::vector<int> f(16, 0);
  for (auto [slot, level] : levels) f[slot] = level;
  return f;
}

TEST(AutoMergeFormatTime, MinutesAndSecondsTwoDigitsEach) {
  struct Case {
    float seconds;
    const char* text;
  };
  // Seconds are cut, not rounded: 75.9 gives 01:15 and 59.99 gives 00:59. Negative and NaN input
  // reads as zero.
  for (const Case& c : {Case{75.9f, "01:15"}, Case{0.f, "00:00"}, Case{59.99f, "00:59"}, Case{600.f, "10:00"},
                        Case{-3.f, "00:00"}, Case{std::nanf(""), "00:00"}})
    EXPECT_EQ(AutoMergeNew::FormatTime(c.seconds), c.text) << c.seconds;
}

TEST_F(PlaygroundAutoMerge, PairIsTheFirstTwoEqualFightersInPlatformOrder) {
  struct Case {
    std::map<int, int> field;
    int first, second;  // -1: no pair
  };
  AutoMergeNew& am = *AutoMergeNew::instance;
  // The earliest platform with an equal partner wins: with level 2 on slots 2 and 8 and level 1 on
  // 5 and 11, slot 2 comes first. Two fighters of the top level are no pair.
  for (const Case& c : {Case{{{4, 1}, {7, 1}, {9, 1}}, 4, 7}, Case{{{2, 2}, {5, 1}, {8, 2}, {11, 1}}, 2, 8},
                        Case{{{5, 1}, {6, 3}, {10, 3}}, 6, 10}, Case{{{0, 1}, {1, 2}}, -1, -1},
                        Case{{{3, kAllyLevelCount}, {12, kAllyLevelCount}}, -1, -1}}) {
    // The timer is zeroed before the field is set because SetField steps the world, and with time
    // left a pair could be chosen during those steps.
    am.mergeTimer = 0;
    SetField(FieldList(c.field));
    // Clears what the previous case left. Null platforms together with reachDestination true mean
    // that no pair is in motion.
    am.platform1 = am.platform2 = nullptr;
    am.reachDestination = true;
    am.CheckSameLevel();
    EXPECT_EQ(am.platform1, nullptr) << "no pair while the timer is out";
    am.mergeTimer = 10;
    am.CheckSameLevel();
    if (c.first < 0) {
      EXPECT_EQ(am.platform1, nullptr);
      EXPECT_TRUE(am.reachDestination);
    } else {
      ASSERT_NE(am.platform1, nullptr);
      EXPECT_EQ(am.platform1->index, c.first);
      EXPECT_EQ(am.platform2->index, c.second);
      EXPECT_FALSE(am.reachDestination);
    }
  }
}

TEST_F(PlaygroundAutoMerge, SlidesAndMergesPayingForTheOldLevel) {
  AutoMergeNew& am = *AutoMergeNew::instance;
  struct Case {
    int level;
    double gold;
  };
  for (const Case& c : {Case{1, 16.25}, Case{2, 52.0}}) {
    SetField(FieldList({{4, c.level}, {7, c.level}, {9, 5}}));
    Spawner().previousTime = world->GetTime().time;  // no spawn in between
    am.mergeTimer = 10;
    float slid = 0;
    glm::vec3 last = FighterOn(7)->Object().Position();
    double goldBefore = Values().gold;
    // The frame limit keeps a slide that never ends from hanging the test. goldBefore is taken
    // anew before each step, so after the loop it holds the gold just before the merging step.
    for (int frame = 0; FighterOn(7) && frame < 400; ++frame) {
      goldBefore = Values().gold;
      Step(1);
      if (MonsterNew* moving = FighterOn(7)) {
        // Keeps the longest move of a single step; 8 units a second in steps of 1/64 s allow 0.125
        // units.
        slid = std::max(slid, glm::distance(moving->Object().Position(), last));
        last = moving->Object().Position();
        if (moving->Object().Position() != Platform(7)->Object().Position()) {  // on its way
          EXPECT_FALSE(moving->interactable);
          EXPECT_TRUE(FighterOn(4)->Object().Child(MonsterNew::kMergeMarker)->ActiveSelf());
        }
      }
    }
    EXPECT_LE(slid, AutoMergeNew::kSlideSpeed * kDt + 1e-5f);  // 8 units a second, no faster
    EXPECT_EQ(Values().gold - goldBefore, c.gold) << c.level;
    EXPECT_EQ(LevelOn(4), c.level + 1);
    EXPECT_EQ(LevelOn(7), 0);
    EXPECT_EQ(FighterCount(), 2);
    MonsterNew& merged = *FighterOn(4);
    EXPECT_TRUE(merged.interactable);
    EXPECT_EQ(merged.Object().Position(), Platform(4)->Object().Position());
    std::vector<int> occupied = Spawner().occupiedPositions;
    std::sort(occupied.begin(), occupied.end());
    EXPECT_EQ(occupied, (std::vector<int>{4, 9}));
    // The pair is cleared once merged.
    EXPECT_EQ(am.platform1, nullptr);
    EXPECT_EQ(am.platform2, nullptr);
    EXPECT_TRUE(am.reachDestination);
    Step(2);
    ASSERT_EQ(merged.Object().ChildCount(), 3);  // markers and exactly one model
    EXPECT_EQ(merged.Object().Child(MonsterNew::kModelChild)->name, Collection().Ally(c.level + 1).model);
    // A new highest level: the new-fighter screen opens.
    EXPECT_EQ(Collection().highestMonsterLevel, c.level + 1);
    auto& ui = *world->Find("NewMonsterUI")->Get<NewMonsterUINew>();
    EXPECT_TRUE(ui.IsOpen());
    // Closed so that it does not cover the field and hold up the next case.
    ui.Close();
  }
}

TEST_F(PlaygroundAutoMerge, FighterDroppedLaterOnTheOldPairStaysWhereItLands) {
  AutoMergeNew& am = *AutoMergeNew::instance;
  SetField(FieldList({{4, 1}, {7, 1}, {9, 2}}));
  Collection().highestMonsterLevel = kAllyLevelCount;  // no new-fighter screen in the way
  am.mergeTimer = 10;
  for (int frame = 0; FighterOn(7) && frame < 400; ++frame) Step(1);
  ASSERT_EQ(LevelOn(4), 2);
  // Slots 4 and 9 now both hold level 2 and would be the next pair if time were left.
  am.mergeTimer = 0;  // the boost is over
  Drag(9, 7);         // a level-2 fighter onto the old second platform
  const float now = world->GetTime().realTime;
  RunUntil(now + 3.f);
  EXPECT_EQ(LevelOn(7), 2);
  EXPECT_EQ(LevelOn(4), 2);
  EXPECT_EQ(FighterOn(7)->Object().Position(), Platform(7)->Object().Position());
}

TEST_F(PlaygroundAutoMerge, PairInMotionCompletesAfterTheTimerRunsOut) {
  AutoMergeNew& am = *AutoMergeNew::instance;
  am.mergeTimer = 0;
  RunUntil(2.5f);
  EXPECT_EQ(am.platform1, nullptr);
  EXPECT_EQ(FighterCount(), 3);

  am.mergeTimer = 1.2f;  // runs out while the next pair slides
  // At 3.6 s about 0.1 s of the 1.2 is left and the pair is under way. The timer ends near 3.7 s,
  // and by 5 s the merge must be done.
  RunUntil(3.6f);
  ASSERT_FALSE(am.reachDestination);
  RunUntil(5.f);
  EXPECT_EQ(am.mergeTimer, 0.f);
  EXPECT_EQ(LevelOn(4), 2);
  EXPECT_EQ(LevelOn(7), 0);
}

TEST_F(PlaygroundAutoMerge, TimersCountDownWhileThePlaygroundTakesDragsAndFeedTheLabels) {
  AutoMergeNew& am = *AutoMergeNew::instance;
  am.mergeTimer = 75.9f;
  // Less than one step of 1/64 s, so a plain subtraction would go below zero.
  am.speedTimer = 0.01f;
  Step(1);
  EXPECT_FLOAT_EQ(am.mergeTimer, 75.9f - kDt);
  EXPECT_EQ(am.speedTimer, 0.f);  // clamped at 0
  EXPECT_EQ(am.mergeTimeText, "01:15");
  EXPECT_EQ(am.speedTimeText, "00:00");
  EXPECT_TRUE(am.mergeShown);
  EXPECT_FALSE(am.speedShown);
  // The fill is not limited to 1: about 75.88 / 30 gives 2.53.
  EXPECT_FLOAT_EQ(am.mergeFill, am.mergeTimer / 30.f);
  world->FindAnyState("SettingsPanel")->SetActive(true);  // a screen over the field
  Step(1);
  // Read one step after the panel opens, so a last countdown within that step is tolerated.
  const float held = am.mergeTimer;
  Step(10);
  EXPECT_EQ(am.mergeTimer, held);
}

}  // namespace
