/*
 * Drives the level-up screen: a test writes experience into the game values, steps the world so
 * that the bar notices, clicks a collect button, then reads back gold, level and the next
 * threshold. Gold is compared exactly, so the field is emptied first to keep its income out of the
 * sum.
 */
#include <gtest/gtest.h>

#include "GameValuesNew.h"
#include "LevelUpNew.h"
#include "NewRewardNew.h"
#include "UpgradesFixture.h"

namespace {

class LevelUp : public test::UpgradesFixture {
 protected:
  LevelUpNew& Bar() { return On<LevelUpNew>("LevelBar"); }
  // Stops the income loop paying meanwhile: an empty field.
  void EmptyField() { SetField(std::vector<int>(16, 0)); }
};

TEST_F(LevelUp, AFullBarShowsTheScreenAndCollectingPaysAndCarriesTheSurplus) {
  EmptyField();
  GameValuesNew& v = Values();
  v.gold = 0;
  // Level 1 needs 500, so 620 leaves 120 over. The reward is 500 times 0.3f widened to double,
  // which is 150.00000596046448 rather than 150.
  v.currentEXP = 620;
  Step(1);
  ASSERT_TRUE(Bar().IsShown());
  EXPECT_FALSE(v.draggable);  // the screen is modal
  EXPECT_EQ(Bar().rewardText->text, GameValuesNew::FormatNumber(150.00000596046448));
  Click("LevelUpCollect");
  EXPECT_FALSE(Bar().IsShown());
  EXPECT_TRUE(v.draggable);
  EXPECT_EQ(v.gold, 150.00000596046448);
  EXPECT_EQ(v.level, 2);
  EXPECT_EQ(v.currentEXP, 120);
  EXPECT_EQ(v.nextEXP, 2500);
  EXPECT_EQ(v.reward, 2500 * static_cast<double>(0.3f));
  // The gold was credited above with the coins still in flight, so the payment does not wait for
  // them to land.
  EXPECT_EQ(NewRewardNew::instance->CoinsInFlight(), NewRewardNew::kCoins);
  RunFor(1.5f);
  EXPECT_EQ(NewRewardNew::instance->CoinsInFlight(), 0);
  EXPECT_EQ(world->Find("Coins")->ChildCount(), 0);
}

TEST_F(LevelUp, TwoLevelsAtOnceAreEachPaid) {
  EmptyField();
  GameValuesNew& v = Values();
  v.gold = 0;
  // 3010 gives 500 for the first level and 2500 for the second, which leaves 10.
  v.currentEXP = 500 + 2500 + 10;
  Step(1);
  Click("LevelUpCollect");
  EXPECT_EQ(v.level, 2);
  Step(1);
  ASSERT_TRUE(Bar().IsShown());  // the next level is offered at once
  Click("LevelUpCollect");
  EXPECT_EQ(v.level, 3);
  EXPECT_EQ(v.gold, 500 * static_cast<double>(0.3f) + 2500 * static_cast<double>(0.3f));
  EXPECT_EQ(v.currentEXP, 10);
  Step(1);
  EXPECT_FALSE(Bar().IsShown());
  EXPECT_FALSE(Bar().Collect());  // nothing pending pays nothing
  EXPECT_EQ(v.level, 3);
}

TEST_F(LevelUp, TripleForAVideo) {
  EmptyField();
  GameValuesNew& v = Values();
  v.gold = 0;
  // Exactly the threshold is enough to fill the bar.
  v.currentEXP = 500;
  Step(1);
  Click("LevelUpCollectX3");
  EXPECT_EQ(v.level, 1);  // the video plays first
  WatchVideo();
  EXPECT_EQ(v.level, 2);
  EXPECT_EQ(v.gold, 3 * 500 * static_cast<double>(0.3f));
  EXPECT_EQ(v.currentEXP, 0);
}

TEST_F(LevelUp, WaitsWhileThePlaygroundIsNotShown) {
  EmptyField();
  GameValuesNew& v = Values();
  Bar().playgroundUI->SetActive(false);  // a battle runs
  // Enough for level 1, so only the hidden playground holds the screen back.
  v.currentEXP = 800;
  Step(3);
  EXPECT_FALSE(Bar().IsShown());
  Bar().playgroundUI->SetActive(true);
  Step(1);
  EXPECT_TRUE(Bar().IsShown());
}

}  // namespace
