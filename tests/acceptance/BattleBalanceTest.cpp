// Whole battles through the UI, with the real fight animations and clip events: every battle's opponent
// is made for the player's strongest fighter, so from the third battle on a player who only watches
// loses and one who taps 6 to 8 times a second wins, at any level; a win pays more than the consolation.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "BattleFieldNew.h"
#include "BattleSceneFixture.h"
#include "Classes/FighterTables.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "LoseReward.h"
#include "MonsterCollectionsNew.h"
#include "Scenes/BattleScene.h"
#include "Scenes/Scenes.h"
#include "WinScreenNew.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"

namespace {

enum class Outcome { Won, Lost, None };

class BattleBalance : public test::BattleSceneFixture {
 protected:
  // Battle `battle` fought by a strongest fighter of `allyLevel`, tapping `tapsPerSecond` times a second.
  Outcome Fight(int battle, int allyLevel, int tapsPerSecond) {
    MonsterCollectionsNew::instance->highestMonsterLevel = allyLevel;
    MonsterCollectionsNew::instance->SetStrongestMonster();
    GameValuesNew::values->currentBattle = battle;
    if (!Click("BattleButton")) return Outcome::None;
    Step(2);
    if (!Click("AttackButton")) return Outcome::None;
    double nextTap = 0;  // frames until the next tap, in 1/64 s
    for (int frame = 0; frame < 64 * 120;) {
      if (tapsPerSecond > 0 && nextTap <= 0 && Shown("TapTap")) {
        Click("TapTap");  // two frames
        frame += 2;
        nextTap += 64.0 / tapsPerSecond - 2;
      } else {
        Step();
        ++frame;
        nextTap -= 1;
      }
      if (Shown("WinPanel")) return Outcome::Won;
      if (Shown("LosePanel")) return Outcome::Lost;
    }
    return Outcome::None;
  }
};

struct Case {
  int battle;
  int allyLevel;
  int tapsPerSecond;
  Outcome expected;
};

class BattleOutcome : public BattleBalance, public ::testing::WithParamInterface<Case> {};

// Each tier of opponent at low, middle and top levels.
TEST_P(BattleOutcome, AgainstTheStrongestFighter) {
  const Case c = GetParam();
  EXPECT_EQ(Fight(c.battle, c.allyLevel, c.tapsPerSecond), c.expected)
      << "battle " << c.battle << " at level " << c.allyLevel << ", " << c.tapsPerSecond << " taps a second";
}

constexpr Outcome W = Outcome::Won, L = Outcome::Lost;
INSTANTIATE_TEST_SUITE_P(Tables, BattleOutcome,
                         ::testing::Values(
                             // The first two teach: won even without a tap, at any level.
                             Case{1, 1, 0, W}, Case{2, 1, 0, W}, Case{2, 25, 0, W},
                             // From the third on the gauge decides: the weakest tier of each ten ...
                             Case{3, 1, 0, L}, Case{3, 1, 6, W}, Case{13, 18, 0, L}, Case{13, 18, 6, W},
                             // ... the hardest regular tier ...
                             Case{9, 4, 0, L}, Case{9, 4, 6, W}, Case{29, 33, 0, L}, Case{29, 33, 6, W},
                             // ... and the bosses, at 6 and at 8 taps a second.
                             Case{10, 2, 0, L}, Case{10, 2, 6, W}, Case{40, 12, 6, W}, Case{40, 12, 8, W},
                             Case{90, 60, 0, L}, Case{90, 60, 6, W},
                             // Beyond the last fighter level the last one's opponents are met.
                             Case{17, 75, 0, L}, Case{17, 75, 7, W}));

// The opponent a battle meets: its tier by the battle's place in its ten, made for the strongest level.
TEST(EnemyEntries, FollowTheStrongestFighterAndRiseWithinEachTen) {
  const struct {
    int battle, allyLevel, tier;
  } cases[] = {{1, 1, 0},  {2, 9, 0},  {3, 1, 1},  {4, 7, 2},  {6, 7, 2},   {7, 7, 3},  {9, 7, 3},
               {10, 7, 4}, {11, 7, 1}, {13, 7, 1}, {14, 7, 2}, {20, 30, 4}, {21, 1, 1}, {999999, 40, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(EnemyTier(c.battle), c.tier) << c.battle;
    const int entry = EnemyEntry(c.battle, c.allyLevel);
    EXPECT_EQ(EnemyAllyLevel(entry), c.allyLevel) << c.battle;
    EXPECT_EQ(EnemyEntryTier(entry), c.tier) << c.battle;
  }
  EXPECT_EQ(EnemyEntry(5, 0), EnemyEntry(5, 1));
  EXPECT_EQ(EnemyEntry(5, 99), EnemyEntry(5, kAllyLevelCount));
  EXPECT_EQ(EnemyEntry(10, 40, 7), 7);  // a shorter table: its last entry
  // Power over the ally's rises with the tier.
  const FighterTables tables = GenerateFighterTables();
  for (int level : {1, 20, 40, kAllyLevelCount}) {
    const AllyNew& ally = tables.allies[static_cast<size_t>(level - 1)];
    double last = 0;
    for (int tier = 0; tier < kEnemyTierCount; ++tier) {
      const EnemyNew& e = tables.enemies[static_cast<size_t>((level - 1) * kEnemyTierCount + tier)];
      const double power = double(e.hp) * e.atk / (double(ally.hp) * ally.atk);
      EXPECT_GT(power, last) << "level " << level << " tier " << tier;
      last = power;
    }
  }
}

// A win pays seconds of the field's income, more the longer the run of wins, never under the table's
// reward; the consolation stays under a first win.
TEST(BattleRewards, AWinPaysSecondsOfIncomeGrowingWithTheStreak) {
  const struct {
    int streak;
    double seconds;
  } cases[] = {{0, 45}, {1, 45}, {2, 54}, {3, 63}, {5, 81}, {6, 90}, {50, 90}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(WinRewardSeconds(c.streak), c.seconds) << c.streak;
    EXPECT_DOUBLE_EQ(WinReward(10, 1000, c.streak), 1000 * c.seconds) << c.streak;
  }
  EXPECT_EQ(WinReward(12000, 100, 1), 12000);  // the table's reward is the least
  EXPECT_EQ(WinReward(12000, std::numeric_limits<double>::infinity(), 1), 12000);
  EXPECT_EQ(LoseReward::Consolation(11000.f, 12000), 6000.f);
  EXPECT_EQ(LoseReward::Consolation(50.f, 12000), 50.f);
  EXPECT_EQ(LoseReward::Consolation(50.f, 0), 50.f);  // no win to compare with
}

TEST_F(BattleBalance, TheWinScreenPaysWhatItShowsAndTheX3PaysThreeTimes) {
  ASSERT_EQ(Fight(1, 3, 0), Outcome::Won);
  auto* win = world->FindBehaviour<WinScreenNew>();
  ASSERT_NE(win, nullptr);
  const double income = FieldIncomePerSecond(*world);
  const double expected = WinReward(BattleFieldNew::instance->enemy.reward, income, 1);
  EXPECT_EQ(win->Amount(), expected);
  const double before = GameValuesNew::values->gold;
  win->GetCoin();
  EXPECT_NEAR(GameValuesNew::values->gold - before, expected, 1e-6);
  EXPECT_EQ(GameValuesNew::values->currentBattle, 2);
}

}  // namespace

namespace {

// The lose screen's two choices: the consolation for a video, then the playground; or the
// playground at once, with nothing paid.
class LoseChoice : public BattleBalance, public ::testing::WithParamInterface<bool> {};

TEST_P(LoseChoice, ConsolationForAVideoOrStraightBackBothLeadToTheField) {
  {
    const bool takeVideo = GetParam();
    ASSERT_EQ(Fight(3, 1, 0), Outcome::Lost);
    Step(64 * 2);  // the panel shows 1.5 s after the loss
    ASSERT_TRUE(Shown("LoseRewardPanel"));
    auto* v = GameValuesNew::values;
    const LoseReward* offer = world->FindBehaviour<LoseReward>();
    ASSERT_NE(offer, nullptr);
    const float consolation = offer->reward;
    // Less than a first win against the same opponent with the same field.
    EXPECT_GT(consolation, 0.f);
    EXPECT_LT(consolation,
              WinReward(BattleFieldNew::instance->enemy.reward, FieldIncomePerSecond(*world), 1));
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
