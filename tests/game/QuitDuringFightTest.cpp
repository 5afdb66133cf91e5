// The quit question over a fight holds the fight still and lets it go on when it closes.
#include <gtest/gtest.h>

#include "BattleFieldNew.h"
#include "QuitScreenNew.h"
#include "UpgradesFixture.h"

namespace {

class QuitDuringFight : public test::UpgradesFixture {
 protected:
  void StartFight() {
    Click("BattleButton");
    Step(2);
    Click("AttackButton");
    RunFor(5.f);  // past the countdown: the fighters trade blows
    bf = BattleFieldNew::instance;
    ASSERT_NE(bf, nullptr);
    ASSERT_GT(bf->enemyHp, 0.f);
    quit = world->Find("QuitScreen")->Get<QuitScreenNew>();
  }
  void Back() {
    world->GetInput().FeedBack();
    Step();
  }
  BattleFieldNew* bf = nullptr;
  QuitScreenNew* quit = nullptr;
};

TEST_F(QuitDuringFight, HoldsTheFightUntilClosedByBackOrPlay) {
  StartFight();
  for (const char* closeBy : {"back", "play"}) {
    bf->SetFill(0.9f);
    Back();
    ASSERT_TRUE(quit->IsOpen()) << closeBy;
    const float enemyHp = bf->enemyHp, allyHp = bf->allyHp, fill = bf->Fill();
    RunFor(20.f);  // longer than any fight lasts
    EXPECT_EQ(bf->enemyHp, enemyHp) << closeBy;
    EXPECT_EQ(bf->allyHp, allyHp) << closeBy;
    EXPECT_EQ(bf->Fill(), fill) << closeBy << ": the gauge does not drain either";
    EXPECT_FALSE(bf->finish) << closeBy;
    if (std::string(closeBy) == "back")
      Back();
    else
      Click("QuitCancelButton");
    EXPECT_FALSE(quit->IsOpen());
    EXPECT_EQ(world->GetTime().timeScale, 1.f) << closeBy;
    RunFor(1.f);
    EXPECT_LT(bf->enemyHp + bf->allyHp, enemyHp + allyHp) << closeBy << ": the fight goes on";
  }
  // The fight ends in its own time once the question is gone.
  RunFor(60.f);
  EXPECT_TRUE(bf->finish);
}

TEST_F(QuitDuringFight, QuittingFromAHeldFightStillQuits) {
  StartFight();
  Back();
  ASSERT_TRUE(quit->HoldsFight());
  Click("QuitButton");
  RunFor(1.f);
  EXPECT_TRUE(world->QuitRequested());
}

// On the playground (no fight) the question holds nothing: income and arrivals go on under it.
TEST_F(QuitDuringFight, OutsideAFightTimeRunsOn) {
  quit = world->Find("QuitScreen")->Get<QuitScreenNew>();
  Back();
  ASSERT_TRUE(quit->IsOpen());
  EXPECT_FALSE(quit->HoldsFight());
  EXPECT_EQ(world->GetTime().timeScale, 1.f);
}

}  // namespace
