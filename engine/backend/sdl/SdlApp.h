#pragma once
// Runs a world in an SDL window (or offscreen), drawing it with the GL ES 3 renderer.
//
// Browser (emscripten, not offscreen): as the window, but the browser drives the frame
// (emscripten_set_main_loop_arg, one call per display refresh, none while the page is hidden) and
// RunSdlApp does not return; the page's lifecycle arrives through BrawlyardPageHidden/BrawlyardPageQuit.
//
// Window mode: real time accumulated into fixed steps of `stepSeconds` (every step due; only a stall's
// backlog is cut, see time/FixedStepper.h), vsync, until the app quits: closing the window
// posts the app-quit event and the loop ends after the frame that delivers it. The game keeps a phone's
// shape: a window of another shape shows it centred between bars, and the world's screen is the game's
// rectangle in drawable pixels (resizes included). Minimised, the game is paused (the frame that
// delivers the pause runs, then none until the window comes back), as a phone app in the background.
// A window and the browser page draw at the resolution their frame times allow (sdl/FrameBudget.h):
// the 3D scene's scale, and in the browser the canvas's pixel ratio (the device's, at most 2 unless
// set), follow the measured frames; an offscreen run keeps the resolution it was given.
//
// Offscreen mode (SDL_VIDEODRIVER=offscreen and SDL_AUDIODRIVER=dummy unless set): the headless
// runner's steps (1/fps s each, `seconds` x fps of them, the script before each: seconds = steps / fps),
// drawn `displayHz` times a second of game time (default: once a step), then the app-quit event. The script
// verb `shot FILE` is registered on the runner here: it writes the frame drawn after it as a PNG (folders
// made as needed; a file that cannot be written is one error line).
#include <glm/vec2.hpp>
#include <optional>
#include <string>

#include "sdl/RenderQuality.h"

namespace eng {
class World;
class ScriptRunner;
}  // namespace eng

namespace eng::sdl {

struct SdlAppOptions {
  bool offscreen = false;         // SDL_VIDEODRIVER=offscreen, fixed steps, a script, then quit
  double seconds = 0;             // offscreen: how long to run
  int fps = 60;                   // offscreen: fixed steps per second
  int displayHz = 0;              // offscreen: drawn frames per second of game time (0: one per step)
  double stepSeconds = 1.0 / 60;  // window: the world's fixed step
  int width = 540, height = 960;
  RenderQualityRequest quality;  // "auto": picked from the GL renderer
};

// Returns 0 when the run ended normally; otherwise an exit code with `error` set to one line (2 when no
// window with an OpenGL ES 3 context can be made: "no OpenGL ES 3 context: ...").
int RunSdlApp(World& world, ScriptRunner* script, const SdlAppOptions& options, std::string& error);

#ifdef __EMSCRIPTEN__
// In the browser, once RunSdlApp has started the page's frame: a game pixel in the canvas's CSS pixels.
std::optional<glm::vec2> GameToPage(glm::vec2 gamePoint);
#endif

}  // namespace eng::sdl
