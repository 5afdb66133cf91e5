// The first-play hint: shown to a new player, points from one fighter to another of the same level,
// moves on to the first affordable upgrade after the first merge, and never shows again once an
// upgrade is bought, across restarts.
#include <gtest/gtest.h>

#include "FirstPlayHintNew.h"
#include "PlaygroundFixture.h"
#include "UpgradesFixture.h"
#include "scene/SceneObject.h"
#include "store/Store.h"
#include "ui/UiRect.h"

namespace {

class FirstPlayHint : public test::UpgradesFixture {
 protected:
  eng::Store& Store() { return world->GetStore(); }
  FirstPlayHintNew& Hint() { return *world->FindAnyState("FirstPlayHint")->Get<FirstPlayHintNew>(); }
  // Where the hand's fingertip is, in screen pixels.
  glm::vec2 HandAt() {
    const eng::Rect2 r = eng::UiScreenRect(*Hint().hand);
    return {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  void Restart() {
    world->DeliverQuitNow();
    world.reset();
    world = MakeWorld();
    SetUp();
  }
};

TEST_F(FirstPlayHint, ShowsTheFirstMergeThenTheFirstUpgradeThenNeverAgain) {
  ASSERT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Merge);
  EXPECT_TRUE(Hint().Showing());
  // The hand travels between two level-1 fighters (slots 4, 7 and 9 hold the first three).
  RunFor(0.05f);
  const glm::vec2 start = HandAt();
  float nearest = 1e9f;
  for (int slot : {4, 7, 9}) nearest = std::min(nearest, glm::distance(start, GripOf(slot)));
  EXPECT_LT(nearest, 80.f) << "the hand starts on a fighter";
  RunFor(0.9f);
  EXPECT_GT(glm::distance(HandAt(), start), 50.f) << "and moves";

  // Holding a fighter hides it; the hint takes no press (the drag works through it).
  Drag(4, 7);
  Step(2);
  ASSERT_EQ(LevelOn(7), 2);
  EXPECT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Upgrade);
  EXPECT_EQ(Store().GetInt(FirstPlayHintNew::kStoreKey), 1);
  // Nothing within reach yet: no hand.
  Values().gold = 0;
  Step(1);
  EXPECT_FALSE(Hint().Showing());
  // A restart resumes at the upgrade step.
  Restart();
  EXPECT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Upgrade);

  Values().gold = 25000;  // the fighter upgrade, the cheapest
  Step(2);
  ASSERT_TRUE(Hint().Showing());
  const eng::Rect2 button = eng::UiScreenRect(*world->Find("MonsterUpgrade"));
  const glm::vec2 at = HandAt();
  EXPECT_TRUE(at.x >= button.x && at.x <= button.x + button.w && at.y >= button.y - 30.f &&
              at.y <= button.y + button.h)
      << at.x << ", " << at.y;
  Click("MonsterUpgrade");
  Step(1);
  EXPECT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Done);
  EXPECT_FALSE(Hint().Showing());

  // Never again: not after a restart, not with a pair to merge and gold to spend.
  Restart();
  Values().gold = 1e9;
  RunFor(2.f);
  EXPECT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Done);
  EXPECT_FALSE(Hint().Showing());
}

// The caption under the hand stays on screen while the hand swipes to a fighter at the field's edge
// (slot 7 is in the rightmost column).
TEST_F(FirstPlayHint, CaptionStaysOnScreenOverAnEdgeFighter) {
  const float width = static_cast<float>(world->GetScreen().width);
  for (int i = 0; i < 40; ++i) {
    RunFor(0.05f);
    ASSERT_TRUE(Hint().Showing());
    const eng::Rect2 caption = eng::UiScreenRect(Hint().label->Object());
    EXPECT_GE(caption.x, 0.f) << "at frame " << i;
    EXPECT_LE(caption.x + caption.w, width) << "at frame " << i;
  }
}

// A player who merged before the hint existed (a saved game past the first merge) starts at the
// upgrade step, and one who also bought an upgrade never sees it.
TEST_F(FirstPlayHint, AGamePastAStepSkipsIt) {
  Values().speedLevel = 2;
  Collection().highestMonsterLevel = 3;
  Step(2);
  EXPECT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Done);
  EXPECT_FALSE(Hint().Showing());
}

// A purchase before any merge ends the hint at once: the merge step does not outlive it.
TEST_F(FirstPlayHint, TheFirstPurchaseEndsItBeforeAnyMerge) {
  ASSERT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Merge);
  ASSERT_TRUE(Hint().Showing());
  Values().gold = 30000;
  Click("SpeedUpgrade");  // the fighter upgrade would raise the field, as a merge does
  Step(1);
  ASSERT_EQ(Values().speedLevel, 2);
  EXPECT_EQ(Collection().highestMonsterLevel, 1) << "no merge yet";
  EXPECT_EQ(Hint().GetStep(), FirstPlayHintNew::Step::Done);
  EXPECT_FALSE(Hint().Showing());
  EXPECT_EQ(Store().GetInt(FirstPlayHintNew::kStoreKey), 2);
}

}  // namespace
