#include <gtest/gtest.h>

#include <limits>

#include "MiniGameButtonNew.h"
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
  Click("MiniGameButton");
  EXPECT_NE(world->Find("MiniGamePanel"), nullptr);
  EXPECT_FALSE(Values().draggable);
  Click("MiniGameCloseButton");
  EXPECT_EQ(world->Find("MiniGamePanel"), nullptr);
  EXPECT_TRUE(Values().draggable);

  // Killed before any save of the record: the unlock is already in the store.
  Relaunch(false);
  EXPECT_TRUE(UiManagerMainNew::instance->IsUnlocked(1));
  EXPECT_EQ(ButtonText(), "MINI-GAME\nPLAY!");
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
