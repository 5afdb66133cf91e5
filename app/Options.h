#pragma once
// The command line of the brawlyard executable.
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class Mode { Window, Headless, Offscreen, Save, Help };

struct Options {
  Mode mode = Mode::Window;
  double seconds = 0;
  bool secondsSet = false;
  std::string scene = "1";
  bool sceneSet = false;
  int fps = 60;
  int displayHz = 0;  // offscreen draw rate; 0: one frame per step
  unsigned long long seed = 1;
  bool seedSet = false;
  int width = 540, height = 960;
  std::string dataDir;
  std::string dataRoot;  // the game's data files (settings, tables); empty: found beside the binary
  std::string script;
  std::string stateOut;
  std::string logFile;
  std::string ads = "fill";
  std::string net = "up";
  std::vector<std::string> settings;  // key=value overrides
  std::string saveVerb;               // show|export|import|reset
  std::string saveFile;
};

// Parses argv. On bad input returns nullopt and sets `error` to one line saying what and where.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
const char* UsageText();

}  // namespace app
