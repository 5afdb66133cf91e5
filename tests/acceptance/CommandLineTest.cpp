#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "json/Json.h"
#include "store/Store.h"
#include "support/RunExe.h"

namespace {

namespace fs = std::filesystem;
using test::RunBrawlyard;
using test::TempDir;

// Whether some process holds the lock on `path` (tried without waiting, and let go at once).
bool LockHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

int Lines(const std::string& s) {
  return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

TEST(CommandLine, HelpListsEveryFlag) {
  auto r = RunBrawlyard("--help");
  EXPECT_EQ(r.code, 0);
  for (const char* flag :
       {"--headless", "--offscreen", "--seconds", "--scene", "--fps", "--seed", "--size", "--data-dir",
        "--data-root", "--script", "--state-out", "--log", "--ads", "--net", "save show", "--display-hz"})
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
      // Every number has a range: these once ran no frame, or never ended.
      {"--headless --seconds 1e300", "--seconds needs a number of seconds from 0 to 86400 (got '1e300')"},
      {"--headless --seconds 1e17", "--seconds needs a number of seconds from 0 to 86400"},
      {"--headless --seconds nan", "--seconds"},
      {"--headless --seconds 1 --fps 1001", "--fps needs a whole number from 1 to 1000"},
      {"--headless --seconds 1 --seed -1", "--seed needs a whole number from 0"},
      // Only regular files of a few MB are read.
      {"--headless --seconds 1 --script " + dir.path.string(), ": is a folder"},
      {"--headless --seconds 1 --script /dev/zero", "/dev/zero: is not a regular file"},
      {"save import /dev/zero", "/dev/zero is not a regular file"},
      // Settings the game does not read, and values it would not use.
      {"--headless --seconds 1 --set net.timeoutSeconds=nan", "setting 'net.timeoutSeconds' needs a number"},
      {"--headless --seconds 1 --set net.timeoutSeconds=-1", "setting 'net.timeoutSeconds' needs a number"},
      {"--headless --seconds 1 --set net.timeoutSeconds=abc", "(got 'abc')"},
      {"--headless --seconds 1 --set ads.network.mode=sometimes", "needs one of fill|nofill|fail"},
      {"--headless --seconds 1 --set no.such.key=1", "unknown setting 'no.such.key'"},
      {"--headless --seconds 1 --data-root /nonexistent", "--data-root /nonexistent holds no settings.json"},
  };
  for (const auto& c : cases) {
    auto r = RunBrawlyard(c.args + " --data-dir " + (dir / "d"));
    EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
    EXPECT_EQ(Lines(r.output), 1) << c.args << "\n" << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
  }
  auto script =
      RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d") + " --script " + (dir / "bad.script"));
  EXPECT_EQ(script.code, 2);
  EXPECT_NE(script.output.find("bad.script:2: unknown verb 'wiggle'"), std::string::npos) << script.output;
  auto args =
      RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d") + " --script " + (dir / "args.script"));
  EXPECT_EQ(args.code, 2);
  EXPECT_NE(args.output.find("args.script:1: press takes 2 numbers"), std::string::npos) << args.output;
  // A huge, binary script line is quoted as a short printable excerpt.
  std::string line = "0 ";
  line += std::string(3 << 20, '\x01');
  test::WriteFile(dir / "binary.script", line + " 1 2\n");
  auto binary = RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d") + " --script " +
                             (dir / "binary.script"));
  EXPECT_EQ(binary.code, 2);
  EXPECT_EQ(Lines(binary.output), 1);
  EXPECT_LT(binary.output.size(), 200u + (dir / "binary.script").size()) << binary.output.substr(0, 300);
  EXPECT_NE(binary.output.find("unknown verb '\\x01\\x01"), std::string::npos)
      << binary.output.substr(0, 300);
  EXPECT_EQ(binary.output.find('\x01'), std::string::npos);
  // The rejected runs never got as far as the store.
  EXPECT_FALSE(fs::exists(dir / "d/prefs.sqlite"));
}

TEST(CommandLine, ReadOnlySaveCommandsWriteNothing) {
  TempDir dir;
  auto missing = RunBrawlyard("save show --data-dir " + (dir / "none"));
  EXPECT_EQ(missing.code, 0) << missing.output;
  EXPECT_NE(missing.output.find("no saved game"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "none"));
  fs::create_directory(dir / "d");
  test::WriteFile(dir / "d/prefs.sqlite", "");
  for (const char* verb : {"save show", "save export x.json"}) {
    RunBrawlyard(std::string(verb) + " --data-dir " + (dir / "d"));
    EXPECT_EQ(fs::file_size(dir / "d/prefs.sqlite"), 0u) << verb;
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "d"), fs::directory_iterator()), 1) << verb;
  }
}

TEST(CommandLine, ARunWhoseLastSaveFailedExitsThree) {
  TempDir dir;
  ASSERT_EQ(RunBrawlyard("--headless --seconds 0.1 --data-dir " + (dir / "d")).code, 0);
  // Another program holds the store's write lock for the whole run: every save waits, then fails.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir / "d/prefs.sqlite").c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto failed = RunBrawlyard("--headless --seconds 0.1 --data-dir " + (dir / "d"));
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  EXPECT_EQ(failed.code, 3) << failed.output;
  EXPECT_NE(failed.output.find("the last save failed"), std::string::npos) << failed.output;
  EXPECT_EQ(RunBrawlyard("--headless --seconds 0.1 --data-dir " + (dir / "d")).code, 0);
}

TEST(CommandLine, ADamagedStoreIsKeptAsideForPlayAndRefusedBySaveCommands) {
  TempDir dir;
  fs::create_directory(dir / "d");
  const std::string path = dir / "d/prefs.sqlite";
  // A backup of the store copied over it while the newer state's -wal stayed beside it.
  {
    auto older = eng::Store::Open(path);
    for (int i = 0; i < 200; ++i) older->SetString("old" + std::to_string(i), std::string(300, 'o'));
    older->Save();
  }
  fs::copy_file(path, dir / "older.sqlite");
  {
    auto newer = eng::Store::Open(path);
    newer->DeleteAll();
    for (int i = 0; i < 50; ++i) newer->SetString("new" + std::to_string(i), std::string(500, 'n'));
    newer->Save();
  }
  {
    auto newer = eng::Store::Open(path);
    for (int i = 0; i < 50; i += 3) newer->SetString("new" + std::to_string(i), std::string(700, 'm'));
    newer->Save();
    fs::copy_file(path + "-wal", dir / "stale-wal");
  }
  fs::copy_file(dir / "older.sqlite", path, fs::copy_options::overwrite_existing);
  fs::copy_file(dir / "stale-wal", path + "-wal", fs::copy_options::overwrite_existing);

  test::WriteFile(dir / "x.json", "{}");
  for (const std::string& verb :
       std::vector<std::string>{"save show", "save import " + (dir / "x.json"), "save reset"}) {
    auto refused = RunBrawlyard(verb + " --data-dir " + (dir / "d"));
    EXPECT_EQ(refused.code, 2) << verb << "\n" << refused.output;
    EXPECT_NE(refused.output.find("fails its check"), std::string::npos) << refused.output;
  }
  auto played = RunBrawlyard("--headless --seconds 0.1 --data-dir " + (dir / "d"));
  EXPECT_EQ(played.code, 0) << played.output;
  EXPECT_NE(played.output.find("kept aside as '" + path + ".damaged.1', starting a fresh store"),
            std::string::npos)
      << played.output;
  EXPECT_TRUE(fs::exists(path + ".damaged.1"));
  EXPECT_TRUE(fs::exists(path + ".damaged.1-wal"));
  EXPECT_EQ(RunBrawlyard("save show --data-dir " + (dir / "d")).code, 0);
}

// The game's data is found beside the executable, not at a path baked in at build time: a copy laid
// out as an install finds it; the same copy with no data beside it says so and plays on defaults.
TEST(CommandLine, GameFindsItsDataBesideTheExecutable) {
  TempDir dir;
  fs::create_directories(dir.path / "bin");
  fs::copy_file(BRAWLYARD_EXE, dir.path / "bin/brawlyard");
  fs::permissions(dir.path / "bin/brawlyard", fs::perms::owner_all);
  const std::string run = "cd " + dir.path.string() + " && env -u BRAWLYARD_DATA_ROOT " +
                          (dir / "bin/brawlyard") + " --headless --seconds 0.5 --data-dir " + (dir / "save") +
                          " 2>&1";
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
  auto r =
      RunBrawlyard("--headless --seconds 1 --data-dir " + (dir / "d") + " --state-out " + (dir / "s.json"));
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string state = test::ReadFile(dir / "s.json");
  ASSERT_FALSE(state.empty());
  EXPECT_EQ(state.front(), '{');
  EXPECT_NE(state.find("\"scene\""), std::string::npos) << state;
  EXPECT_NE(state.find("\"timeScale\""), std::string::npos) << state;
}

}  // namespace

namespace {

// A second run on a folder in use exits 2 with one line and leaves the first's game alone; the save
// commands that write refuse the folder too, the ones that read go on. The lock goes with the
// process, however it ends.
TEST(CommandLine, OneGamePerDataFolder) {
  TempDir dir;
  const std::string data = dir / "d";
  ASSERT_EQ(RunBrawlyard("--headless --seconds 3 --data-dir " + data).code, 0);
  const std::string log = dir / "first.log";
  const pid_t first = test::StartBrawlyard(
      {"--headless", "--fps", "1000", "--seconds", "86400", "--data-dir", data, "--log", log});
  ASSERT_GT(first, 0);
  // Its first log line comes after it took the folder (trying the lock here could take it first).
  for (int i = 0; i < 5000 && test::ReadFile(log).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_FALSE(test::ReadFile(log).empty());

  const auto second = RunBrawlyard("--headless --seconds 1 --data-dir " + data);
  EXPECT_EQ(second.code, 2);
  EXPECT_EQ(second.output, "brawlyard: another Brawlyard is using the data folder " + data + "\n");
  const auto exported = RunBrawlyard("save export " + (dir / "x.json") + " --data-dir " + data);
  EXPECT_EQ(exported.code, 0) << exported.output;
  EXPECT_EQ(RunBrawlyard("save show --data-dir " + data).code, 0);
  for (const std::string& verb : {"save import " + (dir / "x.json"), std::string("save reset")}) {
    const auto refused = RunBrawlyard(verb + " --data-dir " + data);
    EXPECT_EQ(refused.code, 2) << verb;
    EXPECT_EQ(refused.output, "brawlyard: " + verb.substr(0, verb.find(' ', 5)) +
                                  ": another Brawlyard is using the data folder " + data + "\n")
        << verb;
  }

  kill(first, SIGKILL);
  int status = 0;
  waitpid(first, &status, 0);
  EXPECT_FALSE(LockHeld(data + "/brawlyard.lock"));
  // The first run's progress (saved as it changed) is there, and the folder is free again.
  const auto shown = RunBrawlyard("save show --data-dir " + data);
  EXPECT_NE(shown.output.find("\"gold\""), std::string::npos) << shown.output;
  EXPECT_EQ(RunBrawlyard("--headless --seconds 0.1 --data-dir " + data).code, 0);
}

// Whatever the umask, the folders the game makes are 0700 and the store's files 0600.
TEST(CommandLine, DataIsPrivateWhateverTheUmask) {
  TempDir dir;
  const std::string xdg = dir / "xdg";
  const auto r = test::RunShell("umask 000; XDG_DATA_HOME=" + xdg + "/deeper SDL_AUDIODRIVER=dummy " +
                                BRAWLYARD_EXE + " --headless --seconds 2 2>&1");
  ASSERT_EQ(r.code, 0) << r.output;
  auto mode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 0777;
  };
  EXPECT_EQ(mode(xdg), 0700u);
  EXPECT_EQ(mode(xdg + "/deeper"), 0700u);
  EXPECT_EQ(mode(xdg + "/deeper/brawlyard"), 0700u);
  for (const char* file : {"prefs.sqlite", "brawlyard.lock"})
    EXPECT_EQ(mode(xdg + "/deeper/brawlyard/" + file), 0600u) << file;
  // The game's own folder and a store left open to others are closed to them at the next run.
  ::chmod((xdg + "/deeper/brawlyard").c_str(), 0755);
  ASSERT_EQ(test::RunShell("XDG_DATA_HOME=" + xdg + "/deeper SDL_AUDIODRIVER=dummy " + BRAWLYARD_EXE +
                           " --headless --seconds 0.1 2>&1")
                .code,
            0);
  EXPECT_EQ(mode(xdg + "/deeper/brawlyard"), 0700u);
  const std::string store = xdg + "/deeper/brawlyard/prefs.sqlite";
  ::chmod(store.c_str(), 0644);
  ASSERT_EQ(RunBrawlyard("--headless --seconds 0.1 --data-dir " + xdg + "/deeper/brawlyard").code, 0);
  EXPECT_EQ(mode(store), 0600u);
}

}  // namespace

namespace {

// Values from outside reach the terminal escaped and bounded: a path, a script name, an import's
// file name, and a stored text the game logs (a lastLogin that is an escape sequence, and one of
// almost 4 MB). Every error is one line.
TEST(CommandLine, EchoedValuesCannotDriveTheTerminal) {
  TempDir dir;
  const std::string esc = "\x1b[2J\x1b]0;owned\x07";
  const std::string data = dir / "d";
  ASSERT_EQ(RunBrawlyard("--headless --seconds 0.1 --data-dir " + data).code, 0);
  auto record = [&](const std::string& lastLogin) {
    const auto shown = RunBrawlyard("save show --data-dir " + data);
    std::optional<eng::Json> j = eng::ParseJson(shown.output, nullptr);
    EXPECT_TRUE(j) << shown.output;
    (*j)["lastLogin"] = lastLogin;
    return eng::DumpJson(*j);
  };
  test::WriteFile(dir / "esc.json", record(esc));
  test::WriteFile(dir / "long.json", record(std::string(3'900'000, 'x') + esc));
  struct Case {
    std::string args;
    int code;
  };
  const Case cases[] = {
      {"--headless --seconds 1 --data-dir '" + (dir / "none") + esc + "/d'", 2},
      {"--headless --seconds 1 --data-dir " + data + " --script '" + (dir / "missing") + esc + "'", 2},
      {"save import '" + (dir / "missing") + esc + ".json' --data-dir " + data, 2},
      {"save import " + (dir / "esc.json") + " --data-dir " + data, 0},
      {"--headless --seconds 0.1 --data-dir " + data, 0},  // logs the stored lastLogin
      {"save import " + (dir / "long.json") + " --data-dir " + data, 0},
      {"--headless --seconds 0.1 --data-dir " + data, 0},
  };
  for (const Case& c : cases) {
    const auto r = RunBrawlyard(c.args);
    EXPECT_EQ(r.code, c.code) << c.args.substr(0, 200) << "\n" << r.output.substr(0, 400);
    EXPECT_EQ(r.output.find('\x1b'), std::string::npos) << c.args.substr(0, 200);
    EXPECT_EQ(r.output.find('\x07'), std::string::npos) << c.args.substr(0, 200);
    std::size_t longest = 0;
    std::istringstream lines(r.output);
    for (std::string line; std::getline(lines, line);) longest = std::max(longest, line.size());
    EXPECT_LE(longest, 400u) << c.args.substr(0, 200);
    if (c.code == 2) {
      EXPECT_EQ(Lines(r.output), 1) << r.output;
    }
  }
}

}  // namespace

namespace {

// Damaged, foreign and unwritable files: each with its sound result, the store left as committed.
TEST(CommandLine, DamagedForeignAndUnwritableFilesEachGetTheirResult) {
  TempDir dir;
  const std::string data = dir / "d";
  ASSERT_EQ(RunBrawlyard("--headless --seconds 3 --data-dir " + data).code, 0);
  const std::string store = data + "/prefs.sqlite";
  const std::string committed = RunBrawlyard("save show --data-dir " + data).output;
  ASSERT_NE(committed.find("\"gold\""), std::string::npos) << committed;
  test::WriteFile(dir / "in-data.json", committed);
  fs::copy_file(dir / "in-data.json", data + "/copy.json");
  struct Case {
    std::string what, args;
    int code;
    std::string says;
  };
  const Case cases[] = {
      {"export over the store", "save export " + store + " --data-dir " + data, 2,
       "is inside the data folder"},
      {"export into the data folder", "save export " + data + "/out.json --data-dir " + data, 2,
       "is inside the data folder"},
      {"import from the data folder", "save import " + data + "/copy.json --data-dir " + data, 2,
       "is inside the data folder"},
      {"state to a full disk", "--headless --seconds 0.1 --data-dir " + data + " --state-out /dev/full", 2,
       "--state-out: /dev/full could not be written"},
      {"log to a full disk", "--headless --seconds 0.1 --data-dir " + data + " --log /dev/full", 2,
       "--log: /dev/full could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = RunBrawlyard(c.args);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_EQ(Lines(r.output), 1) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    const auto after = RunBrawlyard("save show --data-dir " + data);
    EXPECT_EQ(after.code, 0) << after.output;
    EXPECT_NE(after.output.find("\"gold\""), std::string::npos) << "the store is no longer a game";
  }
  EXPECT_FALSE(fs::exists(data + "/out.json"));

  // A data root named by the variable passes the flag's check: a settings.json that is a pipe is
  // refused at once instead of read for ever.
  fs::create_directory(dir / "root");
  ASSERT_EQ(::mkfifo((dir / "root/settings.json").c_str(), 0600), 0);
  const auto fifo =
      RunBrawlyard("--headless --seconds 0.1 --data-dir " + data, "BRAWLYARD_DATA_ROOT=" + (dir / "root"));
  EXPECT_EQ(fifo.code, 2) << fifo.output;
  EXPECT_EQ(fifo.output, "brawlyard: BRAWLYARD_DATA_ROOT " + (dir / "root") + " holds no settings.json\n");

  // Reset while another program holds the store's write lock: exit 3, and it says nothing went.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto reset = RunBrawlyard("save reset --data-dir " + data);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    EXPECT_EQ(reset.code, 3) << reset.output;
    EXPECT_EQ(Lines(reset.output), 1) << reset.output;
    EXPECT_NE(reset.output.find("nothing was deleted"), std::string::npos) << reset.output;
    EXPECT_EQ(reset.output.find("Game data deleted"), std::string::npos) << reset.output;
    EXPECT_NE(RunBrawlyard("save show --data-dir " + data).output.find("\"gold\""), std::string::npos);
  }

  // A -wal from another game's store beside the store: its pages fit, so only the store's id tells it
  // apart. The save commands refuse it and change nothing; play sets it aside and goes on with the
  // store's own record.
  {
    const std::string other = dir / "other";
    ASSERT_EQ(RunBrawlyard("--headless --seconds 0.1 --data-dir " + other).code, 0);
    auto foreign = eng::Store::Open(other + "/prefs.sqlite");
    std::string record = foreign->GetString("gameData");
    const auto gold = record.find("\"gold\":");
    ASSERT_NE(gold, std::string::npos) << record;
    record.replace(gold, record.find(',', gold) - gold, "\"gold\":4242.0");
    foreign->SetString("gameData", record);
    foreign->Save();
    fs::copy_file(other + "/prefs.sqlite-wal", store + "-wal", fs::copy_options::overwrite_existing);
  }
  const std::string wal = test::ReadFile(store + "-wal");
  for (const std::string& verb :
       std::vector<std::string>{"save show", "save export " + (dir / "out.json"),
                                "save import " + (dir / "in-data.json"), "save reset"}) {
    SCOPED_TRACE(verb);
    const auto refused = RunBrawlyard(verb + " --data-dir " + data);
    EXPECT_EQ(refused.code, 2) << refused.output;
    EXPECT_EQ(Lines(refused.output), 1) << refused.output;
    EXPECT_NE(refused.output.find("its -wal belongs to another store"), std::string::npos) << refused.output;
    EXPECT_EQ(test::ReadFile(store + "-wal"), wal);
  }
  const auto foreignWal = RunBrawlyard("--headless --seconds 0.1 --data-dir " + data);
  EXPECT_EQ(foreignWal.code, 0) << foreignWal.output;
  EXPECT_EQ(Lines(foreignWal.output), 1) << foreignWal.output;
  EXPECT_NE(foreignWal.output.find("kept aside as '" + store + ".foreign.1-wal'"), std::string::npos)
      << foreignWal.output;
  EXPECT_EQ(test::ReadFile(store + ".foreign.1-wal"), wal);
  const auto own = RunBrawlyard("save show --data-dir " + data);
  EXPECT_EQ(own.code, 0) << own.output;
  EXPECT_NE(own.output.find("\"gold\""), std::string::npos) << own.output;
  EXPECT_EQ(own.output.find("4242"), std::string::npos) << "the other store's record was taken";

  // A store cut short: kept aside with its bytes, and play starts on a fresh one with a line.
  const auto size = fs::file_size(store);
  ASSERT_GT(size, 6144u);
  fs::resize_file(store, 6144);
  const auto cut = RunBrawlyard("--headless --seconds 0.1 --data-dir " + data);
  EXPECT_EQ(cut.code, 0) << cut.output;
  EXPECT_NE(cut.output.find("kept aside as"), std::string::npos) << cut.output;
  EXPECT_EQ(fs::file_size(data + "/prefs.sqlite.damaged.1"), 6144u);
  EXPECT_EQ(RunBrawlyard("--headless --seconds 0.1 --data-dir " + data).code, 0) << "and it stays playable";
}

}  // namespace
