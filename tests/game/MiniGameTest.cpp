#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MiniGameButtonNew.h"
#include "MonsterNew.h"
#include "ScreenOwner.h"
#include "SpeedBagNew.h"
#include "UiManagerMainNew.h"
#include "game/FortuneWheelFixture.h"
#include "scene/SceneObject.h"
#include "store/Store.h"
#include "ui/UiGraphic.h"

namespace {

class MiniGameTest : public test::WheelWorldFixture {
 protected:
  std::string ButtonText() { return world->Find("MiniGameButton")->Child(0)->Get<eng::UiText>()->text; }
};

TEST_F(MiniGameTest, CountdownSurvivesRestartAndUnlocksAtZero) {
  EXPECT_FLOAT_EQ(Values().timeToMiniGame, 600.f - 1.f / 64.f);  // counting since the first frame
  Values().timeToMiniGame = 100.f;
  Relaunch();  // saved on quit
  EXPECT_NEAR(Values().timeToMiniGame, 100.f, 0.1f);
  EXPECT_EQ(ButtonText(), "MINI-GAME\n01:40");
  EXPECT_FALSE(Store().HasKey("unlock1"));
  Click("MiniGameButton");  // still locked: nothing opens
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);

  Values().timeToMiniGame = 0.5f;
  RunUntil(world->GetTime().realTime + 0.45f);
  EXPECT_EQ(Store().GetInt("unlock1"), 0);
  RunUntil(world->GetTime().realTime + 0.1f);
  EXPECT_EQ(Store().GetInt("unlock1"), 1);
  EXPECT_EQ(ButtonText(), "MINI-GAME\nPLAY!");
  // Killed before any save of the record: the unlock is already in the store.
  Relaunch(false);
  EXPECT_TRUE(UiManagerMainNew::instance->IsUnlocked(1));
  EXPECT_EQ(ButtonText(), "MINI-GAME\nPLAY!");
  Click("MiniGameButton");
  EXPECT_NE(world->Find("MiniGamePanel"), nullptr);
  EXPECT_FALSE(Values().draggable);
  Click("MiniGameCloseButton");
  Click("SpeedBagLeaveButton");
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);
  EXPECT_TRUE(Values().draggable);
}

TEST(MiniGameCountdown, ReadsWholeSecondsRoundedUp) {
  struct Case {
    float seconds;
    const char* text;
  } cases[] = {{600.f, "10:00"},
               {599.01f, "10:00"},
               {61.f, "01:01"},
               {0.2f, "00:01"},
               {0.f, "00:00"},
               {-0.01f, "00:00"},
               // Beyond an int's seconds: the largest int, not undefined behaviour.
               {3e38f, "35791394:07"},
               {std::numeric_limits<float>::infinity(), "35791394:07"},
               {std::numeric_limits<float>::quiet_NaN(), "00:00"}};
  for (const Case& c : cases) EXPECT_EQ(MiniGameButtonNew::Countdown(c.seconds), c.text) << c.seconds;
}

}  // namespace

namespace {

TEST(SpeedBagScoring, TapsAreJudgedByTheirDistanceToTheBeat) {
  struct Case {
    float offset;
    int points;
  } cases[] = {{0.f, 3},    {0.08f, 3}, {-0.08f, 3}, {0.081f, 1},  {-0.18f, 1},
               {0.181f, 0}, {-0.3f, 0}, {NAN, 0},    {INFINITY, 0}};
  for (const Case& c : cases) EXPECT_EQ(SpeedBagNew::Judge(c.offset), c.points) << c.offset;
}

TEST(SpeedBagScoring, PaymentFollowsTheFieldsIncomeWithAFloor) {
  EXPECT_EQ(SpeedBagNew::Payment(0, 1000.0), 0.0);
  EXPECT_EQ(SpeedBagNew::Payment(-5, 1000.0), 0.0);
  EXPECT_EQ(SpeedBagNew::Payment(10, 1000.0), 10 * 1000.0 * SpeedBagNew::kSecondsPerPoint);
  EXPECT_EQ(SpeedBagNew::Payment(10, 0.0), 10 * SpeedBagNew::kMinimumGoldPerPoint);  // an empty field
  EXPECT_EQ(SpeedBagNew::Payment(10, NAN), 10 * SpeedBagNew::kMinimumGoldPerPoint);
  EXPECT_TRUE(std::isfinite(SpeedBagNew::Payment(100, 1e308)));
}

class SpeedBagRound : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    Values().timeToMiniGame = 0.f;
    Step(2);
    Click("MiniGameButton");
    game = world->Find("MiniGamePanel")->Get<SpeedBagNew>();
    ASSERT_NE(game, nullptr);
  }
  // Steps to `t` seconds of round time (the world steps 1/64 s, beats fall every 0.6 s).
  void RunTo(float t) {
    while (game->GetPhase() != SpeedBagNew::Phase::Result && game->RoundTime() + 1.f / 128.f < t) Step(1);
  }
  // A press and release on the bag, as a finger does.
  void TapBag() {
    const eng::ClickPoint at = eng::ClickByName(*world, "SpeedBagTapArea");
    ASSERT_TRUE(at) << at.error;
    world->GetInput().FeedPress(*at.centre);
    Step(1);
    world->GetInput().FeedRelease();
    Step(1);
  }
  SpeedBagNew* game = nullptr;
};

TEST_F(SpeedBagRound, ScoresTapsInRhythmAndPaysOnceAtTheEnd) {
  EXPECT_EQ(game->GetPhase(), SpeedBagNew::Phase::Ready);
  TapBag();  // before the round: nothing
  EXPECT_EQ(game->Score(), 0);
  // Ten taps on the beat: 3 each, and the tenth in a row adds the streak bonus.
  for (int beat = 1; beat <= 10; ++beat) {
    RunTo(static_cast<float>(beat) * SpeedBagNew::kBeatSeconds - 1.f / 128.f);
    TapBag();
  }
  EXPECT_EQ(game->Score(), 10 * 3 + SpeedBagNew::kStreakBonus);
  EXPECT_EQ(game->Streak(), 10);
  TapBag();  // a second tap on the same beat: nothing, and the run of hits ends
  EXPECT_EQ(game->Score(), 35);
  EXPECT_EQ(game->Streak(), 0);
  RunTo(11 * SpeedBagNew::kBeatSeconds + 0.12f);  // late, but near: 1
  TapBag();
  EXPECT_EQ(game->Score(), 36);
  RunTo(13 * SpeedBagNew::kBeatSeconds + 0.3f);  // between beats: nothing
  TapBag();
  EXPECT_EQ(game->Score(), 36);

  const double before = Values().gold;
  RunTo(SpeedBagNew::kRoundSeconds + 0.1f);
  ASSERT_EQ(game->GetPhase(), SpeedBagNew::Phase::Result);
  double income = 0;  // the field's, as the round ended
  for (auto* obj : world->FindAllWithTag("Monster")) income += obj->Get<MonsterNew>()->income;
  EXPECT_EQ(game->Paid(), SpeedBagNew::Payment(36, income));
  EXPECT_TRUE(world->Find("SpeedBagResult")->ActiveInHierarchy());
  // The mini-game locks again and its countdown starts over.
  EXPECT_FALSE(UiManagerMainNew::instance->IsUnlocked(1));
  EXPECT_NEAR(Values().timeToMiniGame, SpeedBagNew::kNextCountdown, 0.1f);

  Click("SpeedBagCollect");
  Step(64 * 3);  // the coins fly in; the field's own income goes on meanwhile
  const double paid = Values().gold - before;
  EXPECT_GE(paid, game->Paid());
  EXPECT_LT(paid, game->Paid() * 1.2);  // 72 s of income paid, a few seconds of it earned
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);
  EXPECT_TRUE(Values().draggable);
  EXPECT_EQ(ButtonText().rfind("MINI-GAME\n09:5", 0), 0u) << ButtonText();

  // Paid once: neither a reload nor the locked button offers the round again.
  const double paidOnce = game->Paid();
  game = nullptr;  // ends with the world
  Relaunch();
  EXPECT_GE(Values().gold, before + paidOnce * 0.999);
  Click("MiniGameButton");
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);
}

// A long run of hits: the bonus comes on every tenth hit in a row, not on the hits after one.
TEST_F(SpeedBagRound, StreakBonusOnlyOnEveryTenthHitOfAlongRun) {
  for (int beat = 1; beat <= 25; ++beat) {
    RunTo(static_cast<float>(beat) * SpeedBagNew::kBeatSeconds - 1.f / 128.f);
    TapBag();
    ASSERT_EQ(game->Streak(), beat);
    EXPECT_EQ(game->Score(), 3 * beat + (beat / 10) * SpeedBagNew::kStreakBonus) << "after hit " << beat;
  }
}

// The X mid-round asks first and the round waits; leaving pays the score so far and uses the round,
// so a bad round is no free retry. The back key asks too, and answers the question with PLAY ON.
TEST_F(SpeedBagRound, LeavingMidRoundAsksFirstThenPaysTheScoreAndUsesTheRound) {
  RunTo(SpeedBagNew::kBeatSeconds - 1.f / 128.f);
  TapBag();
  EXPECT_EQ(game->Score(), 3);
  Click("MiniGameCloseButton");
  ASSERT_TRUE(game->Asking());
  EXPECT_TRUE(world->Find("SpeedBagLeaveQuestion")->ActiveInHierarchy());
  EXPECT_EQ(world->Find("SpeedBagLeaveQuestion")->Get<eng::UiText>()->text, "Leave the round?");
  const float waiting = game->RoundTime();
  Step(64 * 20);  // longer than a round: it waits
  EXPECT_EQ(game->RoundTime(), waiting);
  EXPECT_EQ(game->GetPhase(), SpeedBagNew::Phase::Playing);
  game->Tap();  // the bag takes no taps meanwhile
  EXPECT_EQ(game->Score(), 3);
  Click("SpeedBagPlayOnButton");
  EXPECT_FALSE(game->Asking());
  Step(4);
  EXPECT_GT(game->RoundTime(), waiting);
  ScreenOwner* screens = ScreenOwner::In(*world);
  ASSERT_NE(screens, nullptr);
  EXPECT_TRUE(screens->Back());
  EXPECT_TRUE(game->Asking());
  EXPECT_TRUE(screens->Back());
  EXPECT_FALSE(game->Asking());
  EXPECT_NE(world->Find("MiniGamePanel"), nullptr);

  const double before = Values().gold;
  Click("MiniGameCloseButton");
  double income = 0;
  for (auto* obj : world->FindAllWithTag("Monster")) income += obj->Get<MonsterNew>()->income;
  Click("SpeedBagLeaveButton");
  EXPECT_EQ(game->Paid(), SpeedBagNew::Payment(3, income));
  EXPECT_GE(Values().gold - before, game->Paid());
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);
  EXPECT_FALSE(UiManagerMainNew::instance->IsUnlocked(1));
  EXPECT_NEAR(Values().timeToMiniGame, SpeedBagNew::kNextCountdown, 0.1f);
  Click("MiniGameButton");  // locked: no second round
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);
}

TEST_F(SpeedBagRound, AfterTheRoundTheXClosesWithoutAsking) {
  RunTo(SpeedBagNew::kRoundSeconds + 0.1f);
  ASSERT_EQ(game->GetPhase(), SpeedBagNew::Phase::Result);
  Click("MiniGameCloseButton");
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);
}

}  // namespace
