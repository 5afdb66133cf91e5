// Every scripted run of the game, headless, ends in the very state it ended in when its golden file
// was made: the state JSON (save record, field, time scale, scene, battle) must match byte for byte.
// The goldens live in tests/acceptance/golden/. A change that is meant to change play (balance, new
// rules) regenerates them deliberately:
//   BRAWLYARD_REGOLD=1 build/debug/brawlyard_tests --gtest_filter='GoldenState*'
// then review the diff of tests/acceptance/golden/ and commit it with the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "GameApp.h"
#include "State.h"
#include "app/DateTime.h"
#include "app/Settings.h"
#include "headless/HeadlessRunner.h"
#include "scene/World.h"
#include "script/Script.h"
#include "store/Store.h"

namespace {

struct ScriptedRun {
  const char* name;    // golden file name, without .json
  const char* script;  // relative to the source folder; empty: no input
  int scene;
  double seconds;
  uint64_t seed;
};

void PrintTo(const ScriptedRun& run, std::ostream* out) {
  *out << run.name;
}

// The scripts of tests/acceptance and docs, with the command lines their headers give, and a quiet
// stretch of play with no input at all.
const ScriptedRun kRuns[] = {
    {"economy_sim", "tests/acceptance/EconomySim.script", 1, 1800, 1},
    {"shots", "docs/shots.script", 0, 62, 3},
    {"wheel", "docs/wheel.script", 1, 9, 3},
    {"collection", "docs/collection.script", 1, 6, 3},
    {"no_input", "", 1, 600, 1},
};

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string PlayAndSnapshot(const ScriptedRun& run) {
  eng::World::Services services;
  services.seed = run.seed;
  services.clock = std::make_shared<eng::ManualClock>(eng::MakeDateTime(2026, 12, 29, 12, 0, 0));
  services.store = std::shared_ptr<eng::Store>(eng::Store::OpenInMemory());
  eng::World world(std::move(services));
  world.GetLog().SetCapacity(100);
  auto settings = std::make_shared<eng::Settings>();
  std::string error;
  EXPECT_TRUE(game::LoadDefaultSettings(*settings, &error)) << error;
  game::LaunchConfig config;
  config.settings = settings;
  game::Install(world, config);
  eng::ScriptRunner script;
  game::RegisterScriptVerbs(script);
  if (*run.script) script.LoadFile(std::string(BRAWLYARD_SOURCE_DIR) + "/" + run.script);
  world.LoadScene(run.scene);
  eng::HeadlessRunner runner(world, &script, 60);
  runner.Run(run.seconds);
  return game::StateJson(world) + "\n";
}

class GoldenState : public testing::TestWithParam<ScriptedRun> {};

TEST_P(GoldenState, EndStateMatchesTheGoldenFile) {
  const ScriptedRun& run = GetParam();
  const auto golden = std::filesystem::path(BRAWLYARD_SOURCE_DIR) / "tests/acceptance/golden" /
                      (std::string(run.name) + ".json");
  const std::string state = PlayAndSnapshot(run);
  if (std::getenv("BRAWLYARD_REGOLD")) {
    std::filesystem::create_directories(golden.parent_path());
    std::ofstream(golden, std::ios::binary | std::ios::trunc) << state;
    GTEST_SKIP() << "rewrote " << golden;
  }
  ASSERT_TRUE(std::filesystem::exists(golden)) << golden << " is missing: make it with BRAWLYARD_REGOLD=1";
  EXPECT_EQ(state, ReadFile(golden)) << "the run of " << (*run.script ? run.script : "no input")
                                     << " ended elsewhere than its golden file";
}

INSTANTIATE_TEST_SUITE_P(Scripts, GoldenState, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<ScriptedRun>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
