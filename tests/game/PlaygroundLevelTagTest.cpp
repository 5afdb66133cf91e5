#include <gtest/gtest.h>

#include "MonsterNew.h"
#include "PlaygroundFixture.h"
#include "render/WorldText.h"

namespace {

class PlaygroundLevelTag : public test::PlaygroundFixture {};

TEST_F(PlaygroundLevelTag, EveryFighterShowsItsLevelAndAMergeUpdatesIt) {
  Step(2);
  for (int slot : {4, 7, 9}) {
    auto* text = FighterOn(slot)->Object().Get<eng::WorldText>();
    ASSERT_NE(text, nullptr) << slot;
    EXPECT_EQ(text->text, "1") << slot;
  }
  Drag(4, 7);
  Step(2);
  EXPECT_EQ(FighterOn(7)->Object().Get<eng::WorldText>()->text, "2");
  // Frames later, a bought monster level raises every fighter below it, and each tag follows.
  Step(30);
  Values().monsterLevel = 4;
  Step(2);
  for (int slot : {7, 9}) {
    EXPECT_EQ(FighterOn(slot)->level, 4) << slot;
    EXPECT_EQ(FighterOn(slot)->Object().Get<eng::WorldText>()->text, "4") << slot;
  }
}

}  // namespace
