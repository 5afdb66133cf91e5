#include "sdl/SdlApp.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "compat/CharConv.h"
#include "haptics/Haptics.h"
#include "scene/World.h"
#include "script/Script.h"
#include "sdl/Audio.h"
#include "sdl/FrameBudget.h"
#include "sdl/GlRenderer.h"
#include "sdl/SceneRenderer.h"
#include "sdl/SdlAudioOutput.h"
#include "sdl/SdlInput.h"
#include "sdl/Window.h"
#include "time/FixedStepper.h"

namespace eng::sdl {
namespace {

// Where the game is drawn this frame, kept in step with the window's size.
struct Layout {
  glm::ivec2 drawable{1, 1};
  Rect viewport;
};

Layout Measure(Window& window, bool fitPhoneShape) {
  window.FitCanvas();  // the browser's canvas after a resize: its pixel ratio again
  Layout l;
  l.drawable = glm::max(window.DrawableSize(), glm::ivec2(1));
  l.viewport = fitPhoneShape
                   ? SceneRenderer::FitViewport(l.drawable)
                   : Rect{0.f, 0.f, static_cast<float>(l.drawable.x), static_cast<float>(l.drawable.y)};
  return l;
}

void Apply(World& world, SdlInput& input, const Window& window, const Layout& l) {
  Screen& screen = world.GetScreen();
  screen.width = static_cast<int>(l.viewport.w);
  screen.height = static_cast<int>(l.viewport.h);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window.Handle(), &w, &h);
  input.SetMapping({static_cast<float>(w), static_cast<float>(h)}, glm::vec2(l.drawable), l.viewport);
}

// Sounds that the world started before the device opened (looping ones: music, ambience) start again on it.
void HandOverLoopingSounds(World& world) {
  for (AudioSource* source : world.FindBehaviours<AudioSource>())
    if (source->Enabled() && source->loop && source->IsPlaying()) source->Play();
}

bool SaveShot(World& world, const Window& window, const std::string& path) {
  std::error_code ec;
  const std::filesystem::path p(path);
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
  if (!window.SavePng(path)) {
    world.GetLog().Error("shot: cannot write " + path);
    return false;
  }
  world.GetLog().Info("shot: " + path);
  return true;
}

// Everything a running window needs, on the heap: the browser's frame callback outlives RunSdlApp.
struct App {
  World& world;
  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> gl;
  std::shared_ptr<SdlAudioOutput> audio;
  std::unique_ptr<SceneRenderer> scene;
  std::unique_ptr<SdlInput> input;
  bool fitPhoneShape = true;
  bool offscreen = false;
  Layout layout;
  std::unique_ptr<FrameBudget> budget;  // null: the resolution stays as it was set
  long frames = 0;                      // drawn
  long steps = 0;                       // of the world

  explicit App(World& w) : world(w) {}

  void PumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) input->Handle(event);
    TakeChanges();
  }
  // After events reached the input: the audio follows a pause (and starts the sounds whose clips came
  // ready), the layout follows the window.
  void TakeChanges() {
    if (auto change = input->TakePauseChange(); change && audio) audio->SetAppPaused(*change);
    if (audio) audio->Pump();
    layout = Measure(*window, fitPhoneShape);
    Apply(world, *input, *window, layout);
    input->EndEvents();
  }
  std::vector<std::string> shots;  // offscreen: written once the next frame is drawn

  void DrawFrame() {
    ++frames;
    scene->Draw(world, layout.drawable, layout.viewport);
    for (const std::string& file : shots) SaveShot(world, *window, file);
    shots.clear();
    // No display paces an offscreen run: finish each frame before the next is queued, or a software
    // rasteriser keeps several in flight (and their memory).
    if (offscreen) glFinish();
    window->Swap();
    if (!firstFrameShown) world.GetLog().Info("First frame shown");  // start-up ends here
    firstFrameShown = true;
  }
  bool firstFrameShown = false;
  // One fixed step; false once the app quits (the quit frame ran: no more steps, nothing drawn).
  bool StepOnce(float dt) {
    ++steps;
    world.Step(dt);
    return !world.QuitDelivered() && !world.QuitRequested();
  }
  // After a drawn frame, `seconds` after the one before: the resolution follows the frame times.
  void FollowFrameTime(double seconds) {
    if (!budget || !budget->Frame(seconds)) return;
    ApplyResolution();
    const DrawResolution& r = budget->Current();
    world.GetLog().Info("Resolution: pixel ratio " + Shortest(r.pixelRatio) + ", scene x" +
                        Shortest(r.sceneScale));
  }
  void ApplyResolution() {
    if (!budget) return;
    scene->sceneScale = budget->Current().sceneScale;
    window->SetPixelRatio(budget->Current().pixelRatio);
    layout = Measure(*window, fitPhoneShape);
    Apply(world, *input, *window, layout);
  }
  static std::string Shortest(float value) {
    char text[32];
    return std::string(text, eng::ToChars(text, text + sizeof text, value).ptr);
  }
  void Close() {
    if (audio) audio->Close();  // the world outlives the device; its sounds are silent from here on
    scene.reset();
    gl.reset();
    window.reset();
    SDL_Quit();
  }
};

#ifdef __EMSCRIPTEN__
// The browser drives the frame: one call per display refresh while the page is visible, none while it
// is hidden. The page's lifecycle reaches the game through BrawlyardPageHidden and BrawlyardPageQuit,
// called by the page's own listeners, since a hidden page gets no frame to deliver a pause in.
struct BrowserLoop {
  std::unique_ptr<App> app;
  FixedStepper stepper;
  double last = 0;  // ms, emscripten_get_now
  bool reportedFirstFrame = false;
  bool ended = false;
};
BrowserLoop* gBrowser = nullptr;

EM_JS(void, PageVibrate, (int ms), { navigator.vibrate(ms); });

void SendWindowEvent(App& app, Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  app.input->Handle(e);
}

void EndBrowserLoop(BrowserLoop& loop) {
  if (loop.ended) return;
  loop.ended = true;
  emscripten_cancel_main_loop();
  if (loop.app->audio) loop.app->audio->Close();
}

// The game asked to quit (or the quit frame ran): the page offers a new start.
void QuitFromGame(BrowserLoop& loop) {
  loop.app->world.DeliverQuitNow();
  EndBrowserLoop(loop);
  EM_ASM({
    if (Module.onGameQuit) Module.onGameQuit();
  });
}

void BrowserFrame(void* arg) {
  auto& loop = *static_cast<BrowserLoop*>(arg);
  App& app = *loop.app;
  app.PumpEvents();
  const double now = emscripten_get_now();
  const double real = (now - loop.last) / 1000.0;
  loop.last = now;
  StepThenDraw(
      loop.stepper, real, [&] { return app.StepOnce(loop.stepper.Dt()); }, [&] { app.DrawFrame(); });
  if (app.world.QuitDelivered() || app.world.QuitRequested()) {
    QuitFromGame(loop);
    return;
  }
  app.FollowFrameTime(real);
  if (!loop.reportedFirstFrame) {
    loop.reportedFirstFrame = true;
    EM_ASM({
      if (Module.onFirstFrame) Module.onFirstFrame();
    });
    // Sound comes once the game shows (the browser plays none before a gesture anyway): rendering the
    // clips would otherwise hold back the first frame by a quarter of a second.
    app.audio = SdlAudioOutput::Install(
        app.world, [&app](const std::string& line) { app.world.GetLog().Warning(line); });
    if (app.input->Minimised()) app.audio->SetAppPaused(true);
    HandOverLoopingSounds(app.world);
  }
}
#endif

}  // namespace

int RunSdlApp(World& world, ScriptRunner* script, const SdlAppOptions& options, std::string& error) {
  if (options.offscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  PrerenderClips(AudioClips::Of(world).Recipes());  // on a worker, alongside everything below
  // Touches come as touches; SDL's mouse events made from them are ignored by SdlInput.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL cannot start: ") + SDL_GetError();
    return 2;
  }
  const auto log = [&world](const std::string& line) { world.GetLog().Warning(line); };

  WindowConfig config;
  config.width = std::max(options.width, 1);
  config.height = std::max(options.height, 1);
  config.resizable = !options.offscreen;
  config.vsync = !options.offscreen;
  auto app = std::make_unique<App>(world);
  RenderQuality quality;
  try {
    app->window = OpenWindow(config, options.quality, quality);
    RendererOptions ro;
    ro.log = log;
    app->gl = std::make_unique<GlRenderer>(ro);
  } catch (const std::exception& e) {
    app->gl.reset();
    app->window.reset();
    SDL_Quit();
    error = std::string("no OpenGL ES 3 context: ") + e.what();
    return 2;
  }

  bool audioNow = true;
#ifdef __EMSCRIPTEN__
  audioNow = options.offscreen;  // the page opens its sound after the first frame (BrowserFrame)
#endif
  if (audioNow) {
    app->audio = SdlAudioOutput::Install(world, log);
    HandOverLoopingSounds(world);
  }
  app->scene = std::make_unique<SceneRenderer>(*app->gl, log);
  app->scene->sceneScale = quality.sceneScale;
  app->scene->sceneSamples = quality.msaaSamples;
  app->scene->screenDepth = app->window->DepthBits() > 0;
  app->scene->pictureScale = quality.pictureScale;
  app->scene->targetSamples = quality.pictureSamples;
  app->gl->SetFastShaders(quality.fastShaders);
  app->scene->meshDetail = quality.meshDetail;
  const auto shortest = &App::Shortest;
  world.GetLog().Info(
      "Render quality: " + app->window->RendererName() + ", msaa " + std::to_string(app->window->Samples()) +
      ", scene x" + shortest(quality.sceneScale) + ", pictures x" + shortest(quality.pictureScale) +
      (quality.fastShaders ? ", fast shaders" : "") + ", mesh detail x" + shortest(quality.meshDetail));
  app->input = std::make_unique<SdlInput>(world);
  // Offscreen runs frame the picture as a window of the same size does, so a shot shows what a
  // player sees there.
  app->fitPhoneShape = true;
  app->offscreen = options.offscreen;

  if (script && options.offscreen) {
    script->Register("shot", ScriptRunner::Args(1, 1),
                     [shots = &app->shots](const ScriptLine& line) -> ScriptRunner::Action {
                       return [shots, file = line.args[0]](World&) {
                         shots->push_back(file);  // written once this frame is drawn
                         return true;
                       };
                     });
  }

  // A window or the page follows its frame times (not an offscreen run: its pictures are fixed). In
  // the browser the canvas starts at the device's pixel ratio, at most 2 unless set.
  float pixelRatio = 1.f;
#ifdef __EMSCRIPTEN__
  if (!options.offscreen) {
    const float cap = options.quality.pixelRatio > 0.f ? options.quality.pixelRatio : 2.f;
    pixelRatio = std::min(static_cast<float>(emscripten_get_device_pixel_ratio()), cap);
    app->window->SetPixelRatio(pixelRatio);
  }
#endif
  if (!options.offscreen && options.quality.adaptive != 0) {
    const bool sceneSet = std::isfinite(options.quality.sceneScale) && options.quality.sceneScale > 0.f;
    size_t start = 0;
    std::vector<DrawResolution> levels =
        FrameBudget::Ladder(pixelRatio, quality.sceneScale, !sceneSet, start);
    FrameBudgetConfig budget;
#ifndef __EMSCRIPTEN__
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(app->window->Handle(), &mode) == 0 && mode.refresh_rate > 0)
      budget.refreshSeconds = 1.0 / mode.refresh_rate;
#endif
    app->budget = std::make_unique<FrameBudget>(std::move(levels), start, budget);
    app->scene->sceneScale = app->budget->Current().sceneScale;
    app->window->SetPixelRatio(app->budget->Current().pixelRatio);
  }

  app->layout = Measure(*app->window, app->fitPhoneShape);
  Apply(world, *app->input, *app->window, app->layout);

#ifdef __EMSCRIPTEN__
  if (!options.offscreen) {
    // The browser's vibration, where it has one; "auto" counts a touch screen as a phone's.
    if (auto* haptics = world.GetService<Haptics>();
        haptics && EM_ASM_INT({ return typeof navigator.vibrate == 'function' ? 1 : 0; })) {
      Haptics::Device device;
      device.touch = EM_ASM_INT(
          { return navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches ? 1 : 0; });
      device.vibrate = [](int ms) { PageVibrate(ms); };
      haptics->SetDevice(std::move(device));
    }
    // The frame returns to the browser every time; main's stack is kept (the loop simulates an
    // infinite one), and everything the frame uses is on the heap.
    gBrowser = new BrowserLoop{std::move(app), FixedStepper(options.stepSeconds), emscripten_get_now(), false,
                               false};
    emscripten_set_main_loop_arg(&BrowserFrame, gBrowser, 0, 1);
    return 0;  // not reached
  }
#endif

  if (options.offscreen) {
    // The world takes exactly the headless run's steps (seconds x fps, the script before each);
    // the display draws at its own rate and each drawn frame brings 1/displayHz s of steps.
    const int fps = options.fps > 0 ? options.fps : 60;
    const int hz = options.displayHz > 0 ? options.displayHz : fps;
    const long total = static_cast<long>(std::llround(std::max(options.seconds, 0.0) * fps));
    FixedStepper stepper(1.0 / fps, std::max(FixedStepper(1.0 / fps).MaxStepsPerFrame(), fps / hz + 2));
    long steps = 0;
    const auto stepOnce = [&] {
      if (steps >= total) return true;  // the last drawn frame may bring more than is left
      if (script) script->BeforeFrame(world, static_cast<double>(steps) / fps);
      ++steps;
      return app->StepOnce(stepper.Dt());
    };
    while (steps < total && !world.QuitDelivered() && !world.QuitRequested()) {
      app->PumpEvents();
      StepThenDraw(stepper, 1.0 / hz, stepOnce, [&] { app->DrawFrame(); });
    }
    world.DeliverQuitNow();
  } else {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    FixedStepper stepper(options.stepSeconds);
    Uint64 last = SDL_GetPerformanceCounter();
    const auto stepOnce = [&] { return app->StepOnce(stepper.Dt()); };
    while (true) {
      app->PumpEvents();
      const Uint64 now = SDL_GetPerformanceCounter();
      const double real = static_cast<double>(now - last) / frequency;
      last = now;
      const int ran = StepThenDraw(stepper, real, stepOnce, [&] { app->DrawFrame(); });
      if (world.QuitDelivered()) break;
      if (world.QuitRequested()) {
        world.DeliverQuitNow();
        break;
      }
      app->FollowFrameTime(real);
      // In the background, as on a phone, the game does not run: the pause is delivered by a step of
      // this frame (one is run if none was due); wait for the window to come back (or close), then go
      // on with a fresh clock.
      if (app->input->Minimised()) {
        if (ran == 0 && !stepOnce()) {
          world.DeliverQuitNow();
          break;
        }
        SDL_Event event;
        while (app->input->Minimised() && !app->input->QuitPosted()) {
          if (SDL_WaitEventTimeout(&event, 250) != 0) app->input->Handle(event);
        }
        last = SDL_GetPerformanceCounter();
        stepper.Reset();
      }
    }
  }

  app->Close();
  return 0;
}

#ifdef __EMSCRIPTEN__
std::optional<glm::vec2> GameToPage(glm::vec2 gamePoint) {
  if (!gBrowser) return std::nullopt;
  return gBrowser->app->input->ToWindow(gamePoint);
}
#endif

}  // namespace eng::sdl

#ifdef __EMSCRIPTEN__
// The page was hidden (1) or shown again (0). Hidden is the app's pause, delivered at once (it saves):
// no frame runs until the page is shown again, and the clock starts afresh then.
extern "C" EMSCRIPTEN_KEEPALIVE void BrawlyardPageHidden(int hidden) {
  using namespace eng::sdl;
  if (!gBrowser || gBrowser->ended) return;
  App& app = *gBrowser->app;
  SendWindowEvent(app, hidden ? SDL_WINDOWEVENT_HIDDEN : SDL_WINDOWEVENT_SHOWN);
  if (auto change = app.input->TakePauseChange(); change && app.audio) app.audio->SetAppPaused(*change);
  // As a minimised window: one step delivers the pause now, since no frame comes while hidden.
  if (hidden && !app.StepOnce(gBrowser->stepper.Dt())) QuitFromGame(*gBrowser);
  gBrowser->last = emscripten_get_now();
  gBrowser->stepper.Reset();
}

// What the page's frame does, for benchmarks: frames drawn, world steps run and dropped, the time
// (ms, emscripten_get_now) and the drawing resolution.
extern "C" EMSCRIPTEN_KEEPALIVE const char* BrawlyardFrameJson() {
  using namespace eng::sdl;
  static std::string text;
  if (!gBrowser) return "{}";
  const App& app = *gBrowser->app;
  const glm::ivec2 canvas = app.window->DrawableSize();
  text = "{\"frames\":" + std::to_string(app.frames) + ",\"steps\":" + std::to_string(app.steps) +
         ",\"droppedSteps\":" + std::to_string(gBrowser->stepper.DroppedSteps()) +
         ",\"stepSeconds\":" + App::Shortest(static_cast<float>(gBrowser->stepper.StepSeconds())) +
         ",\"now\":" + std::to_string(emscripten_get_now()) +
         ",\"pixelRatio\":" + App::Shortest(app.window->PixelRatio()) +
         ",\"sceneScale\":" + App::Shortest(app.scene->sceneScale) + ",\"canvas\":[" +
         std::to_string(canvas.x) + "," + std::to_string(canvas.y) +
         "],\"resolutionChanges\":" + std::to_string(app.budget ? app.budget->Changes() : 0) + "}";
  return text.c_str();
}

// The page is going away: the app-quit event now (it saves), and no frame after it.
extern "C" EMSCRIPTEN_KEEPALIVE void BrawlyardPageQuit() {
  using namespace eng::sdl;
  if (!gBrowser || gBrowser->ended) return;
  gBrowser->app->world.DeliverQuitNow();
  EndBrowserLoop(*gBrowser);
}
#endif
