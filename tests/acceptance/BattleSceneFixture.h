#pragma once
// A world holding the game manager, the playground and the battle, built as scene 1 builds them,
// with a click that presses and releases at a button's centre (as the script verb `click` does).
#include <memory>
#include <string>

#include "GameApp.h"
#include "Scenes/BattleScene.h"
#include "Scenes/Scenes.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"

namespace test {

class BattleSceneFixture : public WorldFixture {
 protected:
  void SetUp() override {
    eng::InstallUi(*world);
    game::Install(*world, game::LaunchConfig{});
    world->RegisterScene(7, "BattleScene", [](eng::SceneBuilder& b) {
      auto refs = std::make_shared<game::SceneRefs>();
      b.Stage([refs](eng::World& w) { game::BuildGameManager(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildPlayground(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildBattle(w, *refs); });
    });
    world->LoadScene(7);
    Step(3);
  }
  bool Click(const std::string& name) {
    const eng::ClickPoint at = eng::ClickByName(*world, name);
    if (!at) return false;
    world->GetInput().FeedPress(*at.centre);
    Step();
    world->GetInput().FeedRelease();
    Step();
    return true;
  }
  bool Shown(const char* name) {
    auto* o = world->FindAnyState(name);
    return o && o->ActiveInHierarchy();
  }
};

}  // namespace test
