// The spawner: the timed spawn tick, first play, loading the saved field and the field map.
#include <gtest/gtest.h>

#include <algorithm>

#include "AutoMergeNew.h"
#include "Classes/SaveSystemNew.h"
#include "PlaygroundFixture.h"

namespace {

using PlaygroundSpawner = test::PlaygroundFixture;

// Adds one for a Spawn action and zero for other actions, so unrelated notifications leave the
// count alone.
struct SpawnCounter : IObserverNew {
  int spawns = 0;
  void OnNotify(GameActionNew a) override { spawns += a == GameActionNew::Spawn; }
};

// Takes a copy, so sorting for a comparison leaves the spawner's own list in its order.
std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// Builds a field of level 1 fighters with one gap; a negative freeSlot leaves no gap and gives all
// 16 slots a fighter.
std::vector<int> AllOnesExcept(int freeSlot) {
  std::vector<int> f(16, 1);
  if (freeSlot >= 0) f[freeSlot] = 0;
  return f;
}

TEST_F(PlaygroundSpawner, FirstPlayPutsThreeFightersOnSlotsFourSevenNine) {
  std::array<int, 16> expected{};
  expected[4] = expected[7] = expected[9] = 1;
  EXPECT_EQ(Field(), expected);
  EXPECT_EQ(Spawner().occupiedPositions, (std::vector<int>{4, 7, 9}));
  // A zero local position means the fighter sits exactly at the origin of its parent.
  for (int slot : {4, 7, 9}) EXPECT_EQ(FighterOn(slot)->Object().LocalPosition(), glm::vec3(0.f));
  EXPECT_EQ(world->FindAnyState("vfx_Spawn"), nullptr);  // no spawn effect on first play
}

TEST_F(PlaygroundSpawner, SpawnsOnlyOnceMoreThanTheIntervalHasPassed) {
  SpawnCounter counter;
  Spawner().AddObserver(&counter);
  EXPECT_EQ(Spawner().speed, 6.f);
  const float start = Spawner().previousTime;
  while (world->GetTime().time - start < 6.f) Step(1);
  // The loop stops at the first frame that reaches 6 seconds. Equality is asserted because a frame
  // landing past 6 would skip the boundary, and the checks below would no longer show that the
  // comparison is strict.
  ASSERT_EQ(world->GetTime().time - start, 6.f);  // exactly the interval: not yet
  EXPECT_EQ(FighterCount(), 3);
  EXPECT_EQ(counter.spawns, 0);

  Step(1);
  EXPECT_EQ(counter.spawns, 1);
  EXPECT_EQ(FighterCount(), 4);
  const auto occupied = Sorted(Spawner().occupiedPositions);
  ASSERT_EQ(occupied.size(), 4u);
  int spawned = -1;
  // The drawn slot is not known in advance, so it is found as the one outside the starting 4, 7
  // and 9; -1 remains if there is none.
  for (int s : occupied)
    if (s != 4 && s != 7 && s != 9) spawned = s;
  ASSERT_GE(spawned, 0);
  MonsterNew* m = FighterOn(spawned);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Object().Position(), Platform(spawned)->Object().Position());
  EXPECT_NE(world->Find("vfx_Spawn"), nullptr);
  Spawner().RemoveObserver(&counter);
}

TEST_F(PlaygroundSpawner, FullFieldSpawnsNothingAndRestartsTheInterval) {
  SetField(AllOnesExcept(-1));
  ASSERT_EQ(Spawner().occupiedPositions.size(), 16u);
  SpawnCounter counter;
  Spawner().AddObserver(&counter);
  // A change of previousTime is the only sign of a tick on a full field. The second round shows
  // that the restarted interval runs its full length too.
  for (int tick = 0; tick < 2; ++tick) {
    const float before = Spawner().previousTime;
    while (Spawner().previousTime == before) Step(1);
    EXPECT_GT(world->GetTime().time - before, 6.f);
    EXPECT_EQ(Spawner().previousTime, world->GetTime().time);  // the interval starts again
  }
  EXPECT_EQ(counter.spawns, 0);
  EXPECT_EQ(FighterCount(), 16);
  // The spawner was given the address of a local, so it is taken back before the counter goes out
  // of scope.
  Spawner().RemoveObserver(&counter);
}

TEST_F(PlaygroundSpawner, WithFifteenOccupiedTheDrawFindsTheFreeSlot) {
  for (int freeSlot : {0, 9, 15}) {
    SetField(AllOnesExcept(freeSlot));
    // Seven seconds back is past the 6 second interval, so the very next step is due to spawn
    // without waiting.
    Spawner().previousTime = world->GetTime().time - 7.f;
    Step(1);
    EXPECT_EQ(LevelOn(freeSlot), 1) << freeSlot;
    EXPECT_EQ(Spawner().occupiedPositions.size(), 16u) << freeSlot;
  }
}

TEST_F(PlaygroundSpawner, SpawnIntervalBySpeedLevel) {
  struct Case {
    int speedLevel;
    bool boosted;
    float seconds;
  };
  // The expected times shrink by a tenth per level: 6, 5.4, 4.86. Level 20 would come to about
  // 0.81, so levels 20 and 40 both show the floor of 1 second. The boost halves level 1 to 3.
  for (const Case& c : {Case{1, false, 6.f}, Case{2, false, 5.4f}, Case{3, false, 4.86f}, Case{1, true, 3.f},
                        Case{20, false, 1.f}, Case{40, false, 1.f}})
    EXPECT_FLOAT_EQ(MonsterSpawnerNew::SpawnInterval(c.speedLevel, c.boosted), c.seconds) << c.speedLevel;
  // Time left on the boost timer is enough: one step brings the spawner's speed from 6 down to 3.
  AutoMergeNew::instance->speedTimer = 10.f;
  Step(1);
  EXPECT_EQ(Spawner().speed, 3.f);
}

TEST_F(PlaygroundSpawner, SavedFieldIsRebuiltWithEmptyAndNegativeSlotsLeftEmpty) {
  GameDataNew saved;
  saved.gold = 1000;
  saved.lastLogin = "2026-12-29 11:00:00";
  saved.monstersOnField.assign(16, 0);
  saved.monstersOnField[4] = 5;
  saved.monstersOnField[6] = -2;
  // The record has to be stored before the scene loads, since the field is rebuilt from it during
  // the load.
  ASSERT_TRUE(SaveSystemNew::SaveRecord(saved, *store, nullptr));
  world->LoadScene(1);
  Step(2);

  std::array<int, 16> expected{};
  expected[4] = 5;
  EXPECT_EQ(Field(), expected);
  EXPECT_EQ(Spawner().occupiedPositions, std::vector<int>{4});
  EXPECT_EQ(FighterOn(4)->body->level, 5);
  EXPECT_EQ(FighterOn(4)->Object().Child(MonsterNew::kModelChild)->name, Collection().Ally(5).model);
  EXPECT_TRUE(world->GetLog().Contains("2026-12-29 11:00:00"));
  // The offline earnings settle once and pay nothing yet, however often a field is loaded.
  EXPECT_TRUE(Spawner().OfflineEarningSettled());
  Spawner().LoadMap(saved.monstersOnField);
  EXPECT_EQ(Values().gold, 1000.0);
}

// The list has five entries, so slots 5 to 15 have none and end up empty, including 7 and 9, which
// held fighters from first play.
TEST_F(PlaygroundSpawner, ShortListLoadsItsSlotsOnly) {
  SetField({2, 0, -1, 3, 1});
  std::array<int, 16> expected{};
  expected[0] = 2;
  expected[3] = 3;
  expected[4] = 1;
  EXPECT_EQ(Field(), expected);
  EXPECT_EQ(Spawner().occupiedPositions, (std::vector<int>{0, 3, 4}));
}

TEST_F(PlaygroundSpawner, GetMonsterLevelAndRemapReadTheScene) {
  EXPECT_EQ(Spawner().GetMonsterLevel(4), 1);
  EXPECT_EQ(Spawner().GetMonsterLevel(0), 0);  // empty: saved as 0
  // Slot numbers run from 0 to 15; one past either end gives -1, which keeps a bad slot distinct
  // from an empty one.
  EXPECT_EQ(Spawner().GetMonsterLevel(16), -1);
  EXPECT_EQ(Spawner().GetMonsterLevel(-1), -1);
  // Moving the fighter under another platform leaves the occupied list to be refreshed by Remap,
  // which reads slots from the scene: 9 becomes 2, and the result comes out in slot order.
  FighterOn(9)->Object().SetParent(&Platform(2)->Object(), false);
  Spawner().Remap();
  EXPECT_EQ(Spawner().occupiedPositions, (std::vector<int>{2, 4, 7}));
}

}  // namespace
