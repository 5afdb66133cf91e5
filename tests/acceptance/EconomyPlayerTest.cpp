// A short run of the scripted player that scripts/economy-plot.sh runs for two hours: the battles it
// fights twice (without a tap, then at 7 taps a second) are lost and won as the tables mean them to
// be, and each win pays its seconds of the field's income.
#include <gtest/gtest.h>

#include "economy/EconomyPlayer.h"

namespace {

TEST(EconomyPlayer, BattlesFromTheThirdAreLostWithoutTapsAndWonWithThem) {
  economy::Options options;
  options.minutes = 16;
  options.firstBattle = 60;
  options.battleEvery = 100;
  const economy::Session s = economy::Play(options, true);
  EXPECT_EQ(s.stuck, 0);
  ASSERT_GE(s.battles.size(), 6u);
  for (const economy::BattleRow& b : s.battles) {
    SCOPED_TRACE("battle " + std::to_string(b.battle) + " at level " + std::to_string(b.allyLevel));
    if (b.battle <= 2) {
      EXPECT_EQ(b.withoutTaps, "won");  // the first two teach
    } else {
      EXPECT_EQ(b.withoutTaps, "lost");
      EXPECT_EQ(b.withTaps, "won");
    }
    // (The seconds are taken against the income when the panel shows, 1.5 s after the amount was fixed.)
    EXPECT_GE(b.rewardSeconds, 44);
    EXPECT_LE(b.rewardSeconds, 91);
  }
  // The opponents kept up with a fighter many levels above the first battles'.
  EXPECT_GE(s.battles.back().allyLevel, 15);
  EXPECT_GT(s.firstAffordable, 0);
  EXPECT_LE(s.firstAffordable, 90);
}

}  // namespace
