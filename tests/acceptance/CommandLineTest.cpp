#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/RunExe.h"

namespace {

namespace fs = std::filesystem;
using test::RunBrawlyard;
using test::TempDir;

int Lines(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

TEST(CommandLine, HelpListsEveryFlag) {
  auto r = RunBrawlyard("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* flag : {"--headless", "--offscreen", "--seconds", "--scene", "--fps", "--seed", "--size",
                           "--data-dir", "--data-root", "--script", "--state-out", "--log", "--ads", "--net",
                           "save show", "--display-hz"})
    EXPECT_NE(r.output.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BadInputIsOneLineAndExitTwoWithNothingWritten) {
  TempDir dir;
  test::WriteFile(dir / "bad.script", "0 press 10 10\n1.5 wiggle 3\n");
  test::WriteFile(dir / "args.script", "0 press 10\n");
  struct Case {
    std::string args, says;
  };
  const Case cases[] = {
      {"--headless --seconds 1 --frobnicate", "unknown option '--frobnicate'"},
      {"--headless", "needs --seconds"},
      {"--headless --seconds -1", "--seconds"},
      {"--headless --seconds 1 --fps 0", "--fps"},
      {"--offscreen --seconds 1 --display-hz 0", "--display-hz needs a whole number from 1 to 1000"},
      {"--offscreen --seconds 1 --display-hz 1001", "--display-hz needs a whole number from 1 to 1000"},
      {"--headless --seconds 1 --display-hz 60", "--display-hz goes with --offscreen"},
      {"--headless --seconds 1 --size 12", "--size"},
      {"--headless --seconds 1 --ads maybe", "--ads"},
      {"--headless --seconds 1 --scene 7", "no scene '7'"},
      {"save frob", "unknown command 'frob'"},
      {"save import", "missing FILE"},
      {"--headless --seconds 1 --data-root /nonexistent", "--data-root /nonexistent holds no settings.json"},
  };
  for (const auto& c : cases) {
    auto r = RunBrawlyard(c.args + " --data-dir " + (dir / "d"));
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_EQ(Lines(r.output), 1) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
  auto script = RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d") + " --script " + (dir / "bad.script"));
  EXPECT_EQ(script.code, 2);
  EXPECT_NE(script.output.find("bad.script:2: unknown verb 'wiggle'"), std::string::npos) << script.output;
  auto args = RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d") + " --script " + (dir / "args.script"));
  EXPECT_EQ(args.code, 2);
  EXPECT_NE(args.output.find("args.script:1: press takes 2 numbers"), std::string::npos) << args.output;
  // The rejected runs never got as far as the store.
  EXPECT_FALSE(fs::exists(dir / "d/prefs.sqlite"));
}

// The game's data is found beside the executable, not at a path baked in at build time: a copy laid
// out as an install finds it; the same copy with no data beside it says so and plays on defaults.
TEST(CommandLine, GameFindsItsDataBesideTheExecutable) {
  TempDir dir;
  fs::create_directories(dir.path / "bin");
  fs::copy_file(BRAWLYARD_EXE, dir.path / "bin/brawlyard");
  fs::permissions(dir.path / "bin/brawlyard", fs::perms::owner_all);
  const std::string run = "cd " + dir.path.string() + " && env -u BRAWLYARD_DATA_ROOT " + (dir / "bin/brawlyard") +
                          " --headless --seconds 0.5 --data-dir " + (dir / "save") + " 2>&1";
  auto alone = test::RunShell(run);
  EXPECT_EQ(alone.code, 0) << alone.output;
  EXPECT_NE(alone.output.find("game data folder not found"), std::string::npos) << alone.output;

  fs::create_directories(dir.path / "share");
  fs::copy(BRAWLYARD_DATA_DIR, dir.path / "share/brawlyard", fs::copy_options::recursive);
  auto installed = test::RunShell(run);
  EXPECT_EQ(installed.code, 0) << installed.output;
  EXPECT_EQ(installed.output.find("not found"), std::string::npos) << installed.output;
  EXPECT_EQ(installed.output.find("using defaults"), std::string::npos) << installed.output;
}

TEST(CommandLine, DataFolderThatIsAFileOrStoreThatIsNoDatabaseIsRefusedUntouched) {
  TempDir dir;
  test::WriteFile(dir / "file", "not a folder");
  auto r = RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "file"));
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.output.find("is not a folder"), std::string::npos) << r.output;

  fs::create_directory(dir / "d");
  const std::string junk = "this is not an sqlite database, just text\n";
  test::WriteFile(dir / "d/prefs.sqlite", junk);
  auto s = RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d"));
  EXPECT_EQ(s.code, 2);
  EXPECT_EQ(Lines(s.output), 1) << s.output;
  EXPECT_EQ(test::ReadFile(dir / "d/prefs.sqlite"), junk);
  auto show = RunBrawlyard("save show --data-dir " + (dir / "d"));
  EXPECT_EQ(show.code, 2);
  EXPECT_EQ(test::ReadFile(dir / "d/prefs.sqlite"), junk);
  auto missingParent = RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "no/such/dir"));
  EXPECT_EQ(missingParent.code, 2);
  EXPECT_FALSE(fs::exists(dir / "no"));
}

TEST(CommandLine, HeadlessRunWritesAStateObject) {
  TempDir dir;
  auto r = RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d") + " --state-out " + (dir / "s.json"));
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string state = test::ReadFile(dir / "s.json");
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state.front(), '{');
  EXPECT_NE(state.find("\"scene\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"timeScale\""), std::string::npos) << state;
}

}  // namespace
