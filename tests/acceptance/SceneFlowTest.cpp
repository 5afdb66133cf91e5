// The whole scene flow on a headless world: scene 0 loads the playground through the loading screen,
// offline play goes on under the no-internet strip, home saves and goes back to scene 0, and the
// loading screen brings the same playground back, with the kept-alive objects never doubled.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "GameApp.h"
#include "GameValuesNew.h"
#include "LoadingScreen.h"
#include "MonsterSpawnerNew.h"
#include "NoInternetNew.h"
#include "Scenes/SceneFlowUi.h"
#include "Scenes/Scenes.h"
#include "app/Settings.h"
#include "physics/Physics.h"
#include "scene/World.h"
#include "support/WorldFixture.h"
#include "ui/UiEvents.h"
#include "web/CannedWebClient.h"

namespace {

// Sets up a headless world with the game installed and both scenes registered. The test moves it
// on with Step and reads the state through the game's static instances, which are valid just while
// the playground is loaded.
class SceneFlowRun : public test::WorldFixture {
 protected:
  std::shared_ptr<eng::CannedWebClient> web = std::make_shared<eng::CannedWebClient>();

  void SetUp() override {
    // A static keeps its value from one test to the next in the same process, so it is cleared
    // before this world builds its own loading screen.
    LoadingScreen::instance = nullptr;
    eng::InstallPhysics(*world);
    eng::InstallUi(*world);
    auto settings = std::make_shared<eng::Settings>();
    std::string error;
    ASSERT_TRUE(game::LoadDefaultSettings(*settings, &error)) << error;
    game::Install(*world, game::LaunchConfig{settings, web, "fill", true});
    world->RegisterScene(game::kStartScene, game::kStartSceneName, [](eng::SceneBuilder& b) {
      b.Stage([](eng::World& w) { game::BuildStartScene(w); });
    });
    world->RegisterScene(game::kPlaygroundScene, game::kPlaygroundSceneName, [](eng::SceneBuilder& b) {
      // Made anew for each load of the scene. The stages run in the order given and share it: each
      // lambda holds the pointer, so what one stage stores is there for the next.
      auto refs = std::make_shared<game::SceneRefs>();
      b.Stage([refs](eng::World& w) { game::BuildGameManager(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildPlayground(w, *refs); });
      b.Stage([refs](eng::World& w) { game::BuildSceneFlowUi(w, *refs); });
    });
    web->SetOffline(true);  // as --net down
  }

  // Counts live objects of that name; a kept-alive object created again on a second visit would
  // give 2.
  int Alive(const std::string& name) const {
    int n = 0;
    for (const auto& o : world->Objects())
      if (o->name == name && !o->IsDestroyed()) ++n;
    return n;
  }
  // Steps until scene 1 is active and its game values have restored the field.
  void RunUntilPlayground() {
    // The limit turns a load that never finishes into a failed assert below instead of an endless
    // loop.
    const float giveUp = world->GetTime().realTime + 10.f;
    while (world->GetTime().realTime < giveUp && !(world->ActiveSceneName() == game::kPlaygroundSceneName &&
                                                   GameValuesNew::values && GameValuesNew::values->loaded))
      Step();
    ASSERT_EQ(world->ActiveSceneName(), game::kPlaygroundSceneName);
    ASSERT_TRUE(GameValuesNew::values && GameValuesNew::values->loaded);
  }
  // Reads the levels of slots 0 to 15. It needs the playground's spawner, so it is called just
  // while that scene is active.
  std::array<int, 16> Field() const {
    std::array<int, 16> f{};
    for (int s = 0; s < 16; ++s) f[s] = MonsterSpawnerNew::instance->GetMonsterLevel(s);
    return f;
  }
  // Finds the element's centre on the screen and goes through the input, so the click takes the
  // same way as a player's. The centre is read after the assert, as it is absent when the name
  // cannot be clicked.
  void Click(const std::string& name) {
    eng::ClickPoint at = eng::ClickByName(*world, name);
    ASSERT_TRUE(at) << at.error;
    world->GetInput().FeedPress(*at.centre);
    world->GetInput().FeedRelease();
    Step(2);
  }
};

TEST_F(SceneFlowRun, StartLoadsThePlaygroundOfflinePlayGoesOnHomeAndBackKeepsTheGame) {
  const char* keptAlive[] = {"AdsManager", "MediationAdsManager", "UiEvents"};
  world->LoadScene(game::kStartScene);
  Step();
  EXPECT_TRUE(world->Find("LoadingPanel")) << "the loading screen shows at once";
  RunUntilPlayground();
  EXPECT_GT(world->GetTime().time, 2.f) << "the one second wait and the ramp come first";
  for (const char* name : keptAlive) EXPECT_EQ(Alive(name), 1) << name;

  // Offline: the strip shows after the first probe and income is still paid.
  RunUntil(world->GetTime().realTime + 20.f);
  EXPECT_TRUE(world->Find("NoInternet")->Get<NoInternetNew>()->PanelShown());
  const double goldBefore = GameValuesNew::values->gold;
  RunUntil(world->GetTime().realTime + 10.f);
  EXPECT_GT(GameValuesNew::values->gold, goldBefore) << "income goes on offline";

  // Read right before the click with no step between, because income goes on with time.
  const double gold = GameValuesNew::values->gold;
  const std::array<int, 16> field = Field();
  EXPECT_NE(field, (std::array<int, 16>{})) << "the first-play fighters are on the field";
  Click("HomeButton");
  EXPECT_EQ(world->ActiveSceneName(), game::kStartSceneName);
  // This also makes the next wait a real one: it cannot pass on values left from the first visit.
  EXPECT_EQ(GameValuesNew::values, nullptr);

  RunUntilPlayground();
  // Exact equality is meant: the wait stops at the first step with the values loaded, and saving
  // must not round the gold.
  EXPECT_EQ(GameValuesNew::values->gold, gold);
  EXPECT_EQ(Field(), field);
  for (const char* name : keptAlive) EXPECT_EQ(Alive(name), 1) << name << " after going home and back";
}

}  // namespace
