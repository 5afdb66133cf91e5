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
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "json/Json.h"
#include "support/RunExe.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kFps = 64;   // a frame's 1/64 s is exact in float, so timers step exactly
constexpr int kLanes = 4;  // data folders killed side by side
constexpr int kRoundsPerLane = 50;
constexpr int kFrames = 4 * kFps;        // a run saves on each of its frames
constexpr int kMaxSavesBeforeKill = 32;  // far fewer than a run makes, so the kill comes before its end

// Starts the binary with stdout and stderr discarded; returns its pid.
pid_t Start(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string exe = BRAWLYARD_EXE;
  argv.push_back(exe.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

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
    return Start({"--headless", "--seconds", std::to_string(kFrames / kFps), "--fps", std::to_string(kFps),
                  "--seed", "7", "--data-dir", dir, "--script", script, "--log", log});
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
