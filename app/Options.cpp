/*
 * Turns the argument list into one Options value or a single error line. ParseOptions walks the
 * arguments once, left to right: a leading save command is taken first, then a loop matches the
 * flags, looking numeric ones up in a table that holds their ranges and setters. The mode chosen
 * so far decides which later flags are accepted. Rules that tie flags together are checked after
 * the loop, once their order no longer matters.
 */
#include "Options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "app/Text.h"
#include "compat/CharConv.h"

namespace app {

const char* UsageText() {
  return R"(Brawlyard: merge boxers, earn gold, win fights.

usage:
  brawlyard                              play in a window (starts at scene 0, as the phone app does)
  brawlyard --headless --seconds S       run S seconds (unscaled) without a window, then quit
  brawlyard --offscreen --seconds S      the same through the sdl backend, drawing offscreen
  brawlyard save show|export FILE|import FILE|reset [--data-dir DIR] [--data-root DIR]
  brawlyard --help

options for runs:
  --scene N|NAME     first scene of a headless or offscreen run (default 1, the playground)
  --fps N            fixed steps per second of a headless or offscreen run (default 60)
  --display-hz N     offscreen: frames drawn per second (default: one per step); the world keeps
                     its step, so the run ends in the same state at any N
  --seed N           random seed (default 1; a window run seeds from the clock unless set)
  --size WxH         screen size in pixels (default 540x960)
  --data-dir DIR     where the save store lives (default $XDG_DATA_HOME/brawlyard)
  --data-root DIR    the game's data files (default: $BRAWLYARD_DATA_ROOT, else beside the
                     executable: data/ in a build folder, ../share/brawlyard when installed)
  --script FILE      scripted input: lines "<seconds> <verb> [args]"; verbs: press X Y, move X Y,
                     release, click NAME, drag A B, pause, resume, focus-lost, focus, back, quit,
                     crash, ads fill|nofill|fail|skip, net up|down, shot FILE
  --state-out FILE   write the game state as one JSON object at the end of the run
  --log FILE         append the log to FILE
  --ads MODE         the local test ad network: fill, nofill or fail (default fill)
  --net MODE         up or down (down: every web request fails at once)
  --set KEY=VALUE    override a setting (see settings.json in the data root)

exit codes: 0 done, 2 bad input (with one line saying what and where), 3 the run's last save
failed (its progress is not on disk)
)";
}

namespace {

// from_chars stops at the first character it cannot use, so the end check is what refuses "12x".
// Empty text, a leading space or plus sign, and a number too big for long long fail as well.
bool ParseInt(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The finite check keeps infinity and NaN out, whatever spelling the parser accepts.
bool ParseDouble(const std::string& s, double& out) {
  auto [p, ec] = eng::FromChars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Every number the command line takes, with the range it must be in. A value outside it is bad
// input (exit 2, one line).
struct NumberFlag {
  const char* flag;
  const char* what;  // how the help names the value
  double low;
  double high;
  // True sends the text through ParseInt, so "60.5" and "6e1" are refused instead of being
  // rounded.
  bool whole;
  // Called after the range check has passed, so the narrowing casts in the table's setters cannot
  // overflow.
  void (*set)(Options&, double);
};

constexpr NumberFlag kNumberFlags[] = {
    // A day of play: a headless run always ends, and seconds x fps stays far inside a frame count.
    {"--seconds", "a number of seconds", 0, 86'400, false,
     [](Options& o, double v) {
       o.seconds = v;
       // Tells an explicit "--seconds 0" from the field's default of 0; the checks at the end of
       // ParseOptions need the difference.
       o.secondsSet = true;
     }},
    {"--fps", "a whole number", 1, 1000, true, [](Options& o, double v) { o.fps = static_cast<int>(v); }},
    {"--display-hz", "a whole number", 1, 1000, true,
     [](Options& o, double v) { o.displayHz = static_cast<int>(v); }},
    // Seeds stay within the integers a double holds exactly.
    {"--seed", "a whole number", 0, 9'007'199'254'740'991.0, true,
     [](Options& o, double v) {
       o.seed = static_cast<unsigned long long>(v);
       o.seedSet = true;
     }},
};

std::string Range(double low, double high) {
  char buf[64];
  // 17 significant digits print the seed's 16-digit limit in full; plain %g would shorten it to
  // 9.0072e+15.
  std::snprintf(buf, sizeof buf, "%.17g to %.17g", low, high);
  return buf;
}

// Parses the flag's value; on failure sets error to one line naming the flag, the value and the range.
bool SetNumber(const NumberFlag& flag, const std::string* value, Options& o, std::string& error) {
  double v = 0;
  bool ok = false;
  if (value) {
    if (flag.whole) {
      long long n = 0;
      ok = ParseInt(*value, n);
      // Rounding here cannot let a large seed slip in: 9007199254740993 becomes 9007199254740992,
      // which is still above the limit.
      v = static_cast<double>(n);
    } else {
      ok = ParseDouble(*value, v);
    }
  }
  // A missing value leaves ok false and ends in the same error line, without the "(got ...)" part.
  if (ok && v >= flag.low && v <= flag.high) {
    flag.set(o, v);
    return true;
  }
  error = std::string(flag.flag) + " needs " + flag.what + " from " + Range(flag.low, flag.high) +
          (value ? " (got '" + eng::Excerpt(*value) + "')" : "");
  return false;
}

const NumberFlag* FindNumberFlag(const std::string& arg) {
  for (const NumberFlag& flag : kNumberFlags)
    if (arg == flag.flag) return &flag;
  return nullptr;
}

}  // namespace

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  size_t i = 0;
  auto fail = [&](const std::string& what) -> std::optional<Options> {
    error = what;
    return std::nullopt;
  };
  bool modeSet = false;
  auto setMode = [&](Mode m) -> bool {
    // modeSet separates the default Window from a mode that was asked for. Repeating --headless is
    // accepted, while --headless followed by --offscreen is not.
    if (modeSet && o.mode != m) return false;
    o.mode = m;
    modeSet = true;
    return true;
  };
  // The word save counts only as the first argument; later on it falls through to the unknown
  // option error.
  if (!args.empty() && args[0] == "save") {
    setMode(Mode::Save);
    if (args.size() < 2) return fail("save: missing command (show, export FILE, import FILE or reset)");
    o.saveVerb = args[1];
    i = 2;
    if (o.saveVerb == "export" || o.saveVerb == "import") {
      // rfind with position 0 is a prefix test. It makes "save export --data-dir D" report a
      // missing FILE instead of taking the flag as the file's name.
      if (args.size() < 3 || args[2].rfind("--", 0) == 0)
        return fail("save " + o.saveVerb + ": missing FILE");
      o.saveFile = args[2];
      i = 3;
    } else if (o.saveVerb != "show" && o.saveVerb != "reset") {
      return fail("save: unknown command '" + eng::Excerpt(o.saveVerb) +
                  "' (show, export FILE, import FILE or reset)");
    }
  }
  for (; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i onto the value, so the loop's own increment then steps past it and it is not read as
    // a flag.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      // Returns at once: arguments after the help flag are not read and the checks after the loop
      // are skipped.
      o.mode = Mode::Help;
      return o;
    } else if (a == "--headless" || a == "--offscreen") {
      // Tested before setMode, which would also refuse but lead to the message about the two run
      // modes excluding each other.
      if (o.mode == Mode::Save) return fail(a + " does not go with save");
      if (!setMode(a == "--headless" ? Mode::Headless : Mode::Offscreen))
        return fail("--headless and --offscreen exclude each other");
    } else if (a == "--data-dir") {
      if (!value(o.dataDir) || o.dataDir.empty()) return fail("--data-dir needs a folder");
    } else if (a == "--data-root") {
      if (!value(o.dataRoot) || o.dataRoot.empty()) return fail("--data-root needs a folder");
    } else if (o.mode == Mode::Save) {
      // This branch sits after the two folder flags and before the run flags, so save takes the
      // former and refuses the rest.
      return fail("save: unknown option '" + eng::Excerpt(a) +
                  "' (only --data-dir and --data-root go with save)");
    } else if (const NumberFlag* number = FindNumberFlag(a)) {
      std::string numberError;
      if (!SetNumber(*number, value(v) ? &v : nullptr, o, numberError)) return fail(numberError);
    } else if (a == "--scene") {
      if (!value(o.scene) || o.scene.empty()) return fail("--scene needs a build index or a scene name");
      o.sceneSet = true;
    } else if (a == "--size") {
      long long w, h;
      const auto x = (value(v) ? v.find('x') : std::string::npos);
      // For "540x960" x is 3, giving "540" and "960". The order of the tests matters: w and h have
      // no value until both parses succeed, and the missing 'x' must be caught before substr uses
      // its position. "540x960x2" fails because ParseInt wants the whole remainder.
      if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192)
        return fail("--size needs WxH in pixels, e.g. 540x960 (64 to 8192 each)");
      o.width = static_cast<int>(w);
      o.height = static_cast<int>(h);
    } else if (a == "--script") {
      if (!value(o.script) || o.script.empty()) return fail("--script needs a file");
    } else if (a == "--state-out") {
      if (!value(o.stateOut) || o.stateOut.empty()) return fail("--state-out needs a file");
    } else if (a == "--log") {
      if (!value(o.logFile) || o.logFile.empty()) return fail("--log needs a file");
    } else if (a == "--ads") {
      if (!value(o.ads) || (o.ads != "fill" && o.ads != "nofill" && o.ads != "fail"))
        return fail("--ads needs fill, nofill or fail");
    } else if (a == "--net") {
      if (!value(o.net) || (o.net != "up" && o.net != "down")) return fail("--net needs up or down");
    } else if (a == "--set") {
      // An empty argument has no '=' and stops at the second test, so front() is not called on it.
      // "KEY=" passes, with an empty value.
      if (!value(v) || v.find('=') == std::string::npos || v.front() == '=')
        return fail("--set needs KEY=VALUE");
      // Kept in the order given, repeats included; main.cpp applies them one after another.
      o.settings.push_back(v);
    } else {
      return fail("unknown option '" + eng::Excerpt(a) + "' (see brawlyard --help)");
    }
  }
  if ((o.mode == Mode::Headless || o.mode == Mode::Offscreen) && !o.secondsSet)
    return fail(std::string(o.mode == Mode::Headless ? "--headless" : "--offscreen") + " needs --seconds S");
  // Zero means the flag was absent, since the table accepts nothing below 1.
  if (o.displayHz > 0 && o.mode != Mode::Offscreen) return fail("--display-hz goes with --offscreen");
  if (o.mode == Mode::Window && o.secondsSet) return fail("--seconds goes with --headless or --offscreen");
  // The default "1" suits headless and offscreen runs; a window starts at "0" unless --scene was
  // given, even as "1".
  if (o.mode == Mode::Window && !o.sceneSet) o.scene = "0";
  return o;
}

}  // namespace app
