// What saving as the game changes costs: one commit of the game record on the writer thread (from
// the start to the file), the frame's share of it (the snapshot and hand-over), and how many commits
// a minute of busy play makes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "GameApp.h"
#include "GameValuesNew.h"
#include "MonsterSpawnerNew.h"
#include "app/DateTime.h"
#include "scene/World.h"
#include "store/Store.h"

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path dir;
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "brawlyard-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
  }
  ~TempFolder() { fs::remove_all(dir); }
};

// A record-sized text that changes every time (SQLite skips bytes equal to those stored).
std::string Record(int n) {
  std::string value = "{\"gold\":" + std::to_string(n) + "}";
  value.resize(620, ' ');
  return value;
}

void BM_SaveRecordInBackgroundToDisk(benchmark::State& state) {
  TempFolder temp;
  auto store = eng::Store::Open((temp.dir / "prefs.sqlite").string());
  int n = 0;
  for (auto _ : state) {
    store->SetString("gameData", Record(n++));
    store->SetFloat("PlayTime", static_cast<float>(n));
    store->SaveInBackground();
    store->Drain();
  }
}
BENCHMARK(BM_SaveRecordInBackgroundToDisk)->Unit(benchmark::kMicrosecond);

// The frame's part: the snapshot and the hand-over; the commit runs meanwhile and is collected
// outside the timing.
void BM_SaveRecordInBackgroundFrameShare(benchmark::State& state) {
  TempFolder temp;
  auto store = eng::Store::Open((temp.dir / "prefs.sqlite").string());
  int n = 0;
  for (auto _ : state) {
    store->SetString("gameData", Record(n++));
    store->SetFloat("PlayTime", static_cast<float>(n));
    store->SaveInBackground();
    state.PauseTiming();
    store->Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SaveRecordInBackgroundFrameShare)->Unit(benchmark::kMicrosecond);

// A minute of scene 1 at 60 steps a second on a store file, with a change every quarter second (a
// purchase, a level-up or gold paid, in turn) on top of the timed spawns and the income: the
// commits it makes.
void BM_BusyPlayCommitsPerMinute(benchmark::State& state) {
  for (auto _ : state) {
    TempFolder temp;
    eng::World::Services services;
    services.clock = std::make_shared<eng::ManualClock>(eng::MakeDateTime(2026, 12, 29, 12, 0, 0));
    services.store = std::shared_ptr<eng::Store>(eng::Store::Open((temp.dir / "prefs.sqlite").string()));
    int commits = 0;
    services.store->OnCommit([&commits] { ++commits; });
    eng::World world(std::move(services));
    world.GetLog().SetCapacity(1000);
    game::Install(world, game::LaunchConfig{});
    world.LoadScene(1);
    const float dt = 1.f / 60.f;
    for (int frame = 0; frame < 60 * 60; ++frame) {
      if (GameValuesNew* v = GameValuesNew::values; v && frame % 15 == 0) {
        v->nextEXP = 1e12;  // keeps the level-up screen away
        switch (frame / 15 % 3) {
          case 0:
            ++v->speedLevel;
            break;
          case 1:
            ++v->level;
            break;
          default:
            v->gold += 100;
            break;
        }
      }
      world.Step(dt);
      // A real frame (16 ms) outlasts a commit (well under 1 ms): let the writer finish as it would.
      if (world.GetStore().SaveInFlight()) world.GetStore().Drain();
    }
    world.GetStore().Drain();
    state.counters["commits_per_minute"] = commits;
  }
}
BENCHMARK(BM_BusyPlayCommitsPerMinute)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
