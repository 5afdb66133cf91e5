// The real binary, killed with SIGKILL at random (seeded) moments of runs that save every frame. After
// each kill the store passes integrity_check, `save show` reads it, and the record on disk is one the
// run committed: its mini-game timer went down by exactly one frame per save, with every save the log
// reported on disk. A kill is aimed by the run's own log (after a random number of its saves, plus a
// random pause shorter than a save), not by the clock, so it lands amid saves on a fast or a loaded
// machine alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json/Json.h"
#include "support/RunExe.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFps = 64;   // a frame's 1/64 s is exact in float, so timers step exactly
constexpr int kLanes = 4;  // data folders killed side by side
constexpr int kRoundsPerLane = 50;
constexpr int kFrames = 4 * kFps;        // a run saves on each of its frames
constexpr int kMaxSavesBeforeKill = 32;  // far fewer than a run makes, so the kill comes before its end

std::string IntegrityCheck(const std::string& path) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

int Count(const std::string& text, const std::string& line) {
  int n = 0;
  for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// The stored mini-game timer, through `save show`; NaN when the command fails.
float ShownTimer(const std::string& dir) {
  const test::ExeResult shown = test::RunBrawlyard("save show --data-dir " + dir);
  EXPECT_EQ(shown.code, 0) << shown.output;
  const std::optional<eng::Json> record = eng::ParseJson(shown.output, nullptr);
  if (shown.code != 0 || !record || !record->contains("timeToMiniGame")) return std::nanf("");
  return (*record)["timeToMiniGame"].get<float>();
}

// Kills that came after a run's first save and before its last one.
std::atomic<int> killsAmidSaves{0};

// Waits until the run has logged `saves` saves, or has ended (then its status is in *status).
// Returns whether it is still running.
bool WaitForSaves(pid_t pid, const std::string& log, int saves, int* status) {
  for (;;) {
    if (waitpid(pid, status, WNOHANG) == pid) return false;
    if (Count(test::ReadFile(log), "Game saved") >= saves) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void KillLane(const test::TempDir& root, int lane) {
  const std::string dir = root / ("lane" + std::to_string(lane));
  fs::create_directory(dir);
  const std::string script = root / "every-frame.script";
  auto run = [&](const std::string& log) {
    return test::StartBrawlyard({"--headless", "--seconds", std::to_string(kFrames / kFps), "--fps",
                                 std::to_string(kFps), "--seed", "7", "--data-dir", dir, "--script", script,
                                 "--log", log});
  };
  // A whole run first, so every killed run starts from a loaded game.
  {
    const pid_t pid = run(dir + "/first.log");
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  float before = ShownTimer(dir);
  ASSERT_FALSE(std::isnan(before));
  std::mt19937 random(1234u + static_cast<unsigned>(lane));
  std::uniform_int_distribution<int> savesBeforeKill(1, kMaxSavesBeforeKill);
  std::uniform_int_distribution<int> pauseUs(0, 500);
  for (int round = 0; round < kRoundsPerLane; ++round) {
    const std::string log = dir + "/round" + std::to_string(round) + ".log";
    const pid_t pid = run(log);
    ASSERT_GT(pid, 0);
    int status = 0;
    const int savesFirst = savesBeforeKill(random);
    const int pause = pauseUs(random);
    if (WaitForSaves(pid, log, savesFirst, &status)) {
      std::this_thread::sleep_for(std::chrono::microseconds(pause));
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }

    const std::string where = "lane " + std::to_string(lane) + " round " + std::to_string(round);
    ASSERT_EQ(IntegrityCheck(dir + "/prefs.sqlite"), "ok") << where;
    const float after = ShownTimer(dir);
    ASSERT_FALSE(std::isnan(after)) << where;
    // Save k of a run writes the timer after k frames: logged saves L leave L - 1 frames on disk, or
    // L when the kill came between a commit and its log line.
    const int saves = Count(test::ReadFile(log), "Game saved");
    const float frames = (before - after) * kFps;
    EXPECT_EQ(frames, std::round(frames)) << where << ": not a committed record";
    EXPECT_GE(frames, std::max(saves - 1, 0)) << where << ": a logged save is not on disk";
    EXPECT_LE(frames, saves) << where;
    if (saves > 0 && WIFSIGNALED(status)) ++killsAmidSaves;
    before = after;
  }
  for (const auto& entry : fs::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".damaged."), std::string::npos) << entry.path();
}

TEST(KillTest, TwoHundredKillsDuringSavesLeaveACommittedRecord) {
  test::TempDir root;
  std::string script;
  for (int frame = 0; frame < kFrames; ++frame)
    script += std::to_string(frame / double(kFps)) + " focus-lost\n";
  test::WriteFile(root / "every-frame.script", script);

  std::vector<std::thread> lanes;
  for (int lane = 0; lane < kLanes; ++lane) lanes.emplace_back(KillLane, std::cref(root), lane);
  for (std::thread& t : lanes) t.join();
  // Most kills land while a run saves, not after it ended: a check that the aim above works.
  EXPECT_GE(killsAmidSaves.load(), kLanes * kRoundsPerLane / 4);
}

}  // namespace

namespace {

// Busy play killed at random moments: the first 48 s of the economy script (merges two a second,
// level-ups collected, the monster upgrade bought, the auto-merge boost paid for with a video at
// 46 s), each round from a new game, with a `crash` line (SIGKILL from inside, on the frame it names)
// at a random frame. What a restart finds must be the state the run had at some frame no more than
// a second before the crash: every change older than that is there, and nothing is there that the
// run did not have (a reward paid twice would show in the gold).
constexpr int kBusyLanes = 8;
constexpr int kBusyRoundsPerLane = 25;
constexpr double kBusySeconds = 48;

std::string BusyScript() {
  std::string script;
  std::istringstream in(
      test::ReadFile(std::string(BRAWLYARD_SOURCE_DIR) + "/tests/acceptance/EconomySim.script"));
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    if (std::stod(line) > kBusySeconds) break;
    script += line + "\n";
  }
  return script;
}

// The script with a crash line at `at`, in time order.
std::string WithCrash(const std::string& script, double at) {
  std::string out;
  bool placed = false;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) {
    if (!placed && std::stod(line) > at) {
      char crash[64];
      std::snprintf(crash, sizeof crash, "%.6f crash\n", at);
      out += crash;
      placed = true;
    }
    out += line + "\n";
  }
  return out;
}

std::string Args(const std::string& dir, const std::string& script, double seconds) {
  char s[32];
  std::snprintf(s, sizeof s, "%.6f", seconds);
  return std::string("--headless --fps ") + std::to_string(kFps) + " --seed 7 --seconds " + s +
         " --data-dir " + dir + " --script " + script;
}

// The members of `record` as `state` has them: lastLogin aside, and the four timers too when
// `timers` is false (they run down every frame).
bool Same(const eng::Json& record, const eng::Json& state, bool timers) {
  for (auto it = record.begin(); it != record.end(); ++it) {
    const std::string& key = it.key();
    if (key == "lastLogin") continue;
    if (!timers &&
        (key == "timeToMiniGame" || key == "mergeTimer" || key == "speedTimer" || key == "freespinTimer"))
      continue;
    if (!state.contains(key) || state[key] != it.value()) return false;
  }
  return true;
}

// The state of the game run from a new game to `seconds`, as --state-out writes it.
std::optional<eng::Json> StateAt(const std::string& dir, const std::string& script, double seconds) {
  fs::create_directory(dir);
  const test::ExeResult ref =
      test::RunBrawlyard(Args(dir, script, seconds) + " --state-out " + dir + "/state.json");
  EXPECT_EQ(ref.code, 0) << ref.output;
  std::optional<eng::Json> state = eng::ParseJson(test::ReadFile(dir + "/state.json"), nullptr);
  fs::remove_all(dir);
  return state;
}

std::optional<eng::Json> Shown(const std::string& dir) {
  const test::ExeResult shown = test::RunBrawlyard("save show --data-dir " + dir);
  if (shown.code != 0) return std::nullopt;
  return eng::ParseJson(shown.output, nullptr);
}

std::atomic<int> busyKills{0};
std::atomic<int> busyLost{0};
std::atomic<int> busyWrong{0};
int busyWithin = 0;  // kills whose newest commit was at most a second old
std::mutex busyMutex;
// The longest time of play between the newest commit on disk and the crash, among kills where it
// was at most a second (beyond it, the check above found no change in between).
double busyWorstWindow = 0;

void BusyLane(const test::TempDir& root, int lane, const std::string& baseScript, const std::string& baseFile,
              double offsetFrames) {
  std::mt19937 random(4321u + static_cast<unsigned>(lane));
  std::uniform_int_distribution<int> crashFrame(2 * kFps, static_cast<int>(kBusySeconds - 1) * kFps);
  for (int round = 0; round < kBusyRoundsPerLane; ++round) {
    const std::string where = "lane " + std::to_string(lane) + " round " + std::to_string(round);
    const std::string dir = root / ("busy" + std::to_string(lane) + "-" + std::to_string(round));
    fs::create_directory(dir);
    const int frame = crashFrame(random);
    const double crashAt = frame / double(kFps);
    const std::string script = dir + "/crash.script";
    test::WriteFile(script, WithCrash(baseScript, crashAt));
    std::vector<std::string> args;
    std::istringstream words(Args(dir, script, kBusySeconds));
    for (std::string w; words >> w;) args.push_back(w);
    const pid_t pid = test::StartBrawlyard(args);
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << where;
    ++busyKills;

    ASSERT_EQ(IntegrityCheck(dir + "/prefs.sqlite"), "ok") << where;
    const std::optional<eng::Json> record = Shown(dir);
    ASSERT_TRUE(record) << where;
    // The frame the record holds, from the mini-game countdown (600 s at a new game, one frame of
    // 1/64 s less each frame).
    const double ttm = (*record)["timeToMiniGame"].get<double>();
    const double committedFrames = (600.0 - ttm) * kFps + offsetFrames;
    const double window = (frame - committedFrames) / kFps;
    EXPECT_GE(window, 0.0) << where;

    // The same game run to that frame has exactly the record's state: nothing on disk that the run
    // did not have.
    const std::optional<eng::Json> committed = StateAt(dir + "-ref", baseFile, committedFrames / kFps);
    ASSERT_TRUE(committed) << where;
    if (!Same(*record, *committed, true)) ++busyWrong;
    EXPECT_TRUE(Same(*record, *committed, true)) << where << ": not a state the run had\n"
                                                 << record->dump() << "\n"
                                                 << committed->dump();
    if (window > 1.0) {
      // Nothing but the timers changed from the commit to a second before the crash.
      const std::optional<eng::Json> before = StateAt(dir + "-ref", baseFile, crashAt - 1.0);
      ASSERT_TRUE(before) << where;
      const bool kept = Same(*record, *before, false);
      if (!kept) ++busyLost;
      EXPECT_TRUE(kept) << where << ": the crash at " << crashAt << " s lost a change older than a second\n"
                        << record->dump() << "\n"
                        << before->dump();
    } else {
      std::lock_guard<std::mutex> lock(busyMutex);
      busyWorstWindow = std::max(busyWorstWindow, window);
      ++busyWithin;
    }

    // A restart plays on from it.
    const test::ExeResult restart = test::RunBrawlyard(Args(dir, script, 0.5));
    EXPECT_EQ(restart.code, 0) << where << restart.output;
    EXPECT_EQ(restart.output.find("damaged"), std::string::npos) << where << restart.output;
    fs::remove_all(dir);
  }
}

TEST(KillTest, BusyPlayKilledAtRandomLosesNoChangeOlderThanASecond) {
  test::TempDir root;
  const std::string baseScript = BusyScript();
  const std::string script = root / "busy.script";
  test::WriteFile(script, baseScript);
  // Which frame a record's countdown stands for: a whole run of 10 s.
  const std::string calibration = root / "calibration";
  fs::create_directory(calibration);
  const test::ExeResult cal =
      test::RunBrawlyard(Args(calibration, script, 10) + " --state-out " + calibration + "/state.json");
  ASSERT_EQ(cal.code, 0) << cal.output;
  const std::optional<eng::Json> state = eng::ParseJson(test::ReadFile(calibration + "/state.json"), nullptr);
  ASSERT_TRUE(state);
  const double offsetFrames = 10.0 * kFps - (600.0 - (*state)["timeToMiniGame"].get<double>()) * kFps;

  std::vector<std::thread> lanes;
  for (int lane = 0; lane < kBusyLanes; ++lane)
    lanes.emplace_back(BusyLane, std::cref(root), lane, std::cref(baseScript), std::cref(script),
                       offsetFrames);
  for (std::thread& t : lanes) t.join();
  EXPECT_EQ(busyKills.load(), kBusyLanes * kBusyRoundsPerLane);
  EXPECT_EQ(busyLost.load(), 0);
  EXPECT_EQ(busyWrong.load(), 0);
  std::printf(
      "busy play: %d kills, %d lost a change older than 1 s, %d not a state the run had; "
      "%d with the newest commit at most 1 s old, the oldest of those %.3f s\n",
      busyKills.load(), busyLost.load(), busyWrong.load(), busyWithin, busyWorstWindow);
}

}  // namespace
