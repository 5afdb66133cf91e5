// A fighter on the field: every outcome of the drag step through input and the main camera's ray,
// merge gold, the new-fighter screen, the monster upgrade and income.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Classes/FighterTables.h"
#include "NewMonsterUINew.h"
#include "PlaygroundFixture.h"
#include "ShowroomNew.h"
#include "haptics/Haptics.h"
#include "physics/Physics.h"
#include "ui/UiGraphic.h"

namespace {

using Levels = std::map<int, int>;  // slot -> level

std::vector<int> FieldList(const Levels& levels) {
  std::vector<int> f(16, 0);
  for (auto [slot, level] : levels) f[slot] = level;
  return f;
}

constexpr int kOutside = -1;
constexpr int kTop = kAllyLevelCount;  // the highest ally level

struct DropCase {
  const char* name;
  Levels before;
  int from, to;
  Levels after;
  double gold;
  bool targetBusy = false;  // the fighter on the target is in an auto merge
};
// Test output names the case instead of dumping its bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
  *os << c.name;
}

class PlaygroundDrop : public test::PlaygroundFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(PlaygroundDrop, EndsWithEveryFighterOnItsPlatform) {
  const DropCase& c = GetParam();
  ASSERT_EQ(static_cast<int>(Collection().allies.size()), kTop);
  SetField(FieldList(c.before));
  if (c.targetBusy) FighterOn(c.to)->interactable = false;
  Values().gold = 0;
  const glm::vec2 target = c.to == kOutside ? glm::vec2(270.f, 40.f) : SlotPoint(c.to);
  DragTo(c.from, target);
  EXPECT_EQ(Values().gold, c.gold);
  Step(20);  // past the model and position checks

  std::array<int, 16> expected{};
  for (auto [slot, level] : c.after) expected[slot] = level;
  EXPECT_EQ(Field(), expected);
  std::vector<int> occupied = Spawner().occupiedPositions;
  std::sort(occupied.begin(), occupied.end());
  std::vector<int> expectedOccupied;
  for (auto [slot, level] : c.after) expectedOccupied.push_back(slot);
  EXPECT_EQ(occupied, expectedOccupied);
  EXPECT_EQ(FighterCount(), static_cast<int>(c.after.size()));
  for (auto [slot, level] : c.after) {
    const eng::SceneObject& obj = FighterOn(slot)->Object();
    EXPECT_EQ(obj.Position(), Platform(slot)->Object().Position()) << "slot " << slot;
    ASSERT_EQ(obj.ChildCount(), 3) << "slot " << slot;  // two markers and one model
    EXPECT_FALSE(obj.Child(MonsterNew::kMergeMarker)->ActiveSelf());
    EXPECT_FALSE(obj.Child(MonsterNew::kNoMergeMarker)->ActiveSelf());
    EXPECT_EQ(obj.Child(MonsterNew::kModelChild)->name, Collection().Ally(level).model);
    EXPECT_FALSE(FighterOn(slot)->beingDragged);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, PlaygroundDrop,
    ::testing::Values(
        DropCase{"EmptyPlatform", {{4, 1}, {7, 1}}, 4, 0, {{0, 1}, {7, 1}}, 0},
        DropCase{"OwnPlatform", {{4, 1}}, 4, 4, {{4, 1}}, 0},
        DropCase{"Merge", {{4, 1}, {7, 1}}, 4, 7, {{7, 2}}, 52},
        DropCase{"Swap", {{4, 1}, {7, 2}}, 4, 7, {{4, 2}, {7, 1}}, 0},
        DropCase{"TargetBusy", {{4, 1}, {7, 1}}, 4, 7, {{4, 1}, {7, 1}}, 0, true},
        DropCase{"Outside", {{4, 1}}, 4, kOutside, {{4, 1}}, 0},
        DropCase{"HighestLevelCannotMerge", {{4, kTop}, {7, kTop}}, 4, 7, {{4, kTop}, {7, kTop}}, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

using PlaygroundMonster = test::PlaygroundFixture;

TEST_F(PlaygroundMonster, LandingLeavesSmokeWhereItLands) {
  DragTo(4, SlotPoint(4));
  eng::SceneObject* smoke = world->Find("vfx_Smoke");
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->Position(), Platform(4)->Object().Position());
}

TEST_F(PlaygroundMonster, MergeGoldGrowsWithTheNewLevel) {
  const double expected[] = {52, 166.4, 532.48};
  Collection().highestMonsterLevel = kTop;  // no new-fighter screen in between
  for (int newLevel = 2; newLevel <= 4; ++newLevel) {
    SetField(FieldList({{4, newLevel - 1}, {7, newLevel - 1}}));
    const double before = Values().gold;
    Drag(4, 7);
    const double gained = Values().gold - before;
    EXPECT_EQ(gained, static_cast<double>(52.f * std::pow(3.2f, static_cast<float>(newLevel - 2))))
        << newLevel;
    EXPECT_NEAR(gained, expected[newLevel - 2], 1e-3) << newLevel;
    EXPECT_EQ(LevelOn(7), newLevel);
  }
}

TEST_F(PlaygroundMonster, OnlyAMergeIsFelt) {
  auto* haptics = world->GetService<eng::Haptics>();
  ASSERT_NE(haptics, nullptr);
  Collection().highestMonsterLevel = kTop;
  SetField(FieldList({{4, 1}, {7, 2}}));
  Drag(4, 7);  // a swap
  Drag(7, 0);  // a move
  EXPECT_EQ(haptics->Asked(), 0);
  SetField(FieldList({{4, 1}, {7, 1}}));
  Drag(4, 7);
  EXPECT_EQ(haptics->Asked(), 1);
}

TEST_F(PlaygroundMonster, NewHighestLevelOpensTheScreenOnce) {
  SetField(FieldList({{0, 1}, {1, 1}, {2, 1}, {3, 1}}));
  eng::SceneObject& root = *world->Find("NewMonsterUI");
  auto& ui = *root.Get<NewMonsterUINew>();
  Drag(0, 1);
  EXPECT_EQ(Collection().highestMonsterLevel, 2);
  EXPECT_TRUE(ShowroomNew::IsUnlocked(*world, 2));
  Step(1);  // the drag has ended: the screen opens
  EXPECT_TRUE(root.Child(0)->ActiveSelf());
  EXPECT_EQ(ui.shownName, Collection().Ally(2).name);
  EXPECT_EQ(ui.shownLevel, "Level 2");
  ASSERT_NE(ui.portrait, nullptr);
  EXPECT_EQ(ui.portrait->sprite, Collection().Ally(2).image) << "the new fighter's picture";
  EXPECT_FALSE(Values().draggable);  // the screen holds the playground

  Drag(2, 3);  // a tap: closes the screen and moves nothing
  EXPECT_FALSE(root.Child(0)->ActiveSelf());
  EXPECT_TRUE(Values().draggable);
  EXPECT_EQ(LevelOn(2), 1);
  EXPECT_EQ(LevelOn(3), 1);

  Drag(2, 3);  // level 2 again: no new highest level
  EXPECT_EQ(LevelOn(3), 2);
  Step(2);
  EXPECT_FALSE(root.Child(0)->ActiveSelf());
  EXPECT_EQ(ui.timesOpened, 1);
}

TEST_F(PlaygroundMonster, MonsterUpgradeRaisesEveryLowerFighter) {
  SetField(FieldList({{0, 1}, {1, 2}, {2, 3}, {5, 1}}));
  const int before = world->GetLog().Count("levelUp!!");
  Values().monsterLevel = 3;
  Step(1);
  EXPECT_EQ(world->GetLog().Count("levelUp!!") - before, 3);
  int effects = 0;
  for (auto& o : world->Objects()) effects += o->name == "vfx_upgrade";
  EXPECT_EQ(effects, 3);
  Step(1);
  for (int slot : {0, 1, 2, 5}) {
    EXPECT_EQ(LevelOn(slot), 3) << slot;
    const eng::SceneObject& obj = FighterOn(slot)->Object();
    ASSERT_EQ(obj.ChildCount(), 3) << slot;
    EXPECT_EQ(obj.Child(MonsterNew::kModelChild)->name, Collection().Ally(3).model);
  }
  EXPECT_EQ(Collection().highestMonsterLevel, 3);
  EXPECT_TRUE(ShowroomNew::IsUnlocked(*world, 3));
  EXPECT_FALSE(world->Find("NewMonsterUI")->Child(0)->ActiveSelf());  // bought, not found
}

TEST_F(PlaygroundMonster, IncomeFollowsTheIncomeLevel) {
  MonsterNew& m = *FighterOn(4);
  EXPECT_EQ(m.income, Collection().Ally(1).income);
  for (int level : {2, 3}) {
    Values().incomeLevel = level;
    Step(1);
    EXPECT_EQ(m.income,
              Collection().Ally(1).income * static_cast<double>(1.f + 0.05f * static_cast<float>(level)));
  }
  EXPECT_FLOAT_EQ(MonsterNew::IncomeMultiplier(2), 1.1f);
  EXPECT_FLOAT_EQ(MonsterNew::IncomeMultiplier(3), 1.15f);
}

TEST_F(PlaygroundMonster, MarkersShowWhoCanMergeWhileDragging) {
  SetField(FieldList({{4, 1}, {7, 1}, {9, 2}}));
  auto marker = [&](int slot, int child) { return FighterOn(slot)->Object().Child(child)->ActiveSelf(); };
  const glm::vec2 start = GripOf(4);
  world->GetInput().FeedMove(start);
  Step(1);
  world->GetInput().FeedPress(start);
  Step(1);
  EXPECT_TRUE(FighterOn(4)->beingDragged);
  EXPECT_TRUE(marker(7, MonsterNew::kMergeMarker));
  EXPECT_FALSE(marker(9, MonsterNew::kMergeMarker));
  EXPECT_FALSE(marker(4, MonsterNew::kMergeMarker));
  world->GetInput().FeedMove(SlotPoint(9));
  Step(1);
  EXPECT_TRUE(marker(9, MonsterNew::kNoMergeMarker));
  EXPECT_NEAR(FighterOn(4)->Object().Position().y, 0.5f, 1e-4f);  // held half a unit over the platform
  world->GetInput().FeedRelease();
  Step(1);
  for (int slot : {4, 7, 9})
    for (int child : {MonsterNew::kMergeMarker, MonsterNew::kNoMergeMarker})
      EXPECT_FALSE(marker(slot, child));
}

TEST_F(PlaygroundMonster, DragIsCancelledWhenThePlaygroundStopsTakingDrags) {
  const glm::vec2 start = GripOf(4);
  world->GetInput().FeedMove(start);
  Step(1);
  world->GetInput().FeedPress(start);
  Step(1);
  world->GetInput().FeedMove(SlotPoint(0));
  Step(1);
  ASSERT_NE(FighterOn(4)->Object().Position(), Platform(4)->Object().Position());
  world->FindAnyState("SettingsPanel")->SetActive(true);  // a screen opens over the field
  Step(1);
  EXPECT_EQ(FighterOn(4)->Object().Position(), Platform(4)->Object().Position());
  EXPECT_FALSE(FighterOn(4)->draggable);
  world->FindAnyState("SettingsPanel")->SetActive(false);
  world->GetInput().FeedRelease();
  Step(20);
  EXPECT_EQ(LevelOn(4), 1);
  EXPECT_EQ(LevelOn(0), 0);
}

}  // namespace

namespace {

// Released over the level number of a fighter one row nearer the camera, the fighter merges with it:
// the ray passes over its head to the platform behind, but the player aimed at the fighter.
TEST_F(PlaygroundMonster, DropTargetIsTheFighterUnderTheFingerNotThePlatformBehindIt) {
  std::vector<int> field(16, 0);
  field[5] = 1;   // behind slot 9, a different level
  field[9] = 2;   // the fighter aimed at
  field[15] = 2;  // the one dragged
  SetField(field);
  // The level number over the fighter's head.
  const glm::vec2 tag = ScreenOf(FighterOn(9)->Object().Position() + glm::vec3(0.f, 1.75f, 0.f));
  // The ray through that point meets the platform of the row behind, not the fighter's own.
  eng::RaycastHit h;
  const eng::Ray ray = MainCamera().ScreenPointToRay(tag);
  ASSERT_TRUE(eng::Physics::Of(*world).Raycast(ray, 100.f, FighterOn(15)->platformLayer, h));
  ASSERT_NE(h.object, &Platform(9)->Object());
  DragTo(15, tag);
  Step(20);
  EXPECT_EQ(LevelOn(9), 3);
  EXPECT_EQ(LevelOn(15), 0);
  EXPECT_EQ(LevelOn(5), 1);
}

// A release over the platform behind a fighter goes to that platform unless the fighter itself (its
// model or its level number) is drawn under the finger: nothing above its number takes the drop.
TEST_F(PlaygroundMonster, DropTargetIsTheDrawnFighterElseThePlatform) {
  const glm::vec3 front = glm::vec3(2.f * 1.5f, 0.f, 1.f);  // slot 7's platform, before the field is set
  struct Case {
    const char* name;
    glm::vec3 offset;  // from slot 7's fighter, in world units; or
    glm::vec2 px;      // a raw screen point when offset is unused
    bool merges;
  };
  const glm::vec3 none{-100.f};
  const Case cases[] = {
      // The near half of slot 3's platform, over the front fighter's head but clear of its number.
      {"AboveTheNumber", none, {398.f, 360.f}, false}, {"JustAboveTheNumber", none, {398.f, 368.f}, false},
      {"OnTheNumber", {0.f, 1.75f, 0.f}, {}, true},    {"OnTheHead", {0.f, 1.3f, -0.25f}, {}, true},
      {"OnTheBody", {0.f, 0.8f, -0.25f}, {}, true},
  };
  Collection().highestMonsterLevel = 2;  // no new-fighter screen comes between the cases
  for (const Case& c : cases) {
    SetField(FieldList({{4, 1}, {7, 1}}));
    ASSERT_EQ(FighterOn(7)->Object().Position(), front);
    const glm::vec2 at = c.offset == none ? c.px : ScreenOf(FighterOn(7)->Object().Position() + c.offset);
    DragTo(4, at);
    Step(20);
    if (c.merges) {
      EXPECT_EQ(LevelOn(7), 2) << c.name;
      EXPECT_EQ(LevelOn(3), 0) << c.name;
    } else {
      EXPECT_EQ(LevelOn(7), 1) << c.name;
      EXPECT_EQ(LevelOn(3), 1) << c.name;
    }
  }
}

// Dragged far below the field, the fighter stays at the field's near edge, and dropping there
// returns it to where it came from.
TEST_F(PlaygroundMonster, HeldFighterStaysWithinTheFieldAndOutsideItReturns) {
  SetField({0, 0, 0, 0, 0, 1});
  const glm::vec2 start = GripOf(5);
  const glm::vec2 below = SlotPoint(13) + glm::vec2(0.f, 230.f);  // screen y grows downwards
  world->GetInput().FeedMove(start);
  Step(1);
  world->GetInput().FeedPress(start);
  Step(1);
  for (int i = 1; i <= 6; ++i) {
    world->GetInput().FeedMove(start + (below - start) * (static_cast<float>(i) / 6.f));
    Step(1);
  }
  const glm::vec3 held = FighterOn(5)->Object().Position();
  const glm::vec3 nearEdge = Platform(13)->Object().Position() - glm::vec3(0.f, 0.f, 0.9f);
  EXPECT_NEAR(held.z, nearEdge.z, 1e-3f);  // at the edge, not a row short of it
  // Sideways it still follows the finger.
  EXPECT_NEAR(held.x, Platform(13)->Object().Position().x, 0.6f);
  world->GetInput().FeedRelease();
  Step(20);
  EXPECT_EQ(LevelOn(5), 1);
  EXPECT_EQ(FighterOn(5)->Object().Position(), Platform(5)->Object().Position());
}

}  // namespace
