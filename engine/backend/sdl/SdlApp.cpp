#include "sdl/SdlApp.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "input/Script.h"
#include "scene/World.h"
#include "sdl/Audio.h"
#include "sdl/GlRenderer.h"
#include "sdl/SceneRenderer.h"
#include "sdl/SdlAudioOutput.h"
#include "sdl/SdlInput.h"
#include "sdl/Window.h"

namespace eng::sdl {
namespace {

constexpr double kMaxFrameSeconds = 0.1;  // a long stall (a dragged window, a debugger) is one slow frame

// Where the game is drawn this frame, kept in step with the window's size.
struct Layout {
  glm::ivec2 drawable{1, 1};
  Rect viewport;
};

Layout Measure(const Window& window, bool fitPhoneShape) {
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

}  // namespace

int RunSdlApp(World& world, ScriptRunner* script, const SdlAppOptions& options, std::string& error) {
  if (options.offscreen) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
  }
  // Touches come as touches; SDL's mouse events made from them are ignored by SdlInput.
  PrerenderClips(AudioClips::Of(world).Recipes());  // alongside the window and the context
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
  std::unique_ptr<Window> window;
  std::unique_ptr<GlRenderer> gl;
  RenderQuality quality;
  try {
    window = OpenWindow(config, options.quality, quality);
    RendererOptions ro;
    ro.log = log;
    gl = std::make_unique<GlRenderer>(ro);
  } catch (const std::exception& e) {
    gl.reset();
    window.reset();
    SDL_Quit();
    error = std::string("no OpenGL ES 3 context: ") + e.what();
    return 2;
  }

  auto audio = SdlAudioOutput::Install(world, log);
  HandOverLoopingSounds(world);
  SceneRenderer scene(*gl, log);
  scene.sceneScale = quality.sceneScale;
  scene.sceneSamples = quality.msaaSamples;
  scene.pictureScale = quality.pictureScale;
  scene.targetSamples = quality.pictureSamples;
  world.GetLog().Info("Render quality: " + window->RendererName() + ", msaa " +
                      std::to_string(window->Samples()) + ", scene x" + std::to_string(quality.sceneScale) +
                      ", pictures x" + std::to_string(quality.pictureScale));
  SdlInput input(world);

  std::vector<std::string> shots;
  if (script && options.offscreen) {
    script->Register("shot", ScriptRunner::Args(1, 1),
                     [&shots](const ScriptLine& line) -> ScriptRunner::Action {
                       return [&shots, file = line.args[0]](World&) {
                         shots.push_back(file);  // written once this frame is drawn
                         return true;
                       };
                     });
  }

  // Offscreen runs frame the picture as a window of the same size does, so a shot shows what a
  // player sees there.
  Layout layout = Measure(*window, true);
  Apply(world, input, *window, layout);
  SDL_Event event;
  auto pumpEvents = [&] {
    while (SDL_PollEvent(&event) != 0) input.Handle(event);
    if (auto change = input.TakePauseChange()) audio->SetAppPaused(*change);
    layout = Measure(*window, true);
    Apply(world, input, *window, layout);
    input.EndEvents();
  };

  if (options.offscreen) {
    const int fps = options.fps > 0 ? options.fps : 60;
    const float dt = 1.f / static_cast<float>(fps);
    const long total = static_cast<long>(std::llround(std::max(options.seconds, 0.0) * fps));
    for (long frame = 0; frame < total && !world.QuitDelivered() && !world.QuitRequested(); ++frame) {
      pumpEvents();
      if (script) script->BeforeFrame(world, static_cast<double>(frame) / fps);
      world.Step(dt);
      scene.Draw(world, layout.drawable, layout.viewport);
      for (const std::string& file : shots) SaveShot(world, *window, file);
      shots.clear();
      // No display paces an offscreen run: finish each frame before the next is queued, or a software
      // rasteriser keeps several in flight (and their memory).
      glFinish();
      window->Swap();
    }
    world.DeliverQuitNow();
  } else {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    Uint64 last = SDL_GetPerformanceCounter();
    while (true) {
      pumpEvents();
      const Uint64 now = SDL_GetPerformanceCounter();
      const double dt = std::min(static_cast<double>(now - last) / frequency, kMaxFrameSeconds);
      last = now;
      world.Step(static_cast<float>(dt));
      // The quit frame ran (the app-quit event saved); nothing more is drawn.
      if (world.QuitDelivered()) break;
      if (world.QuitRequested()) {
        world.DeliverQuitNow();
        break;
      }
      scene.Draw(world, layout.drawable, layout.viewport);
      window->Swap();
      // In the background, as on a phone, the game does not run: the pause was delivered by the frame
      // above; wait for the window to come back (or close), then go on with a fresh clock.
      if (input.Minimised()) {
        while (input.Minimised() && !input.QuitPosted()) {
          if (SDL_WaitEventTimeout(&event, 250) != 0) input.Handle(event);
        }
        last = SDL_GetPerformanceCounter();
      }
    }
  }

  audio->Close();  // the world outlives the device; its sounds are silent from here on
  gl.reset();
  window.reset();
  SDL_Quit();
  return 0;
}

}  // namespace eng::sdl
