// Whole battles through the UI, with the real fight animations and clip events: the fighter tables
// make a battle lost by a player who only watches and won by one who keeps the gauge up, from the
// third battle on, and a win pays more than the consolation a loss offers.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BattleFieldNew.h"
#include "BattleSceneFixture.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "LoseReward.h"
#include "MonsterCollectionsNew.h"
#include "Scenes/BattleScene.h"
#include "Scenes/Scenes.h"
#include "Scripts/Classes/FighterTables.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"

namespace {

enum class Outcome { Won, Lost, None };

class BattleBalance : public test::BattleSceneFixture {
 protected:
  // Battle `battle` fought by a strongest fighter of `allyLevel`, tapping 8 times a second or never.
  Outcome Fight(int battle, int allyLevel, bool tap) {
    MonsterCollectionsNew::instance->highestMonsterLevel = allyLevel;
    MonsterCollectionsNew::instance->SetStrongestMonster();
    GameValuesNew::values->currentBattle = battle;
    if (!Click("BattleButton")) return Outcome::None;
    Step(2);
    if (!Click("AttackButton")) return Outcome::None;
    for (int i = 0; i < 64 * 120; i += 8) {
      if (tap && Shown("TapTap"))
        Click("TapTap");
      else
        Step(2);
      Step(6);
      if (Shown("WinPanel")) return Outcome::Won;
      if (Shown("LosePanel")) return Outcome::Lost;
    }
    return Outcome::None;
  }
};

struct Case {
  int battle;
  int allyLevel;
  bool tap;
  Outcome expected;
};

class BattleOutcome : public BattleBalance, public ::testing::WithParamInterface<Case> {};

// The level each battle is made for (three battles a level, a boss every 10th).
TEST_P(BattleOutcome, AtTheLevelItIsMadeFor) {
  const Case c = GetParam();
  EXPECT_EQ(Fight(c.battle, c.allyLevel, c.tap), c.expected)
      << "battle " << c.battle << " at level " << c.allyLevel << (c.tap ? " tapping" : " not tapping");
}

INSTANTIATE_TEST_SUITE_P(Tables, BattleOutcome,
                         ::testing::Values(
                             // The first two teach: won even without a tap.
                             Case{1, 1, false, Outcome::Won}, Case{2, 1, false, Outcome::Won},
                             // From the third on the gauge decides.
                             Case{3, 1, false, Outcome::Lost}, Case{3, 1, true, Outcome::Won},
                             Case{5, 2, false, Outcome::Lost}, Case{5, 2, true, Outcome::Won},
                             Case{10, 4, false, Outcome::Lost}, Case{10, 4, true, Outcome::Won},
                             Case{17, 6, false, Outcome::Lost}, Case{17, 6, true, Outcome::Won},
                             Case{30, 10, false, Outcome::Lost}, Case{30, 10, true, Outcome::Won},
                             Case{46, 16, false, Outcome::Lost}, Case{46, 16, true, Outcome::Won},
                             // A fighter a level below loses even with the gauge up.
                             Case{9, 2, true, Outcome::Lost}));

TEST_F(BattleBalance, AWinPaysMoreThanTheConsolationAndAboutHalfAMinuteOfTheField) {
  const auto& c = *MonsterCollectionsNew::instance;
  for (const EnemyNew& enemy : c.enemies) {
    // The field a player holds when meeting this battle: its ally level and the three below, four each.
    const int level = BattleAllyLevel(enemy.level);
    double fieldIncome = 0;
    for (int l = std::max(1, level - 3); l <= level; ++l) fieldIncome += 4 * c.Ally(l).income;
    EXPECT_GE(enemy.reward, 30 * fieldIncome * 0.99) << "battle " << enemy.level;
  }
  // The first consolation (the prices of a new game) is smaller than the first win.
  const auto* v = GameValuesNew::values;
  const float consolation =
      LoseReward::ConsolationReward(v->nextSpeedPrice, v->nextMonsterPrice, v->nextIncomePrice);
  EXPECT_LT(consolation, c.enemies.front().reward);
}

}  // namespace

namespace {

// The lose screen's two choices: the consolation for a video, then the playground; or the
// playground at once, with nothing paid.
class LoseChoice : public BattleBalance, public ::testing::WithParamInterface<bool> {};

TEST_P(LoseChoice, ConsolationForAVideoOrStraightBackBothLeadToTheField) {
  {
    const bool takeVideo = GetParam();
    ASSERT_EQ(Fight(3, 1, false), Outcome::Lost);
    Step(64 * 2);  // the panel shows 1.5 s after the loss
    ASSERT_TRUE(Shown("LoseRewardPanel"));
    auto* v = GameValuesNew::values;
    const float consolation =
        LoseReward::ConsolationReward(v->nextSpeedPrice, v->nextMonsterPrice, v->nextIncomePrice);
    const double before = v->gold;
    ASSERT_TRUE(Click(takeVideo ? "LoseRewardButton" : "LoseCollect"));
    Step(64 * 8);  // the video plays and pays; the coins fly
    EXPECT_FALSE(Shown("BattleUI"));
    EXPECT_TRUE(Shown("PlaygroundScreen") || !world->FindAnyState("PlaygroundScreen"));
    // The field's income ticks on meanwhile: a few level-1 fighters for 8 s.
    const double paid = v->gold - before, income = 16 * 22.0 * 8;
    if (takeVideo) {
      EXPECT_GE(paid, consolation);
      EXPECT_LT(paid, consolation + income);
    } else {
      EXPECT_LT(paid, income);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TakeVideo, LoseChoice, ::testing::Bool());

}  // namespace
