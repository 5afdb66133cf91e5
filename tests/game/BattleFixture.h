/*
 * Gives battle tests a running scene, direct pointers into it and a recorder for announced
 * actions. SetUp loads the scene and looks up the pointers; a test then adjusts the game values,
 * calls OpenBattle and works on the battle itself. The pointers own nothing and hold only while
 * that scene stays loaded. An EventLog is registered by address, so a test removes it from its
 * subject before the log goes out of scope.
 */
#pragma once
// Scene 1's game manager and battle, loaded as a scene (so behaviours start once all is built), with
// the battle screen opened through the battle button.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AttackButtonNew.h"
#include "BattleButtonNew.h"
#include "BattleFieldNew.h"
#include "CancelButtonNew.h"
#include "GameValuesNew.h"
#include "HPNew.h"
#include "LoseReward.h"
#include "LoseScreenNew.h"
#include "MonsterCollectionsNew.h"
#include "Scenes/BattleScene.h"
#include "Scenes/Scenes.h"
#include "WinScreenNew.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/UiGraphic.h"

namespace test {

// Records what a subject announces.
struct EventLog : IObserverNew {
  std::vector<GameActionNew> seen;
  void OnNotify(GameActionNew a) override { seen.push_back(a); }
  int Count(GameActionNew a) const {
    int n = 0;
    for (auto s : seen) n += s == a;
    return n;
  }
};

class BattleWorld : public WorldFixture {
 protected:
  void SetUp() override {
    world->RegisterScene(0, "BattleTest", [](eng::SceneBuilder& b) {
      // Both stages capture the shared pointer by value, so the references filled in by the first
      // are still there for the second after this function has returned.
      auto refs = std::make_shared<game::SceneRefs>();
      b.Stage([refs](eng::World& w) { game::BuildGameManager(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildBattle(w, *refs); });
    });
    world->LoadScene(0);
    Step(2);
    bf = BattleFieldNew::instance;
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs on a null
    // battle.
    ASSERT_NE(bf, nullptr);
    values = GameValuesNew::values;
    ASSERT_NE(values, nullptr);
    collection = MonsterCollectionsNew::instance;
    atk = world->FindAnyState("AttackButton")->Get<AttackButtonNew>();
    cancel = world->FindAnyState("CancelButton")->Get<CancelButtonNew>();
    win = world->FindAnyState("WinScreen")->Get<WinScreenNew>();
    lose = world->FindAnyState("LoseScreen")->Get<LoseScreenNew>();
    battleButton = world->FindAnyState("BattleButton")->Get<BattleButtonNew>();
    ui = world->FindAnyState("BattleUI");
  }
  void OpenBattle() {
    battleButton->OnClick();
    Step(2);  // the arena shows in the first frame, the fighters start in the next
  }
  int CountNamed(const std::string& name) const {
    int n = 0;
    // Destroyed objects can still be in the world's list, so they are left out of the count.
    for (auto& o : world->Objects()) n += o->name == name && !o->IsDestroyed();
    return n;
  }
  // Counts real seconds, so slow motion does not stretch the wait: at a scale of 0.2, 1 s here
  // moves game time by 0.2 s.
  void RunFor(float seconds) { RunUntil(world->GetTime().realTime + seconds); }

  BattleFieldNew* bf = nullptr;
  GameValuesNew* values = nullptr;
  MonsterCollectionsNew* collection = nullptr;
  AttackButtonNew* atk = nullptr;
  CancelButtonNew* cancel = nullptr;
  WinScreenNew* win = nullptr;
  LoseScreenNew* lose = nullptr;
  BattleButtonNew* battleButton = nullptr;
  eng::SceneObject* ui = nullptr;
};

}  // namespace test
