// Drawing through the sdl backend on the offscreen driver at 1080 x 1920 (a phone's portrait screen):
// frames of the playground with a full field of 16 fighters and of a battle in progress (each frame is
// the world's step, the scene drawn, and the GPU finished, as a swap would wait for it), the time from
// opening the window to the first drawn frame of the game, and the process's peak memory.
#include <benchmark/benchmark.h>

#if BRAWLYARD_HAVE_SDL

#include <GLES3/gl3.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "GameApp.h"
#include "GameValuesNew.h"
#include "MonsterSpawnerNew.h"
#include "app/DateTime.h"
#include "scene/World.h"
#include "sdl/GlRenderer.h"
#include "sdl/RenderQuality.h"
#include "sdl/SceneRenderer.h"
#include "sdl/SdlAudioOutput.h"
#include "sdl/Window.h"
#include "store/Store.h"
#include "ui/UiEvents.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr float kDt = 1.f / 60.f;

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// Window, renderer and a world running the game, as the app makes them.
struct Rig {
  std::unique_ptr<eng::sdl::Window> window;
  std::unique_ptr<eng::sdl::GlRenderer> gl;
  std::unique_ptr<eng::sdl::SceneRenderer> scene;
  std::unique_ptr<eng::World> world;
  std::shared_ptr<eng::sdl::SdlAudioOutput> audio;
  eng::sdl::RenderQuality quality;
  std::string error;

  // preset: the render quality ("auto", the default, picks it from the GL renderer).
  bool Open(int startScene, const std::string& preset = "auto") {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    try {
      eng::sdl::WindowConfig config;
      config.width = kWidth;
      config.height = kHeight;
      config.vsync = false;
      eng::sdl::RenderQualityRequest request;
      request.preset = preset;
      window = eng::sdl::OpenWindow(config, request, quality);
      gl = std::make_unique<eng::sdl::GlRenderer>(eng::sdl::RendererOptions{});
    } catch (const std::exception& e) {
      error = std::string("no OpenGL ES 3 context: ") + e.what();
      return false;
    }
    scene = std::make_unique<eng::sdl::SceneRenderer>(*gl);
    scene->sceneScale = quality.sceneScale;
    scene->sceneSamples = quality.msaaSamples;
    scene->screenDepth = window->DepthBits() > 0;
    scene->pictureScale = quality.pictureScale;
    scene->targetSamples = quality.pictureSamples;
    gl->SetFastShaders(quality.fastShaders);
    scene->meshDetail = quality.meshDetail;
    eng::World::Services services;
    services.clock = std::make_shared<eng::ManualClock>(eng::MakeDateTime(2026, 12, 29, 12, 0, 0));
    services.store = std::shared_ptr<eng::Store>(eng::Store::OpenInMemory());
    services.screen = {kWidth, kHeight};
    world = std::make_unique<eng::World>(std::move(services));
    world->GetLog().SetCapacity(1000);
    audio = eng::sdl::SdlAudioOutput::Install(*world);
    game::LaunchConfig launch;
    launch.headless = false;
    game::Install(*world, launch);
    world->LoadScene(startScene);
    return true;
  }
  void Frame() {
    world->Step(kDt);
    scene->Draw(*world, window->DrawableSize());
    glFinish();
  }
  // A press and release at the centre of the named button.
  bool Click(const char* name) {
    const eng::ClickPoint at = eng::ClickByName(*world, name);
    if (!at) {
      error = at.error;
      return false;
    }
    world->GetInput().FeedPress(*at.centre);
    Frame();
    world->GetInput().FeedRelease();
    Frame();
    return true;
  }
  ~Rig() {
    if (audio) audio->Close();
    world.reset();
    scene.reset();
    gl.reset();
    window.reset();
  }
};

// The playground with all 16 slots taken (levels 1 to 8, twice).
bool FullField(Rig& rig) {
  for (int i = 0; i < 3; ++i) rig.Frame();
  if (!MonsterSpawnerNew::instance || !GameValuesNew::values) {
    rig.error = "the playground did not load";
    return false;
  }
  for (auto* obj : rig.world->FindAllWithTag("Monster")) rig.world->Destroy(obj);
  rig.Frame();
  std::vector<int> field(16);
  for (int s = 0; s < 16; ++s) field[s] = s % 8 + 1;
  MonsterSpawnerNew::instance->LoadMap(field);
  GameValuesNew::values->nextEXP = 1e12;  // no level-up screen over the field
  rig.Frame();
  return rig.world->FindAllWithTag("Monster").size() == 16;
}

// CPU time of the whole process (every rasteriser thread), in seconds: on a busy machine the
// software rasteriser's wall time depends on what else runs; its work does not.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto s = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return s(usage.ru_utime) + s(usage.ru_stime);
}

void Report(benchmark::State& state, const Rig& rig, int64_t frames, double cpuSeconds) {
  state.counters["cpuMsPerFrame"] = frames > 0 ? cpuSeconds * 1000.0 / static_cast<double>(frames) : 0.0;
  state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["meshes"] = rig.scene->Stats().meshes;
  state.counters["uiQuads"] = rig.gl->Stats().uiQuads;
  state.counters["uiDraws"] = rig.gl->Stats().uiDraws;
  state.counters["samples"] = rig.window->Samples();
  state.counters["sceneScale"] = rig.quality.sceneScale;
  state.counters["peakMB"] = PeakMegabytes();
}

// From nothing to the first frame of the game on the screen: window and context, shaders and font, the
// sound clips synthesised and the device opened, the game installed, scene 0 built, one frame drawn.
// Registered first, so that it runs cold (the clips are synthesised once per process).
void BM_TimeToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Rig rig;
    if (!rig.Open(0)) return state.SkipWithError(rig.error.c_str());
    rig.Frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["peakMB"] = PeakMegabytes();
}
BENCHMARK(BM_TimeToFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// Argument: 0 the default quality (picked from the renderer), 1 a GPU's (4x multisampling, full size).
void BM_RenderPlayground16Fighters(benchmark::State& state) {
  Rig rig;
  if (!rig.Open(1, state.range(0) ? "gpu" : "auto")) return state.SkipWithError(rig.error.c_str());
  if (!FullField(rig)) return state.SkipWithError(("no full field: " + rig.error).c_str());
  int64_t frames = 0;
  const double cpu = ProcessCpuSeconds();
  for (auto _ : state) {
    rig.Frame();
    ++frames;
  }
  Report(state, rig, frames, ProcessCpuSeconds() - cpu);
}
BENCHMARK(BM_RenderPlayground16Fighters)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

void BM_RenderBattle(benchmark::State& state) {
  Rig rig;
  if (!rig.Open(1)) return state.SkipWithError(rig.error.c_str());
  if (!FullField(rig)) return state.SkipWithError(("no full field: " + rig.error).c_str());
  if (!rig.Click("BattleButton") || !rig.Click("AttackButton"))
    return state.SkipWithError(("no battle: " + rig.error).c_str());
  for (int i = 0; i < 240; ++i) rig.Frame();  // past the countdown, into the fight
  int64_t frames = 0;
  const double cpu = ProcessCpuSeconds();
  for (auto _ : state) {
    rig.Frame();
    ++frames;
  }
  Report(state, rig, frames, ProcessCpuSeconds() - cpu);
}
BENCHMARK(BM_RenderBattle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(300);

}  // namespace

#endif
