// Arbitrary text as an input script, read with the game's verbs. Reading either succeeds or throws
// one ScriptError naming the file and line; what it accepts has only known verbs, at times that are
// finite and not negative, with line numbers that rise. Nothing is run (a shot writes a file).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "GameApp.h"
#include "script/Script.h"

namespace {

void Check(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "ScriptFuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  eng::ScriptRunner runner;
  game::RegisterScriptVerbs(runner);
  try {
    runner.Load(text, "fuzz.script");
  } catch (const eng::ScriptError& e) {
    const std::string what = e.what();
    Check(what.rfind("fuzz.script:", 0) == 0, "an error does not name the file");
    Check(what.find('\n') == std::string::npos, "an error is more than one line");
    return 0;
  }
  int lastLine = 0;
  for (const eng::ScriptLine& line : runner.Lines()) {
    Check(runner.Knows(line.verb), "an accepted line has an unknown verb");
    Check(std::isfinite(line.seconds) && line.seconds >= 0, "an accepted line has a bad time");
    Check(line.lineNumber > lastLine, "line numbers do not rise");
    lastLine = line.lineNumber;
  }
  return 0;
}
