/*
 * Plays battles in a simulated world and checks what the screens, counters, observers and log hold
 * afterwards. A test opens a battle, hands a GameActionNew to an object or presses a button, moves
 * the clock with RunFor, then reads the state back. Since an action is handed to a single object,
 * the test sees that object's own reaction and whatever it passes on. The second fixture installs
 * a local ad network before the battle world is built, so that tripled wins, consolations and
 * interstitials can be followed until the video ends.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "AdModule/Scripts/Ads/AdsManager.h"
#include "AllyMovementNew.h"
#include "BattleFixture.h"
#include "Classes/FighterTables.h"
#include "EnemyMovementNew.h"
#include "RotateBattleCamNew.h"
#include "Scenes/AdsScene.h"
#include "WinScreenNew.h"
#include "ads/LocalAdNetwork.h"

namespace {

class BattleFlow : public test::BattleWorld {
 protected:
  eng::UiText& Countdown() { return *atk->countdownText; }
  // Reaches this one observer through its IObserverNew base; any other object that should react
  // needs its own call, or must hear it from this one.
  void Announce(IObserverNew* o, GameActionNew a) { o->OnNotify(a); }
};

TEST_F(BattleFlow, CountdownThenBeginThenAttackEveryHalfSecond) {
  OpenBattle();
  test::EventLog log;
  atk->AddObserver(&log);
  atk->OnClick();
  EXPECT_EQ(Countdown().text, "3");
  EXPECT_TRUE(atk->TapTapButton->ActiveSelf());
  EXPECT_FALSE(cancel->Shown());
  RunFor(1.f);
  EXPECT_EQ(Countdown().text, "2");
  RunFor(1.f);
  EXPECT_EQ(Countdown().text, "1");
  atk->OnClick();  // a second press during the countdown changes nothing
  RunFor(1.f);
  EXPECT_EQ(Countdown().text, "Fight!");
  EXPECT_EQ(log.Count(GameActionNew::Begin), 1);
  EXPECT_EQ(log.Count(GameActionNew::Attack), 0);
  // This is 3.85 s after the press: "Fight!" has gone and the first attack is out. Attacks follow
  // half a second apart, so one more second adds two and the count reads 3.
  RunFor(0.85f);
  EXPECT_EQ(Countdown().text, "");
  EXPECT_EQ(log.Count(GameActionNew::Attack), 1);
  RunFor(1.f);
  EXPECT_EQ(log.Count(GameActionNew::Attack), 3);
  EXPECT_TRUE(atk->isFighting);
  // The log lives on this test's stack while the button belongs to the world, so it has to be
  // taken off the list before the function returns.
  atk->RemoveObserver(&log);
}

TEST_F(BattleFlow, AttackLoopStopsWithinHalfASecondOfTheEnd) {
  for (GameActionNew end :
       {GameActionNew::WinBattle, GameActionNew::LoseBattle, GameActionNew::BattleCancel}) {
    OpenBattle();
    atk->OnClick();
    // Four seconds run past the three-second countdown, so the attack loop is going when the end
    // is announced.
    RunFor(4.f);
    ASSERT_TRUE(atk->isFighting);
    test::EventLog log;
    // Added only now, so the log misses the attacks made during the four seconds and counts just
    // those that come out after the end.
    atk->AddObserver(&log);
    Announce(atk, end);
    RunFor(0.5f);
    EXPECT_FALSE(atk->isFighting) << GameActionName(end);
    // One attack may still come out in the half second after the end; a second would mean that the
    // loop went on.
    EXPECT_LE(log.Count(GameActionNew::Attack), 1) << GameActionName(end);
    atk->RemoveObserver(&log);
    Announce(atk, GameActionNew::Battle);  // the next battle restores the button
    EXPECT_TRUE(atk->Object().Get<eng::UiImage>()->Enabled());
    EXPECT_TRUE(atk->Object().Child(0)->ActiveSelf());
    EXPECT_EQ(atk->text->text, "Attack!");
  }
}

TEST_F(BattleFlow, FightersWalkOnlyAfterBeginAndStopWithinOneUnit) {
  OpenBattle();
  eng::SceneObject* ally = bf->Model(0);
  eng::SceneObject* enemy = bf->Model(1);
  const float start = glm::distance(ally->Position(), enemy->Position());
  RunFor(1.f);
  // Exact equality is right here: before Begin neither fighter has moved, so no rounding can creep
  // in.
  EXPECT_EQ(glm::distance(ally->Position(), enemy->Position()), start);
  Announce(ally->Get<AllyMovementNew>(), GameActionNew::Begin);
  Announce(enemy->Get<EnemyMovementNew>(), GameActionNew::Begin);
  RunFor(1.f);
  // Both fighters walk, and together they close 0.8 units in the first second. The tolerance of
  // 0.02 leaves room for where the frames fall.
  EXPECT_NEAR(glm::distance(ally->Position(), enemy->Position()), start - 0.8f, 0.02f);
  RunFor(5.f);
  const float d = glm::distance(ally->Position(), enemy->Position());
  // The upper bound proves that they come within reach, the lower one that they halt there instead
  // of walking on into each other.
  EXPECT_LE(d, 1.f);
  EXPECT_GT(d, 0.9f);
  EXPECT_TRUE(ally->Get<AllyMovementNew>()->stop);
}

TEST_F(BattleFlow, StrikeEventsDealDamageAndSpawnHitEffects) {
  OpenBattle();
  auto* ally = bf->Model(0)->Get<AllyMovementNew>();
  bf->ally.atk = 8;
  const float hp = bf->enemyHp;
  ally->OnAnimationEvent("AllyKick");
  // With atk at 8 one kick takes 2 hit points. The hit point test below relies on the same figure.
  EXPECT_EQ(bf->enemyHp, hp - 2);
  ally->OnAnimationEvent("Attack");
  EXPECT_EQ(CountNamed("vfx_AllyHit"), 2);
}

TEST_F(BattleFlow, HitPointTextsAndBars) {
  // Current hit points are cut off at 0 and rounded down, so 12.9 shows as 12, while the maximum
  // keeps its fraction, as in 12.5.
  EXPECT_EQ(HPNew::HpText(-3.5f, 40), "0/40");
  EXPECT_EQ(HPNew::HpText(12.9f, 40), "12/40");
  EXPECT_EQ(HPNew::HpText(7, 12.5f), "7/12.5");
  // The starting hit points keep seven digits before they turn to an exponent.
  EXPECT_EQ(HPNew::HpText(4520000, 4520000), "4520000/4520000");
  EXPECT_EQ(HPNew::HpText(45200000, 45200000), "45200000/4.52E+07");
  EXPECT_EQ(HPNew::HpText(1234567, 1234567.f), "1234567/1234567");
  OpenBattle();
  auto* hp = world->FindAnyState("HP")->Get<HPNew>();
  bf->maxEnemy = 100;
  bf->enemyHp = 88;
  bf->ally.atk = 8;
  bf->AllyKick();  // Combat: the enemy bar heads for the new fill
  // The kick takes 88 down to 86 of 100, so the bar heads for 0.86.
  const float target = hp->newEnemyFillAmount;
  // The limit of 10 frames ends the loop even if the bar never gets down to its target.
  int frames = 0;
  while (hp->enemyHp->FillAmount() > target && frames < 10) Step(), ++frames;
  EXPECT_EQ(frames, 3);  // 1 -> 0.95 -> 0.90 -> 0.85, at or below the target 0.86
  EXPECT_EQ(hp->allyName->text, "You");
  EXPECT_EQ(hp->enemyName->text, bf->enemy.name);
  Announce(hp, GameActionNew::BattleCancel);
  // No frame is stepped after the cancel, so the bar must jump back to full at once rather than
  // glide.
  EXPECT_EQ(hp->enemyHp->FillAmount(), 1.f);
}

TEST_F(BattleFlow, WinScreenPaysAndStartsTheNextBattle) {
  OpenBattle();
  values->gold = 0;
  bf->winStreak = 1;
  // Worked out before the win, because collecting the coins sets up the next enemy and
  // bf->enemy.reward would then be another fighter's.
  const double reward = WinReward(bf->enemy.reward, FieldIncomePerSecond(*world), 1);
  Announce(win, GameActionNew::WinBattle);
  // The panel must still be hidden at 1.4 s and be up by 1.6 s after the win.
  RunFor(1.4f);
  EXPECT_FALSE(win->Object().Child(0)->ActiveSelf());
  RunFor(0.2f);
  EXPECT_TRUE(win->Object().Child(0)->ActiveSelf());
  EXPECT_EQ(win->coinText->text, GameValuesNew::FormatNumber(reward));
  win->GetCoin();
  EXPECT_EQ(values->gold, reward);
  EXPECT_EQ(values->currentBattle, 2);
  EXPECT_EQ(bf->enemy, collection->EnemyOfBattle(2)) << "the Battle event set up the next enemy";
  EXPECT_FALSE(win->Object().Child(0)->ActiveSelf());
  EXPECT_EQ(bf->adsPressed, 1);
  win->GetCoin();  // collected already
  EXPECT_EQ(values->gold, reward);
  EXPECT_FALSE(world->GetLog().Contains("Show Inter Ad")) << "never after battle 2";
}

TEST_F(BattleFlow, LastBattleIsFoughtAgain) {
  // Winning the last battle must leave the number where it is, so that the same enemy is set up
  // again instead of one past the end.
  values->currentBattle = kLastBattle;
  OpenBattle();
  Announce(win, GameActionNew::WinBattle);
  win->GetCoin();
  EXPECT_EQ(values->currentBattle, kLastBattle);
  EXPECT_EQ(bf->enemy, collection->EnemyOfBattle(kLastBattle));
}

TEST_F(BattleFlow, LoseScreenOffersTheConsolationAndGoesBack) {
  // 50 is a fifth of the largest of the three prices: 250 / 5.
  EXPECT_EQ(LoseReward::ConsolationReward(100, 250, 90), 50.f);
  OpenBattle();
  // The prices go in before the loss is announced, because the reward shown on the panel comes
  // from them.
  values->nextSpeedPrice = 100;
  values->nextMonsterPrice = 250;
  values->nextIncomePrice = 90;
  test::EventLog log;
  lose->AddObserver(&log);
  bf->winStreak = 0;
  values->interDelay = 60;
  Announce(lose, GameActionNew::LoseBattle);
  RunFor(1.6f);
  EXPECT_TRUE(lose->Object().Child(0)->ActiveSelf());
  auto* reward = lose->loseReward;
  EXPECT_EQ(reward->reward, 50.f);
  EXPECT_EQ(reward->rewardText->text, "50");
  lose->GetCoin();
  EXPECT_EQ(log.Count(GameActionNew::EndBattle), 1);
  EXPECT_FALSE(ui->ActiveSelf());
  EXPECT_FALSE(world->GetLog().Contains("Show Inter Ad")) << "the streak was reset by the loss";
  lose->RemoveObserver(&log);
}

TEST_F(BattleFlow, CancelLeavesTheBattleWithoutAFight) {
  OpenBattle();
  EXPECT_TRUE(cancel->Shown());
  test::EventLog log;
  // The log listens to the lose screen, not to the cancel button: a cancelled battle also sends
  // its EndBattle from there.
  lose->AddObserver(&log);
  cancel->OnClick();
  EXPECT_EQ(log.Count(GameActionNew::EndBattle), 1);
  EXPECT_FALSE(ui->ActiveSelf());
  EXPECT_EQ(bf->winStreak, 0);
  lose->RemoveObserver(&log);
  // The next battle starts clean: the cancel flag does not stop its attack loop.
  OpenBattle();
  atk->OnClick();
  RunFor(4.2f);
  EXPECT_TRUE(atk->isFighting);
}

TEST_F(BattleFlow, CameraTurnsOnlyBeyondFiveAndKeepsItsLimits) {
  auto* cam = world->FindAnyState("BattleCamRig")->Get<RotateBattleCamNew>();
  const glm::quat start = cam->Object().Rotation();
  // A quaternion and its negative stand for the same rotation, so the sign of the dot product is
  // dropped before it is compared with 1.
  auto same = [&](glm::quat q) { return std::abs(glm::dot(q, start)) > 0.99999f; };
  // A move of exactly 5 on either axis still counts as no turn.
  cam->Turn({5.f, -5.f}, 0.1f);
  EXPECT_TRUE(same(cam->Object().Rotation()));
  // 6 units x 0.5 s x 7 degrees gives the 21, which takes the yaw from -180 to -159.
  cam->Turn({6.f, 0.f}, 0.5f);  // 21 degrees about up
  EXPECT_NEAR(cam->Object().EulerAngles().y, -180.f + 21.f, 1e-2f);
  // The z angle stops at 50, so 60 is cut to 50 and 30 is kept, while 240 goes back to 0.
  struct Case {
    float z, expected;
  } cases[] = {{240.f, 0.f}, {60.f, 50.f}, {30.f, 30.f}};
  for (auto c : cases) {
    cam->Object().SetEulerAngles({0.f, 180.f, c.z});
    // A turn of nothing in no time still applies the limits to the angles just set.
    cam->Turn({0.f, 0.f}, 0.f);
    float z = cam->Object().EulerAngles().z;
    // Angles may read back as negative, while the table counts from 0 to 360.
    if (z < 0) z += 360.f;
    EXPECT_NEAR(z, c.expected, 1e-2f) << "z " << c.z;
  }
  cam->Object().SetEulerAngles({0.f, 100.f, 0.f});
  cam->Turn({0.f, 0.f}, 0.f);
  // A yaw of 100 lies below the lower limit and is pulled up to 135.
  EXPECT_NEAR(cam->Object().EulerAngles().y, 135.f, 1e-2f);
  Announce(cam, GameActionNew::Battle);
  EXPECT_TRUE(same(cam->Object().Rotation()));
}

class BattleAds : public test::BattleWorld {
 protected:
  // The order matters: the network is in place before the ad objects are created, and both exist
  // before the battle world is set up. The last second outlasts the 0.1 s fill delay, so an ad is
  // ready when the test starts.
  void SetUp() override {
    eng::LocalAdNetwork::Options o;
    o.autoClose = true;
    o.fillDelay = 0.1f;
    net = eng::LocalAdNetwork::Install(*world, o);
    game::CreateAdObjects(*world);
    Step(2);
    BattleWorld::SetUp();
    RunFor(1.f);
  }
  std::shared_ptr<eng::LocalAdNetwork> net;
};

TEST_F(BattleAds, RewardedVideoTriplesTheWinAndPaysTheConsolationOnce) {
  ASSERT_TRUE(AdsManager::instance->CanShowRewardAd(0));
  OpenBattle();
  const double reward = collection->enemies[0].reward;
  static_cast<IObserverNew*>(win)->OnNotify(GameActionNew::WinBattle);
  RunFor(1.6f);
  win->GetX3Coin();
  EXPECT_TRUE(win->Pending()) << "paid only when the video ends";
  // Six seconds let the video play and close by itself; the payment comes only after that.
  RunFor(6.f);
  EXPECT_EQ(world->GetLog().Count("Reward " + GameValuesNew::FormatNumber(3 * reward) + " gold"), 1);
  EXPECT_EQ(values->currentBattle, 2);
  EXPECT_FALSE(win->Pending());

  // The dearest price is now 500, so the consolation is 500 / 5 = 100.
  values->nextSpeedPrice = 500;
  values->nextMonsterPrice = values->nextIncomePrice = 10;
  lose->loseReward->ShowLoseReward();
  lose->loseReward->GetReward();
  RunFor(6.f);
  EXPECT_EQ(world->GetLog().Count("Reward 100 gold"), 1);
  EXPECT_FALSE(lose->loseReward->canvas->ActiveSelf());
  lose->loseReward->GetReward();  // no second payment for one offer
  RunFor(6.f);
  EXPECT_EQ(world->GetLog().Count("Reward 100 gold"), 1);
}

TEST_F(BattleAds, InterstitialAfterBattleThreeOnceTheDelayIsDue) {
  OpenBattle();
  // Winning battle 2 shows no ad even with 60 on the delay, which rules out the delay as the
  // reason.
  values->currentBattle = 2;
  values->interDelay = 60;
  static_cast<IObserverNew*>(win)->OnNotify(GameActionNew::WinBattle);
  win->GetCoin();
  EXPECT_FALSE(world->GetLog().Contains("Show Inter Ad")) << "never after battle 2";
  EXPECT_EQ(values->currentBattle, 3);
  // 29 is just short and 30 is just enough. The log is searched from its start, so the checks for
  // no ad have to come before the one win that shows it.
  values->interDelay = 29;
  static_cast<IObserverNew*>(win)->OnNotify(GameActionNew::WinBattle);
  win->GetCoin();
  EXPECT_FALSE(world->GetLog().Contains("Show Inter Ad"));
  values->interDelay = 30;
  static_cast<IObserverNew*>(win)->OnNotify(GameActionNew::WinBattle);
  win->GetCoin();
  EXPECT_TRUE(world->GetLog().Contains("Show Inter Ad"));
  EXPECT_EQ(values->interDelay, 0.f);
}

}  // namespace
