#pragma once
// The playground with the wheel, collection and mini-game part on a test world, and a relaunch that
// keeps the store and the clock (as the phone keeps its storage).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameApp.h"
#include "GameValuesNew.h"
#include "Scenes/Scenes.h"
#include "Scenes/WheelAndCollectionUi.h"
#include "physics/Physics.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"

namespace test {

class WheelWorldFixture : public WorldFixture {
 protected:
  static constexpr int kScene = 7;

  void SetUp() override { Launch(); }

  void Launch() {
    eng::InstallPhysics(*world);
    eng::InstallUi(*world);
    game::Install(*world, game::LaunchConfig{});
    world->RegisterScene(kScene, "WheelPlayground", [](eng::SceneBuilder& b) {
      auto refs = std::make_shared<game::SceneRefs>();
      b.Stage([refs](eng::World& w) { game::BuildGameManager(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildPlayground(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildWheelAndCollection(w, *refs); });
    });
    world->LoadScene(kScene);
    Step(2);
  }
  // Closes the app (saving, when `quit`; else killed mid-frame) and starts it again on the same store.
  void Relaunch(bool quit = true) {
    if (quit) world->DeliverQuitNow();
    world.reset();
    world = MakeWorld();
    Launch();
  }

  GameValuesNew& Values() { return *GameValuesNew::values; }
  eng::Store& Store() { return world->GetStore(); }

  // A press and release at the centre of the named button, through the UI routing.
  void Click(const std::string& name) {
    const eng::ClickPoint p = eng::ClickByName(*world, name);
    ASSERT_TRUE(p) << p.error;
    world->GetInput().FeedPress(*p.centre);
    Step(1);
    world->GetInput().FeedRelease();
    Step(1);
  }
};

}  // namespace test
