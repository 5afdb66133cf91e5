#pragma once
// Runs a world in an SDL window (or offscreen), drawing it with the GL ES 3 renderer.
#include <string>

namespace eng {
class World;
class ScriptRunner;
}  // namespace eng

namespace eng::sdl {

struct SdlAppOptions {
  bool offscreen = false;  // SDL_VIDEODRIVER=offscreen, fixed steps, a script, then quit
  double seconds = 0;      // offscreen: how long to run
  int fps = 60;            // offscreen: fixed frames per second
  int width = 540, height = 960;
};

// Returns 0 when the run ended normally; otherwise an exit code with `error` set to one line.
int RunSdlApp(World& world, ScriptRunner* script, const SdlAppOptions& options, std::string& error);

}  // namespace eng::sdl
