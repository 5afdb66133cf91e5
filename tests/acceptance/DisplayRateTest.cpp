// One scripted battle run headless and offscreen at several display rates: the world takes the same
// fixed steps whatever the display draws at, so every run ends in the same state.
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/RunExe.h"

namespace {

// A level-12 fighter on the field (and no time away: the login is in the future) wins the first battle (a
// teaching opponent made for its level) inside 14 s: open it, start the fight, tap 16 times a second.
std::string BattleScript() {
  std::ostringstream s;
  s << "0.5 click BattleButton\n1 click AttackButton\n";
  for (int i = 0; i < 12 * 16; ++i) s << 1.5 + i * 0.0625 << " click TapTap\n";
  return s.str();
}

const char* const kStrongRecord = R"({"speedLevel":1,"monsterLevel":1,"incomeLevel":1,"gold":0.0,
  "nextEXP":500.0,"currentEXP":0.0,"level":1,"reward":150.0,"nextSpeedPrice":30000.0,
  "nextMonsterPrice":25000.0,"nextIncomePrice":55000.0,"currentBattle":1,"soundOn":true,"newReward":0.0,
  "highestMonsterLevel":12,"monstersOnField":[0,0,0,0,12,0,0,0,0,0,0,0,0,0,0,0],"timeToMiniGame":600.0,
  "mergeTimer":0.0,"speedTimer":0.0,"freespinTimer":0.0,"lastLogin":"2999-01-01 00:00:00"})";

// The state without the wall-clock login stamp (the runs start at different times).
nlohmann::json RunState(const std::string& mode, const test::TempDir& dir, const std::string& name) {
  const std::string data = (dir.path / name).string();
  std::filesystem::create_directory(data);
  const test::ExeResult imported =
      test::RunBrawlyard("save import " + (dir.path / "record.json").string() + " --data-dir " + data);
  if (imported.code != 0) return {{"error", imported.output}};
  const std::string out = (dir.path / (name + ".json")).string();
  const test::ExeResult r = test::RunBrawlyard(mode + " --seconds 14 --size 270x480 --script " +
                                               (dir.path / "battle.script").string() + " --data-dir " + data +
                                               " --state-out " + out);
  if (r.code != 0) return {{"error", r.output}};
  nlohmann::json state = nlohmann::json::parse(test::ReadFile(out), nullptr, false);
  if (state.is_object()) state.erase("lastLogin");
  return state;
}

class DisplayRate : public ::testing::TestWithParam<int> {};

TEST_P(DisplayRate, OffscreenBattleEndsInTheHeadlessState) {
  test::TempDir dir;
  test::WriteFile(dir.path / "battle.script", BattleScript());
  test::WriteFile(dir.path / "record.json", kStrongRecord);
  const nlohmann::json headless = RunState("--headless", dir, "headless");
  ASSERT_TRUE(headless.contains("battle")) << headless.dump(2);
  EXPECT_TRUE(headless["battle"]["finish"].get<bool>()) << "the script's battle ends inside the run";
  EXPECT_EQ(headless["battle"]["winStreak"], 1);

  setenv("LP_NUM_THREADS", "2", 0);  // the software rasteriser: two threads are plenty at 270x480
  // The GL driver's own leaks at exit would turn a sanitizer build's exit code.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string previous = asan ? asan : "";
  setenv("ASAN_OPTIONS", (previous.empty() ? "detect_leaks=0" : previous + ":detect_leaks=0").c_str(), 1);
  const nlohmann::json offscreen =
      RunState("--offscreen --display-hz " + std::to_string(GetParam()), dir, "offscreen");
  if (asan)
    setenv("ASAN_OPTIONS", previous.c_str(), 1);
  else
    unsetenv("ASAN_OPTIONS");
  if (offscreen.contains("error")) {
    const std::string error = offscreen["error"].get<std::string>();
    if (error.find("no OpenGL ES 3 context") != std::string::npos ||
        error.find("no window backend") != std::string::npos)
      GTEST_SKIP() << error;
  }
  ASSERT_TRUE(offscreen.contains("battle")) << offscreen.dump(2);
  for (const char* key : {"gold", "currentBattle", "field"}) EXPECT_EQ(offscreen[key], headless[key]) << key;
  for (const char* key : {"allyHp", "enemyHp", "fill", "winStreak", "finish"})
    EXPECT_EQ(offscreen["battle"][key], headless["battle"][key]) << key;
  EXPECT_EQ(offscreen, headless) << "the whole state";
}

INSTANTIATE_TEST_SUITE_P(Hz, DisplayRate, ::testing::Values(30, 60, 120));

}  // namespace
