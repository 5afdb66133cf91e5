#include "sdl/SdlApp.h"

namespace eng::sdl {

int RunSdlApp(World&, ScriptRunner*, const SdlAppOptions&, std::string& error) {
  error = "the window backend is not available yet: use --headless";
  return 2;
}

}  // namespace eng::sdl
