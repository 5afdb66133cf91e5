#pragma once
// The game's entry points for the app: services, scenes, script verbs, the state snapshot.
#include <memory>
#include <string>

namespace eng {
class World;
class ScriptRunner;
class Settings;
class IWebClient;
}  // namespace eng

namespace game {

struct LaunchConfig {
  std::shared_ptr<eng::Settings> settings;  // game/Data/settings.json plus overrides
  std::shared_ptr<eng::IWebClient> web;     // none: a client that is always offline
  std::string adsMode = "fill";             // the local test ad network: fill, nofill, fail
  bool headless = true;                     // no window: ads close themselves after their length
};

// Loads the game's settings file (game/Data/settings.json) into `settings`; false with an error.
bool LoadDefaultSettings(eng::Settings& settings, std::string* error);

// Checks one command-line override against the settings the game reads: an unknown key or a value
// the game would not use is false with one line in *error.
bool CheckSettingOverride(const std::string& pair, std::string* error);

// Registers the game's services and scene 0 (start) and scene 1 (playground) on the world.
void Install(eng::World& world, const LaunchConfig& config);

// The build index of a scene given by index or name ("1", "PlayGround"), or -1.
int FindScene(const std::string& indexOrName);

// Adds the game's script verbs (click, drag, ads, net, shot) to the runner.
void RegisterScriptVerbs(eng::ScriptRunner& runner);

}  // namespace game
