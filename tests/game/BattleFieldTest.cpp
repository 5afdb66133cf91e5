/*
 * Checks the arithmetic and the flow of a battle by opening it, writing straight into its public
 * fields and reading them back. Blows, taps and finishing calls act at once, while the bonus, the
 * attack label, the flames, charging and the knock-out decision are worked out in a frame and need
 * a Step first. Values that choose the opponent must be set before the battle is opened, and
 * values of the fight itself after it, because opening sets up both fighters anew.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "BattleState.h"
#include "Classes/FighterTables.h"
#include "TurnOffTool.h"
#include "anim/Animator.h"
#include "haptics/Haptics.h"
#include "render/Camera.h"
#include "render/ParticleEmitter.h"

namespace {

class BattleField : public test::BattleWorld {};

TEST_F(BattleField, BattleSetsUpBothFightersFromTheTables) {
  values->currentBattle = 2;
  OpenBattle();
  EXPECT_TRUE(ui->ActiveSelf());
  EXPECT_TRUE(bf->battleOn);
  // The opponent of battle 2 made for the strongest fighter.
  EXPECT_EQ(bf->enemy, collection->EnemyOfBattle(2));
  // The opponent depends on the highest fighter level as well as on the battle number.
  EXPECT_EQ(bf->enemy, collection->Enemy(EnemyEntry(2, collection->highestMonsterLevel)));
  EXPECT_EQ(bf->ally, *collection->strongestMonster);
  EXPECT_EQ(bf->enemyHp, static_cast<float>(bf->enemy.hp));
  EXPECT_EQ(bf->maxAlly, static_cast<float>(bf->ally.hp));
  ASSERT_NE(bf->Model(0), nullptr);
  ASSERT_NE(bf->Model(1), nullptr);
  EXPECT_EQ(bf->Model(0)->tag, "Ally");
  EXPECT_EQ(bf->Model(1)->tag, "Enemy");
  EXPECT_GE(bf->Model(1)->ChildCount(), 4);
  EXPECT_EQ(bf->Model(0)->layer, eng::Layers::Of(*world).IndexOf("CanvasCam"));
  // A second battle replaces the models.
  eng::SceneObject* old = bf->Model(1);
  battleButton->OnClick();
  EXPECT_NE(bf->Model(1), old);
  Step();
  // The holder is back to two models a frame later, so replaced fighters do not pile up from
  // battle to battle.
  EXPECT_EQ(bf->Object().Child(1)->ChildCount(), 2);
}

TEST_F(BattleField, KickRemovesAQuarterOfAttackTruncated) {
  OpenBattle();
  test::EventLog log;
  bf->AddObserver(&log);
  // 7 / 4 is 1.75, cut to 1, so 10 hit points become 9.
  bf->ally.atk = 7;
  bf->enemyHp = 10;
  bf->AllyKick();
  EXPECT_EQ(bf->enemyHp, 9.f);
  EXPECT_EQ(log.Count(GameActionNew::Combat), 1);
  bf->RemoveObserver(&log);
}

TEST_F(BattleField, PunchUsesChargedStrengthAndBonus) {
  OpenBattle();
  bf->enemyHp = 100;
  bf->playerStrength = 8;
  bf->bonus = 1.25f;
  bf->AllyPunch();
  // 8 * 1.25 * 0.125 is 1.25, leaving 98.75.
  EXPECT_FLOAT_EQ(bf->enemyHp, 100 - 8 * 1.25f * 0.125f);
  // A blow spends the charge, so a second punch without charging would take nothing.
  EXPECT_EQ(bf->playerStrength, 0.f);
  bf->allyHp = 50;
  bf->enemyStrength = 16;
  bf->EnemyAttack();
  // 16 * 0.125 is 2. The bonus is still 1.25 here but belongs to the player and does not raise the
  // enemy's blow.
  EXPECT_FLOAT_EQ(bf->allyHp, 48.f);
  EXPECT_EQ(bf->enemyStrength, 0.f);
}

TEST_F(BattleField, GaugeBonusThresholds) {
  OpenBattle();
  struct Case {
    float fill, bonus;
  } cases[] = {{0.f, 1.f}, {0.39f, 1.f}, {0.4f, 1.2f}, {0.79f, 1.2f}, {0.8f, 1.25f}, {1.f, 1.25f}};
  for (auto c : cases) {
    // Both thresholds are inclusive, and the bonus is taken from the gauge before that frame's
    // drain: 0.4 gives 1.2 although the gauge stands at 0.396 afterwards.
    bf->SetFill(c.fill);
    Step();
    EXPECT_FLOAT_EQ(bf->bonus, c.bonus) << "fill " << c.fill;
    EXPECT_NEAR(bf->Fill(), std::max(0.f, c.fill - 0.004f), 1e-6f) << "drains while the enemy stands";
  }
}

TEST_F(BattleField, AttackLabelRoundsHalvesAwayFromZero) {
  OpenBattle();
  ASSERT_NE(bf->playerAtk, nullptr);
  // At bonus 1.25 a quarter of an even attack is a half: 82.5 shows 83, as a fixed-point format does.
  struct Case {
    int atk;
    const char* shown;
  } cases[] = {{66, "83"}, {538, "673"}, {3370, "4213"}, {7410, "9263"}, {39, "49"}, {30, "38"}, {64, "80"}};
  // The first four cases tell the rounding rules apart: halves to even would show 82, 672, 4212
  // and 9262. An attack of 39 gives 48.75 and 64 gives exactly 80, so they check the ordinary
  // paths.
  for (auto c : cases) {
    bf->ally.atk = c.atk;
    bf->SetFill(0.95f);
    Step();
    ASSERT_FLOAT_EQ(bf->bonus, 1.25f);
    EXPECT_EQ(bf->playerAtk->text, c.shown) << "atk " << c.atk;
  }
}

TEST_F(BattleField, GloveFlamesFollowTheGauge) {
  OpenBattle();
  auto* tool = bf->Model(0)->Get<TurnOffTool>();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tool->Enabled());       // the battle drives the flames, not the tool
  ASSERT_EQ(tool->fire1s.size(), 2u);  // one per glove
  ASSERT_EQ(tool->fire2s.size(), 2u);
  // Counts a flame only if it is active along with its parents and its emitter is really running.
  auto lit = [](const std::vector<eng::SceneObject*>& flames) {
    int n = 0;
    for (auto* f : flames) n += f->ActiveInHierarchy() && f->Get<eng::ParticleEmitter>()->IsEmitting();
    return n;
  };
  struct Case {
    float fill;
    int fire1, fire2;
  } cases[] = {{0.39f, 0, 0}, {0.41f, 2, 0}, {0.79f, 2, 0}, {0.81f, 2, 2}, {0.f, 0, 0}};
  // The gauge drains 0.004 a frame, so after two frames 0.41 is 0.402 and 0.81 is 0.802, both
  // still above their thresholds. The last case starts with all the flames lit and checks that
  // they go out.
  for (auto c : cases) {
    bf->SetFill(c.fill);
    Step(2);  // the emitters start at their first call after being lit
    EXPECT_EQ(lit(tool->fire1s), c.fire1) << "fill " << c.fill;
    EXPECT_EQ(lit(tool->fire2s), c.fire2) << "fill " << c.fill;
  }
  // The enemy's flames stay out whatever the gauge shows.
  bf->SetFill(1.f);
  Step(2);
  for (auto* f : bf->Model(1)->Get<TurnOffTool>()->fire2s) EXPECT_FALSE(f->ActiveInHierarchy());
}

TEST_F(BattleField, TapRaisesTheGaugeOnlyWhileTheAllyStands) {
  OpenBattle();
  bf->SetFill(0.2f);
  bf->TapTap();
  // A tap adds 0.13. No frame runs between the taps, so no drain enters the sums.
  EXPECT_FLOAT_EQ(bf->Fill(), 0.33f);
  bf->allyHp = 0;
  bf->TapTap();
  EXPECT_FLOAT_EQ(bf->Fill(), 0.33f);
  bf->allyHp = 5;
  bf->SetFill(0.95f);
  bf->TapTap();
  // 0.95 + 0.13 would be 1.08; the gauge stops at 1.
  EXPECT_EQ(bf->Fill(), 1.f);
}

TEST_F(BattleField, DoubleKnockOutWithEqualStartIsAWinWithFourCharges) {
  OpenBattle();
  // With both fighters down, the starting pools decide, not how far each fell below zero. Equal
  // pools count as a win; in the next test 40 against 50 loses.
  bf->maxAlly = bf->maxEnemy = 50;
  bf->allyHp = 0;
  bf->enemyHp = -2;
  bf->winStreak = 2;
  Step();
  EXPECT_TRUE(bf->finish);
  EXPECT_EQ(bf->winStreak, 3);
  EXPECT_EQ(CountNamed("vfx_Charge"), 4);
  EXPECT_EQ(bf->Fill(), 1.f);
  EXPECT_FALSE(bf->taptap->ActiveSelf());
  Step();
  auto* a = bf->Model(0)->Get<eng::Animator>();
  EXPECT_TRUE(a->IsInState("Victory") || a->IsInState("Victory2")) << a->CurrentStateName();
}

TEST_F(BattleField, FallingWithTheSmallerPoolLosesAndResetsTheStreak) {
  OpenBattle();
  bf->maxAlly = 40;
  bf->maxEnemy = 50;
  bf->allyHp = -1;
  bf->enemyHp = 0;
  bf->winStreak = 4;
  bf->adsPressed = 2;
  Step();
  EXPECT_TRUE(bf->finish);
  EXPECT_EQ(bf->winStreak, 0);
  // A loss clears this count together with the streak.
  EXPECT_EQ(bf->adsPressed, 0);
  EXPECT_EQ(CountNamed("vfx_Charge"), 2);
  EXPECT_FALSE(bf->taptap->ActiveSelf());
}

TEST_F(BattleField, WinSlowsTimeZoomsAndEmptiesTheGaugeAfterTheZoomOut) {
  OpenBattle();
  test::EventLog log;
  bf->AddObserver(&log);
  const float fov = bf->battleCam->fieldOfView;
  bf->enemyHp = 0;
  // The knock-out is noticed in this frame; the slow motion and the zoom start only with the
  // finishing event below.
  Step();
  bf->PlayerFinish();
  EXPECT_EQ(log.Count(GameActionNew::WinBattle), 1);
  EXPECT_FLOAT_EQ(world->GetTime().timeScale, 0.2f);
  Step(25);
  EXPECT_NEAR(bf->battleCam->fieldOfView, fov - 20.f, 1e-3f);
  RunFor(2.f);  // 0.5 s scaled is 2.5 s real at 0.2; 25 frames of it have passed
  EXPECT_FLOAT_EQ(world->GetTime().timeScale, 0.2f);
  EXPECT_EQ(bf->Fill(), 1.f);
  // The 2.5 s of real time run out within this stretch, so the checks before and after it pin down
  // the moment when normal speed returns.
  RunFor(0.15f);
  EXPECT_FLOAT_EQ(world->GetTime().timeScale, 1.f);
  EXPECT_EQ(bf->Fill(), 1.f) << "full until the zoom-out ends";
  RunFor(1.f);
  EXPECT_EQ(bf->Fill(), 0.f);
  EXPECT_NEAR(bf->battleCam->fieldOfView, fov, 1e-3f);
  bf->PlayerFinish();  // a second finishing event of the same battle does nothing
  EXPECT_EQ(log.Count(GameActionNew::WinBattle), 1);
  bf->RemoveObserver(&log);
}

TEST_F(BattleField, EveryBlowAndTheWinAreFelt) {
  auto haptics = std::make_shared<eng::Haptics>();
  std::vector<int> felt;
  haptics->SetDevice({[&felt](int ms) { felt.push_back(ms); }, true});
  world->SetService<eng::Haptics>(haptics);
  OpenBattle();
  // High enough that no blow can knock anyone out, so the pulses come from the calls below alone.
  bf->enemyHp = bf->allyHp = 1000;
  bf->AllyKick();
  bf->AllyPunch();
  bf->EnemyAttack();
  bf->PlayerFinish();
  bf->PlayerFinish();  // one finish, one long pulse
  // Five calls give four pulses: three equal ones for the blows and a longer one for the finish.
  ASSERT_EQ(felt.size(), 4u);
  EXPECT_TRUE(felt[0] == felt[1] && felt[1] == felt[2]);
  EXPECT_GT(felt[3], felt[0]);
}

TEST_F(BattleField, LeavingDuringSlowMotionRestoresTheTimeScale) {
  OpenBattle();
  bf->allyHp = 0;
  Step();
  bf->EnemyFinish();
  EXPECT_FLOAT_EQ(world->GetTime().timeScale, 0.2f);
  // The time scale belongs to the world, not to the battle, so without this reset the rest of the
  // game would go on at 0.2.
  bf->Object().SetActive(false);
  EXPECT_FLOAT_EQ(world->GetTime().timeScale, 1.f);
}

TEST_F(BattleField, ChargingGrowsWithEveryAttackAndStopsAtTheEnd) {
  OpenBattle();
  bf->ally.atk = 500;  // +1 per loop step
  static_cast<IObserverNew*>(bf)->OnNotify(GameActionNew::Attack);
  // Each attack starts a loop of its own and both add to the same strength: 2 loops * 4 steps * 1
  // is 8.
  static_cast<IObserverNew*>(bf)->OnNotify(GameActionNew::Attack);
  Step(4);
  EXPECT_FLOAT_EQ(bf->playerStrength, 8.f);  // two loops, four steps each
  // The end of the battle stops the loops and also clears what they had gathered.
  bf->finish = true;
  Step(2);
  EXPECT_EQ(bf->playerStrength, 0.f);
}

TEST_F(BattleField, CurrentBattleIsKeptWithinItsRange) {
  values->currentBattle = kLastBattle + 5;
  OpenBattle();
  // The corrected number is written back to the game values, not just used for this battle.
  EXPECT_EQ(values->currentBattle, kLastBattle);
  EXPECT_EQ(bf->enemy, collection->EnemyOfBattle(kLastBattle));
  values->currentBattle = 0;
  battleButton->OnClick();
  EXPECT_EQ(values->currentBattle, 1);
}

TEST_F(BattleField, SnapshotReportsTheBattle) {
  OpenBattle();
  bf->allyHp = 12;
  bf->enemyHp = 3;
  bf->winStreak = 2;
  // The snapshot is read through the world, so it must reflect the fields changed just above
  // without a frame in between.
  const game::BattleSnapshot s = game::ReadBattle(*world);
  EXPECT_EQ(s.allyHp, 12);
  EXPECT_EQ(s.enemyHp, 3);
  EXPECT_EQ(s.winStreak, 2);
  EXPECT_EQ(s.bonus, bf->bonus);
}

TEST_F(BattleField, ArenaIsHiddenWhileTheBattleScreenIsClosed) {
  Step();
  // A frame has to run first, as the battle hides its arena while updating rather than when the
  // scene is built.
  EXPECT_FALSE(bf->Object().Child(0)->ActiveSelf());
  OpenBattle();
  EXPECT_TRUE(bf->Object().Child(0)->ActiveSelf());
  EXPECT_TRUE(bf->Object().Child(2)->ActiveSelf());
}

}  // namespace
