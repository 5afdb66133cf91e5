/*
 * Checks which fighters the collection screen shows as unlocked, and that this outlasts a restart.
 * Unlocked levels come from the highest level reached together with a record in the store, so the
 * tests set both and compare the list with the cards on the pages. The second test also opens the
 * showroom, picks a fighter and watches the stand turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CollectionCardNew.h"
#include "CollectionScreenNew.h"
#include "MonsterCollectionsNew.h"
#include "ShowroomNew.h"
#include "game/FortuneWheelFixture.h"
#include "scene/SceneObject.h"
#include "store/Store.h"
#include "ui/UiGraphic.h"

namespace {

class CollectionTest : public test::WheelWorldFixture {
 protected:
  // Looked up anew on each call, so it still finds the right screen after Relaunch or while the
  // panel is hidden.
  CollectionScreenNew& Screen() {
    return *world->FindAnyState("CollectionPanel")->Get<CollectionScreenNew>();
  }
  // Levels of the cards shown unlocked, over every page.
  std::vector<int> UnlockedCards() {
    std::vector<int> levels;
    CollectionScreenNew& screen = Screen();
    for (int p = 0; p < screen.PageCount(); ++p) {
      // The same cards serve every page, so Refresh has to fill them for the new page before they
      // are read.
      screen.page = p;
      screen.Refresh();
      for (CollectionCardNew* card : screen.cards)
        if (card->Object().ActiveSelf() && card->unlocked) levels.push_back(card->level);
    }
    // Back to the first page, where cards[5] is level 6 for the checks that follow.
    screen.page = 0;
    screen.Refresh();
    return levels;
  }
};

TEST_F(CollectionTest, ListsExactlyTheLevelsReached) {
  const int top = MonsterCollectionsNew::instance->AllyLevelCount();
  // The record "2,9" needs a level 9 that exists, while top + 5 must lie beyond the last.
  ASSERT_GE(top, 12);
  struct Case {
    int highest;
    std::string record;
    std::vector<int> unlocked;
  } cases[] = {
      {1, "", {1}},
      {4, "2,3,4", {1, 2, 3, 4}},
      {4, "", {1, 2, 3, 4}},                             // a game saved before the showroom kept its record
      {2, "2,9", {1, 2, 9}},                             // a level reached once is kept
      {3, "x,2," + std::to_string(top + 5), {1, 2, 3}},  // bad and unknown entries are skipped
  };
  Click("CollectionButton");
  ASSERT_NE(world->Find("CollectionPanel"), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE("highest " + std::to_string(c.highest) + " record '" + c.record + "'");
    // The record goes in before LoadCollection, so both sources are in place when the lists are
    // read.
    Store().SetString(ShowroomNew::kUnlockedKey, c.record);
    MonsterCollectionsNew::instance->LoadCollection(c.highest);
    EXPECT_EQ(CollectionScreenNew::UnlockedLevels(*world), c.unlocked);
    EXPECT_EQ(UnlockedCards(), c.unlocked);
  }
  // Every level has its card: the locked ones as silhouettes with their level and no stats.
  CollectionCardNew& locked = *Screen().cards[5];
  EXPECT_FALSE(locked.unlocked);
  EXPECT_EQ(locked.nameText->text, "???");
  EXPECT_EQ(locked.levelText->text, "Lv 6");
  EXPECT_EQ(locked.hpText->text, "");
}

TEST_F(CollectionTest, UnlocksSurviveARestartAndTheShowroomTurnsTheChosenFighter) {
  MonsterCollectionsNew::instance->LoadCollection(3);
  ShowroomNew::AddToCollection(*world, 2);
  ShowroomNew::AddToCollection(*world, 3);
  Relaunch();
  EXPECT_EQ(CollectionScreenNew::UnlockedLevels(*world), (std::vector<int>{1, 2, 3}));

  Click("CollectionButton");
  CollectionScreenNew& screen = Screen();
  EXPECT_EQ(screen.chosenLevel, 3);  // opens on the strongest
  ASSERT_NE(screen.ShownModel(), nullptr);
  EXPECT_TRUE(world->FindAnyState("ShowroomCamera")->ActiveSelf());

  Click("Card0");  // level 1
  EXPECT_EQ(screen.chosenLevel, 1);
  EXPECT_NE(screen.chosenText->text.find(MonsterCollectionsNew::instance->Ally(1).name), std::string::npos);
  // A refused choice returns false and leaves the fighter chosen before.
  EXPECT_FALSE(screen.Choose(7));  // locked
  EXPECT_EQ(screen.chosenLevel, 1);

  const float before = screen.stand->LocalEulerAngles().y;
  Step(32);
  // The 32 frames stand for half a second of turning, give or take half a degree.
  EXPECT_NEAR(screen.stand->LocalEulerAngles().y - before, CollectionScreenNew::kTurnSpeed * 0.5f, 0.5f);

  Click("CollectionCloseButton");
  EXPECT_FALSE(world->FindAnyState("ShowroomCamera")->ActiveSelf());
  // Closing the screen must also leave the fighters on the field draggable.
  EXPECT_TRUE(Values().draggable);
}

}  // namespace
