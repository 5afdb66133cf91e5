#include "GameApp.h"

#include "AdModule/AdsScene.h"
#include "AdsVerbs.h"
#include "DataRoot.h"
#include "PlaygroundVerbs.h"
#include "Scenes/GameLayers.h"
#include "Scenes/Scenes.h"
#include "Scenes/SoundCatalogue.h"
#include "Scenes/SpriteCatalogue.h"
#include "app/Settings.h"
#include "input/Script.h"
#include "physics/Physics.h"
#include "scene/World.h"
#include "tween/Tweens.h"
#include "ui/UiEvents.h"
#include "web/CannedWebClient.h"

namespace game {

bool LoadDefaultSettings(eng::Settings& settings, std::string* error) {
  if (DataRoot().empty()) {
    if (error) *error = "game data folder not found (set BRAWLYARD_DATA_ROOT or --data-root)";
    return false;
  }
  return settings.LoadFile(DataRoot() + "/settings.json", error);
}

void Install(eng::World& world, const LaunchConfig& config) {
  auto settings = config.settings ? config.settings : std::make_shared<eng::Settings>();
  world.SetService<eng::Settings>(settings);
  std::shared_ptr<eng::IWebClient> web = config.web;
  if (!web) {
    auto canned = std::make_shared<eng::CannedWebClient>();
    canned->SetOffline(true);
    web = canned;
  }
  world.SetService<eng::IWebClient>(web);
  world.AddFramePump([w = web.get()] { w->Poll(); });
  // Engine services that must exist before any scene builds: pointer-over and UI routing run first
  // in every frame.
  eng::InstallPhysics(world);
  eng::InstallUi(world);
  eng::InstallTweens(world);
  // The game's content: sounds, drawn sprites, layer names.
  RegisterSoundCatalogue(world);
  RegisterSpriteCatalogue(world);
  DefineGameLayers(world);
  InstallAdNetwork(world, config.adsMode, config.headless);
  // The ad objects live across scene loads; a later copy (scene 0 makes them too) destroys itself.
  CreateAdObjects(world);
  RegisterScenes(world);
}

int FindScene(const std::string& s) {
  if (s == "0" || s == kStartSceneName) return kStartScene;
  if (s == "1" || s == kPlaygroundSceneName) return kPlaygroundScene;
  return -1;
}

namespace {
// A verb whose service is not built yet: accepted, and says so when it runs.
void NotYet(eng::ScriptRunner& runner, const std::string& verb, eng::ScriptRunner::Check check) {
  if (runner.Knows(verb)) return;
  runner.Register(verb, std::move(check), [verb](const eng::ScriptLine&) -> eng::ScriptRunner::Action {
    return [verb](eng::World& w) {
      w.GetLog().Warning("script: " + verb + " is not available yet");
      return true;
    };
  });
}
}  // namespace

void RegisterScriptVerbs(eng::ScriptRunner& runner) {
  RegisterAdsVerbs(runner);
  eng::RegisterUiVerbs(runner);
  RegisterDragVerb(runner);
  runner.Register("net", eng::ScriptRunner::OneOf({"up", "down"}),
                  [](const eng::ScriptLine& line) -> eng::ScriptRunner::Action {
                    const bool down = line.args[0] == "down";
                    return [down](eng::World& w) {
                      if (auto* web = w.GetService<eng::IWebClient>()) web->SetOffline(down);
                      return true;
                    };
                  });
  NotYet(runner, "shot", eng::ScriptRunner::Args(1, 1));
}

}  // namespace game
