// Arbitrary arguments (the input split at NUL bytes) for the command line, and each as a --set
// pair. Parsing either gives options inside the documented ranges or one short, printable error
// line; a --set pair the game's check accepts is always taken by the settings.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameApp.h"
#include "Options.h"
#include "app/Settings.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "CommandLineFuzz: %s\n", what);
  std::abort();
}

bool OneShortLine(const std::string& s) {
  if (s.empty() || s.size() > 600) return false;
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

void CheckSetPair(const std::string& pair) {
  std::string error;
  if (!game::CheckSettingOverride(pair, &error)) {
    Check(OneShortLine(error), "a refused --set has no short printable error line");
    return;
  }
  eng::Settings settings([](const std::string&) {});
  Check(settings.ApplyOverride(pair, &error), "an accepted --set is refused by the settings");
  const std::string key = pair.substr(0, pair.find('='));
  Check(settings.Has(key), "an accepted --set is not kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      args.emplace_back();
    else
      args.back().push_back(static_cast<char>(data[i]));
  }
  std::string error;
  const auto opts = app::ParseOptions(args, error);
  if (!opts) {
    Check(OneShortLine(error), "a refused command line has no short printable error line");
  } else {
    Check(opts->seconds >= 0 && opts->seconds <= 86'400, "seconds out of range");
    Check(opts->fps >= 1 && opts->fps <= 1000, "fps out of range");
    Check(opts->displayHz == 0 || (opts->displayHz >= 1 && opts->displayHz <= 1000),
          "display rate out of range");
    Check(opts->seed <= 9'007'199'254'740'991ull, "seed out of range");
    Check(opts->width >= 64 && opts->width <= 8192 && opts->height >= 64 && opts->height <= 8192,
          "size out of range");
    for (const std::string& pair : opts->settings) CheckSetPair(pair);
  }
  for (const std::string& a : args) CheckSetPair(a);
  return 0;
}
