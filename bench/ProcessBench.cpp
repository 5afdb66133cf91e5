// The brawlyard executable as a whole process, as a player or a simulation runs it:
//  - one hour of scene 1 headless, with no input, with a drag every 1.5 s (a script written here) and
//    with the finger held down nearly all the time: a drag every 1.5 s that moves for 87 frames (as
//    the comparison playground in ../shared/peers does: 89 of every 90 frames pressed);
//  - an offscreen run at 1080 x 1920 for 20 s: wall time and the process's peak memory;
//  - exec to exit after the first frame drawn offscreen at 1080 x 1920 (start-up plus one frame), and
//    exec to the moment the app logs that the first frame is shown (firstFrameMs; the log comes through
//    a pipe, so the figure is taken as it happens).
// Run: build/release/brawlyard_bench --benchmark_filter=Process
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct ProcessResult {
  double seconds = 0;
  double peakMB = 0;
  double firstFrameSeconds = -1;  // when the log said so; -1: it never did (or was not watched)
  int code = -1;
};

constexpr const char* kFirstFrameLine = "First frame shown";

// Runs the executable with `args` (stdout and stderr to /dev/null), timing it and reading its
// peak resident memory. With `watchLog`, its log goes to a pipe read here, which times the first frame.
ProcessResult RunProcess(std::vector<std::string> args, bool watchLog = false) {
  int logPipe[2] = {-1, -1};
  if (watchLog && pipe(logPipe) == 0) {
    args.insert(args.end(), {"--log", "/dev/fd/3"});
  } else {
    watchLog = false;
  }
  // BRAWLYARD_BENCH_EXE runs another build's executable, to compare two builds in one run.
  const char* exe = std::getenv("BRAWLYARD_BENCH_EXE");
  std::vector<std::string> all{exe != nullptr && *exe != '\0' ? exe : BRAWLYARD_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  if (watchLog) {
    // The read end first: it may be fd 3 itself.
    posix_spawn_file_actions_addclose(&files, logPipe[0]);
    posix_spawn_file_actions_adddup2(&files, logPipe[1], 3);
  }
  ProcessResult r;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&files);
  if (watchLog) {
    close(logPipe[1]);
    // Read to the end (the child's exit closes it), timing the line as it arrives.
    std::string text;
    char buffer[4096];
    ssize_t n = 0;
    while (spawned && (n = read(logPipe[0], buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
      if (r.firstFrameSeconds < 0 && text.find(kFirstFrameLine) != std::string::npos)
        r.firstFrameSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    close(logPipe[0]);
  }
  if (!spawned) return r;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

fs::path FreshDir(const std::string& name) {
  const fs::path dir = fs::temp_directory_path() / ("brawlyard-bench-" + std::to_string(getpid())) / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// A drag every 1.5 s for an hour, from slot to slot in a fixed order covering every pair; each moves
// for `frames` frames (0: the verb's own few).
fs::path WriteDragScript(const fs::path& dir, int frames) {
  const fs::path path = dir / ("drags" + std::to_string(frames) + ".script");
  std::ofstream out(path);
  out << "# a drag every 1.5 s for an hour\n";
  int n = 0;
  for (int tenths = 15; tenths < 36000; tenths += 15, ++n) {
    const int from = n % 16;
    const int to = (from + 1 + (n / 16) % 15) % 16;
    out << tenths / 10 << '.' << tenths % 10 << " drag " << from << ' ' << to;
    if (frames > 0) out << ' ' << frames;
    out << '\n';
  }
  return path;
}

void Report(benchmark::State& state, const ProcessResult& r) {
  state.SetIterationTime(r.seconds);
  state.counters["peakMB"] = r.peakMB;
  if (r.code != 0) state.SkipWithError(("exit code " + std::to_string(r.code)).c_str());
}

// Argument: 0 no input, 1 a quick drag every 1.5 s, 2 a drag every 1.5 s held for 87 of its 90
// frames (a build whose drag takes no frame count refuses that script).
void BM_ProcessHeadlessHour(benchmark::State& state) {
  const fs::path dir = FreshDir("hour");
  std::vector<std::string> args{"--headless", "--seconds", "3600", "--seed", "1"};
  if (state.range(0)) {
    args.push_back("--script");
    args.push_back(WriteDragScript(dir, state.range(0) == 2 ? 87 : 0).string());
  }
  for (auto _ : state) {
    fs::remove_all(dir / "data");
    std::vector<std::string> run = args;
    run.insert(run.end(), {"--data-dir", (dir / "data").string()});
    Report(state, RunProcess(run));
  }
}
BENCHMARK(BM_ProcessHeadlessHour)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);

void BM_ProcessOffscreen20s(benchmark::State& state) {
  const fs::path dir = FreshDir("offscreen");
  for (auto _ : state) {
    fs::remove_all(dir / "data");
    Report(state, RunProcess({"--offscreen", "--seconds", "20", "--size", "1080x1920", "--data-dir",
                              (dir / "data").string()}));
  }
}
BENCHMARK(BM_ProcessOffscreen20s)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

// From exec to exit, drawing one frame of scene 0 (as the app starts) at 1080 x 1920; firstFrameMs is
// the mean time from exec to the first frame shown (a build that does not log it shows none).
void BM_ProcessExecToFirstFrameExit(benchmark::State& state) {
  const fs::path dir = FreshDir("first");
  double firstFrame = 0;
  int timed = 0;
  for (auto _ : state) {
    fs::remove_all(dir / "data");
    const ProcessResult r = RunProcess({"--offscreen", "--scene", "0", "--seconds", "0.016", "--size",
                                        "1080x1920", "--data-dir", (dir / "data").string()},
                                       true);
    Report(state, r);
    if (r.firstFrameSeconds >= 0) {
      firstFrame += r.firstFrameSeconds;
      ++timed;
    }
  }
  if (timed > 0) state.counters["firstFrameMs"] = firstFrame / timed * 1000.0;
}
BENCHMARK(BM_ProcessExecToFirstFrameExit)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
