// One frame of the world with 1,000 behaviours and 1,000 tasks waiting on scaled time.
#include <benchmark/benchmark.h>

#include "scene/World.h"

namespace {

struct Ticker : eng::Behaviour {
  float acc = 0;
  void OnFrame() override { acc += GetWorld().GetTime().deltaTime; }
};

struct Sleeper : eng::Behaviour {
  eng::Task Loop() {
    // An hour is about 216,000 steps of 1/60 s, so the tasks stay asleep while frames are timed.
    for (;;) co_await eng::WaitSeconds(3600.f);
  }
  void OnFirstRun() override { StartTask(Loop()); }
};

void BM_Frame1000Behaviours1000Tasks(benchmark::State& state) {
  eng::World world;
  for (int i = 0; i < 1000; ++i) {
    auto& o = world.Create("obj" + std::to_string(i));
    o.Add<Ticker>();
    // Even-numbered objects get two sleepers each: 500 x 2 = 1,000 tasks.
    if (i % 2 == 0) {
      o.Add<Sleeper>();
      o.Add<Sleeper>();
    }
  }
  // Stepped once outside the timed loop, to keep first-step work out of the figures.
  world.Step(1.f / 60.f);
  for (auto _ : state) world.Step(1.f / 60.f);
  state.counters["tasks"] = static_cast<double>(world.TaskCount());
}
BENCHMARK(BM_Frame1000Behaviours1000Tasks)->Unit(benchmark::kMicrosecond);

}  // namespace
