// A whole headless game: scene 1 from a fresh install, a script that drags slot 4 onto slot 7 right
// after start, then the app quits (which saves).
#include <gtest/gtest.h>

#include <memory>

#include "Classes/SaveSystemNew.h"
#include "GameApp.h"
#include "GameValuesNew.h"
#include "MonsterNew.h"
#include "PlatformNew.h"
#include "PlaygroundVerbs.h"
#include "app/DateTime.h"
#include "headless/HeadlessRunner.h"
#include "scene/World.h"
#include "script/Script.h"
#include "store/Store.h"

namespace {

int LevelOn(eng::World& world, int slot) {
  for (auto* obj : world.FindAllWithTag("Platform"))
    if (auto* p = obj->Get<PlatformNew>(); p && p->index == slot)
      return p->Fighter() ? p->Fighter()->level : 0;
  return -1;
}

// Scene 1 of a fresh install (seeded, a fixed clock) with a drag script, stepped at 60 frames a second.
struct DragRun {
  static eng::World::Services FreshInstall(std::shared_ptr<eng::Store> store) {
    eng::World::Services services;
    services.seed = 7;
    services.clock = std::make_shared<eng::ManualClock>(eng::MakeDateTime(2026, 12, 29, 12, 0, 0));
    services.store = std::move(store);
    return services;
  }
  DragRun(std::shared_ptr<eng::Store> store, const std::string& text)
      : world(FreshInstall(std::move(store))) {
    game::Install(world, game::LaunchConfig{});
    world.LoadScene(1);
    game::RegisterDragVerb(script);
    script.Load(text, "drag.script");
  }
  eng::World world;
  eng::ScriptRunner script;
  eng::HeadlessRunner runner{world, &script, 60};
};

TEST(Drag, SlotFourOntoSevenMergesAndTheSaveShowsIt) {
  std::shared_ptr<eng::Store> store{eng::Store::OpenInMemory()};
  DragRun run(store, "0 drag 4 7\n");
  eng::World& world = run.world;
  eng::ScriptRunner& script = run.script;
  run.runner.Run(1.0);  // under the first income tick at 2 s, so the merge is the only gold

  EXPECT_TRUE(script.Finished());
  for (const auto& line : world.GetLog().Lines())
    EXPECT_EQ(line.find("drag 4 7:"), std::string::npos) << line;
  EXPECT_EQ(LevelOn(world, 7), 2);
  EXPECT_EQ(LevelOn(world, 4), 0);
  EXPECT_EQ(LevelOn(world, 9), 1);
  ASSERT_NE(GameValuesNew::values, nullptr);
  EXPECT_EQ(GameValuesNew::values->gold, 52.0);

  const auto saved = SaveSystemNew::LoadGame(*store, nullptr);
  ASSERT_TRUE(saved.has_value());
  std::vector<int> field(16, 0);
  field[7] = 2;
  field[9] = 1;
  EXPECT_EQ(saved->monstersOnField, field);
  EXPECT_EQ(saved->gold, 52.0);
  EXPECT_EQ(saved->highestMonsterLevel, 2);
}

// A level that comes due while a fighter is in hand waits: the drag ends in its merge, then the
// level-up and the new-fighter screens open.
TEST(Drag, PopUpsDueDuringADragWaitForTheRelease) {
  DragRun run(std::shared_ptr<eng::Store>{eng::Store::OpenInMemory()}, "0.5 drag 4 7 120\n");
  eng::World& world = run.world;
  run.runner.Run(1.0);  // half a second into the drag
  GameValuesNew* values = GameValuesNew::values;
  ASSERT_NE(values, nullptr);
  ASSERT_TRUE(MonsterNew::AnyInHand(world));
  values->currentEXP = values->nextEXP;  // the level is due now
  eng::SceneObject* levelUp = world.FindAnyState("LevelUpScreen");
  eng::SceneObject* newFighter = world.FindAnyState("NewMonsterUI")->Child(0);
  ASSERT_NE(levelUp, nullptr);
  int heldFrames = 0;
  while (MonsterNew::AnyInHand(world) && heldFrames < 200) {
    run.runner.Frame();
    ++heldFrames;
    ASSERT_FALSE(levelUp->ActiveSelf()) << "opened mid-drag, frame " << heldFrames;
    ASSERT_FALSE(newFighter->ActiveSelf()) << "opened mid-drag, frame " << heldFrames;
  }
  EXPECT_GT(heldFrames, 60) << "the drag ran its course";
  EXPECT_EQ(LevelOn(world, 7), 2) << "the drag completed in its merge";
  EXPECT_EQ(LevelOn(world, 4), 0);
  run.runner.Frame();
  run.runner.Frame();
  EXPECT_TRUE(levelUp->ActiveSelf());
  EXPECT_TRUE(newFighter->ActiveSelf());
  EXPECT_TRUE(run.script.Finished());
}

// A drag given a number of frames holds the fighter that long before it lets go.
TEST(Drag, HeldForItsFramesBeforeItDrops) {
  DragRun run(std::shared_ptr<eng::Store>{eng::Store::OpenInMemory()}, "0 drag 4 7 90\n");
  for (int frame = 0; frame < 60; ++frame) run.runner.Frame();
  EXPECT_FALSE(run.script.Finished()) << "still held after 60 of its 90 frames";
  EXPECT_EQ(LevelOn(run.world, 7), 1);
  for (int frame = 0; frame < 40; ++frame) run.runner.Frame();
  EXPECT_TRUE(run.script.Finished());
  EXPECT_EQ(LevelOn(run.world, 7), 2);
}

TEST(Drag, VerbChecksItsSlotsAndFrames) {
  eng::ScriptRunner script;
  game::RegisterDragVerb(script);
  for (const char* bad : {"0 drag 4\n", "0 drag 4 16\n", "0 drag -1 3\n", "0 drag 2.5 3\n", "0 drag a b\n",
                          "0 drag 4 7 0\n", "0 drag 4 7 601\n", "0 drag 4 7 1.5\n", "0 drag 4 7 9 9\n"})
    EXPECT_THROW(script.Load(bad, "s"), eng::ScriptError) << bad;
  EXPECT_NO_THROW(script.Load("0 drag 0 15\n", "s"));
  EXPECT_NO_THROW(script.Load("0 drag 0 15 600\n", "s"));
}

}  // namespace
