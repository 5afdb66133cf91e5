// A headless battle from a fresh start, driven through the UI: open the battle, press attack, tap the
// tap area several times a second until the result screen shows, collect, and read the state.
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "BattleFieldNew.h"
#include "BattleSceneFixture.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "Scenes/BattleScene.h"
#include "Scenes/Scenes.h"
#include "State.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"

namespace {

class BattleAcceptance : public test::BattleSceneFixture {};

TEST_F(BattleAcceptance, ClickedBattleEndsInAResultScreenAndCollects) {
  ASSERT_TRUE(Click("BattleButton")) << eng::ClickByName(*world, "BattleButton").error;
  ASSERT_TRUE(Shown("BattleUI"));
  Step(2);
  ASSERT_TRUE(Click("AttackButton")) << eng::ClickByName(*world, "AttackButton").error;
  const double goldBefore = GameValuesNew::values->gold;
  bool won = false, lost = false;
  for (int i = 0; i < 64 * 180 && !won && !lost; i += 8) {
    if (Shown("TapTap"))
      Click("TapTap");  // 2 frames a tap, every 8 frames: 8 taps a second
    else
      Step(2);
    Step(6);
    won = Shown("WinPanel");
    lost = Shown("LosePanel");
  }
  ASSERT_TRUE(won || lost) << "no result within three minutes";
  const BattleFieldNew* bf = BattleFieldNew::instance;
  EXPECT_TRUE(bf->finish);
  EXPECT_TRUE(won ? bf->enemyHp <= 0 : bf->allyHp <= 0);
  if (won) {
    ASSERT_TRUE(Click("WinCollect"));
    EXPECT_GT(GameValuesNew::values->gold, goldBefore);
    EXPECT_EQ(GameValuesNew::values->currentBattle, 2);
    EXPECT_TRUE(Shown("BattleUI")) << "the next battle is set up in place";
  } else {
    ASSERT_TRUE(Click("LoseCollect"));
    EXPECT_EQ(GameValuesNew::values->currentBattle, 1);
    EXPECT_FALSE(Shown("BattleUI"));
  }
  const auto state = nlohmann::json::parse(game::StateJson(*world));
  EXPECT_EQ(state["timeScale"], 1.0);
  EXPECT_EQ(state["currentBattle"], won ? 2 : 1);
  EXPECT_EQ(state["battle"]["winStreak"], won ? 1 : 0);
}

}  // namespace
