/*
 * Assembles the game on an engine world and defines the settings and script verbs it accepts.
 * Install puts the services in place first, then the content, then the ad network with its
 * objects, and last the scenes. The other functions work without a world: CheckSettingOverride
 * tests a KEY=VALUE pair against kSettingRules, FindScene turns text into a scene number, and
 * RegisterScriptVerbs fills a script runner.
 */
#include "GameApp.h"

#include <cstdio>
#include <optional>
#include <string_view>

#include "AdsVerbs.h"
#include "Classes/DataRoot.h"
#include "GameValuesNew.h"
#include "PlaygroundVerbs.h"
#include "Scenes/AdsScene.h"
#include "Scenes/GameLayers.h"
#include "Scenes/Scenes.h"
#include "Scenes/SoundCatalogue.h"
#include "Scenes/SpriteCatalogue.h"
#include "app/Settings.h"
#include "app/Text.h"
#include "haptics/Haptics.h"
#include "physics/Physics.h"
#include "scene/World.h"
#include "script/Script.h"
#include "tween/Tweens.h"
#include "ui/UiEvents.h"
#include "web/CannedWebClient.h"

namespace game {

bool LoadDefaultSettings(eng::Settings& settings, std::string* error) {
  // Tested first, because an empty root would turn the path below into /settings.json, at the top
  // of the file system.
  if (DataRoot().empty()) {
    if (error) *error = "game data folder not found (set BRAWLYARD_DATA_ROOT or --data-root)";
    return false;
  }
  return settings.LoadFile(DataRoot() + "/settings.json", error);
}

void Install(eng::World& world, const LaunchConfig& config) {
  // A config without settings gets an empty object, so the getters below answer with their
  // defaults.
  auto settings = config.settings ? config.settings : std::make_shared<eng::Settings>();
  world.SetService<eng::Settings>(settings);
  std::shared_ptr<eng::IWebClient> web = config.web;
  if (!web) {
    auto canned = std::make_shared<eng::CannedWebClient>();
    // With no client in the config, the canned one starts offline; the script line `net up` can
    // switch it online later.
    canned->SetOffline(true);
    web = canned;
  }
  world.SetService<eng::IWebClient>(web);
  // Vibration at merges, hits and wins; the window backend gives the device where there is one.
  auto haptics = std::make_shared<eng::Haptics>();
  haptics->SetChoice(eng::Haptics::ParseChoice(settings->GetString("haptics.vibrate", "auto")));
  world.SetService<eng::Haptics>(haptics);
  // The pump captures a raw pointer, so this client must live as long as the pump. A client set as
  // the service later would not be polled here.
  world.AddFramePump([w = web.get()] { w->Poll(); });
  GameValuesNew::InstallSaving(world);
  // Engine services that must exist before any scene builds: pointer-over and UI routing run first
  // in every frame.
  eng::InstallPhysics(world);
  eng::InstallUi(world);
  eng::InstallTweens(world);
  // The game's content: sounds, drawn sprites, layer names.
  RegisterSoundCatalogue(world);
  InstallClickSound(world);
  RegisterSpriteCatalogue(world);
  DefineGameLayers(world);
  // Comes before the ad objects: their manager looks the network up on its first run and leaves
  // ads off if it finds none.
  InstallAdNetwork(world, config.adsMode, config.headless);
  // The ad objects live across scene loads; a later copy (scene 0 makes them too) destroys itself.
  CreateAdObjects(world);
  RegisterScenes(world);
}

namespace {

// Selects the test made in CheckSettingOverride. A new kind needs its own case there, since a kind
// without one reaches the final return and is accepted unchecked.
enum class SettingKind { Text, Number, Bool, TextList, OneOf };

// Every setting the game reads, with the values it accepts. Adding one is one line.
struct SettingRule {
  const char* key;
  SettingKind kind;
  // Both ends are allowed values.
  double low = 0, high = 0;  // Number
  const char* choices = "";  // OneOf, '|' between the words
};

// The zeros in the OneOf rows only fill low and high, so that the words land in choices.
const SettingRule kSettingRules[] = {
    {"net.probeUrl", SettingKind::Text},
    {"net.timeoutSeconds", SettingKind::Number, 0.001, 600},
    {"ads.appId", SettingKind::Text},
    {"ads.splashId", SettingKind::Text},
    {"ads.bannerId", SettingKind::Text},
    {"ads.interId", SettingKind::Text},
    {"ads.rewardIds", SettingKind::TextList},
    {"ads.network.mode", SettingKind::OneOf, 0, 0, "fill|nofill|fail"},
    {"ads.network.autoClose", SettingKind::Bool},
    {"ads.network.fillDelay", SettingKind::Number, 0, 600},
    {"ads.network.rewardedSeconds", SettingKind::Number, 0, 600},
    {"ads.network.interstitialSeconds", SettingKind::Number, 0, 600},
    {"render.quality", SettingKind::OneOf, 0, 0, "auto|gpu|software"},
    {"render.msaa", SettingKind::Number, -1, 16},
    {"render.sceneScale", SettingKind::Number, 0, 1},
    {"render.pictureScale", SettingKind::Number, 0, 1},
    {"render.fastShaders", SettingKind::Number, -1, 1},
    {"render.meshDetail", SettingKind::Number, 0, 1},
    {"render.adaptive", SettingKind::Number, -1, 1},
    {"render.pixelRatio", SettingKind::Number, 0, 8},
    {"upgrades.videoCooldownSeconds", SettingKind::Number, 0, 86400},
    {"offers.freeCoinsCooldownSeconds", SettingKind::Number, 0, 86400},
    {"haptics.vibrate", SettingKind::OneOf, 0, 0, "auto|on|off"},
};

std::string RangeText(double low, double high) {
  char buf[64];
  // %g drops trailing zeros, so 0.001 and 600 read "0.001 to 600". It keeps six significant
  // digits, enough to print the largest bound, 86400, in full.
  std::snprintf(buf, sizeof buf, "%g to %g", low, high);
  return buf;
}

}  // namespace

// Returns true when the pair names a listed setting and its value fits that rule. Otherwise it
// returns false and puts the reason in error, which may be null. The pair is only tested, not
// applied.
bool CheckSettingOverride(const std::string& pair, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // Splits at the first '=', so a value may contain more of them: "net.probeUrl=a?b=c" gives the
  // key net.probeUrl and the value a?b=c. A pair such as "=x" has no key and is refused.
  const size_t equals = pair.find('=');
  if (equals == std::string::npos || equals == 0)
    return fail("'" + eng::Excerpt(pair) + "' is not KEY=VALUE");
  const std::string key = pair.substr(0, equals);
  const std::string value = pair.substr(equals + 1);
  const SettingRule* rule = nullptr;
  // Keys must match exactly, including case. The loop does not stop at a match, so if a key were
  // listed twice the later row would count.
  for (const SettingRule& r : kSettingRules)
    if (key == r.key) rule = &r;
  if (!rule) {
    std::string known;
    for (const SettingRule& r : kSettingRules) known += (known.empty() ? "" : ", ") + std::string(r.key);
    return fail("unknown setting '" + eng::Excerpt(key) + "' (known: " + known + ")");
  }
  const std::string got = " (got '" + eng::Excerpt(value) + "')";
  switch (rule->kind) {
    case SettingKind::Text:
      if (value.empty()) return fail("setting '" + key + "' needs a text that is not empty");
      return true;
    case SettingKind::Number: {
      const std::optional<double> v = eng::ParseNumber(value);
      // Text that does not parse leaves v empty, and a NaN fails both comparisons, so neither
      // passes. For render.msaa, 16 is accepted and 17 is not.
      if (v && *v >= rule->low && *v <= rule->high) return true;
      return fail("setting '" + key + "' needs a number from " + RangeText(rule->low, rule->high) + got);
    }
    case SettingKind::Bool:
      if (value == "true" || value == "false" || value == "1" || value == "0") return true;
      return fail("setting '" + key + "' needs true or false" + got);
    case SettingKind::TextList: {
      bool wrong = false;
      // Lets Settings itself judge the list, so this check agrees with how the value is read
      // later. The throwaway object reports a problem through its callback, which sets wrong; the
      // list it returns is not needed.
      eng::Settings probe([&wrong](const std::string&) { wrong = true; });
      probe.Set(key, value);
      probe.GetStringList(key);
      if (!wrong) return true;
      return fail("setting '" + key + "' needs a JSON list of texts, e.g. [\"a\",\"b\"]" + got);
    }
    case SettingKind::OneOf:
      // Takes one word at a time off the front. For "auto|on|off" and the value "on", bar is 4 and
      // "auto" differs, so rest becomes "on|off"; then bar is 2 and "on" matches.
      for (std::string_view rest = rule->choices; !rest.empty();) {
        const size_t bar = rest.find('|');
        // At the last word bar is npos, and substr(0, npos) takes all that is left. Whole words
        // are compared, so "au" does not pass for "auto".
        if (rest.substr(0, bar) == value) return true;
        rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
      }
      return fail("setting '" + key + "' needs one of " + rule->choices + got);
  }
  return true;
}

// Accepts a scene's number or its exact name. The number is compared as text, so "01" is not
// found; anything unknown gives -1, which a caller must test for before using the result.
int FindScene(const std::string& s) {
  if (s == "0" || s == kStartSceneName) return kStartScene;
  if (s == "1" || s == kPlaygroundSceneName) return kPlaygroundScene;
  return -1;
}

namespace {
// A verb whose service is not built yet: accepted, and says so when it runs.
void NotYet(eng::ScriptRunner& runner, const std::string& verb, eng::ScriptRunner::Check check) {
  // A verb registered earlier is kept, so a real implementation takes precedence over this
  // placeholder.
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
                    // Worked out while the script is read, so the action carries just a bool and
                    // does not refer back to the line.
                    const bool down = line.args[0] == "down";
                    return [down](eng::World& w) {
                      if (auto* web = w.GetService<eng::IWebClient>()) web->SetOffline(down);
                      return true;
                    };
                  });
  // Stays after the other registrations, because NotYet gives way only to verbs the runner already
  // knows.
  NotYet(runner, "shot", eng::ScriptRunner::Args(1, 1));
}

}  // namespace game
