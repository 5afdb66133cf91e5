/*
 * Turns a text script into timed calls on the World. Load parses and checks the whole text against
 * the registered verbs, and BeforeFrame then walks the lines by time, builds an action for each
 * due line and runs it until it returns true. A verb pairs a check, which returns the tail of an
 * error message or nullopt, with a maker of actions. Actions read their arguments without checking
 * again, so they count on the check having passed at load.
 */
#include "script/Script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>

#include "app/Files.h"
#include "app/Text.h"
#include "compat/CharConv.h"
#include "scene/World.h"

namespace eng {

std::optional<double> ParseNumber(std::string_view s) {
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [p, ec] = eng::FromChars(s.data(), s.data() + s.size(), v);
  // The whole string must be consumed: "12px" stops at 'p' and gives nullopt. The finite test
  // turns away "inf" and "nan".
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

ScriptRunner::Check ScriptRunner::Args(size_t min, size_t max) {
  return [min, max](const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() < min || a.size() > max) {
      // Only the end of the message: Load puts the verb in front, giving for example "press takes
      // 2 numbers" from the sibling check.
      if (min == max) return "takes " + std::to_string(min) + " argument" + (min == 1 ? "" : "s");
      return "takes " + std::to_string(min) + " to " + std::to_string(max) + " arguments";
    }
    return std::nullopt;
  };
}

ScriptRunner::Check ScriptRunner::Numbers(size_t count) {
  return [count](const std::vector<std::string>& a) -> std::optional<std::string> {
    if (a.size() != count) return "takes " + std::to_string(count) + " numbers";
    for (auto& s : a)
      if (!ParseNumber(s)) return "'" + Excerpt(s) + "' is not a number";
    return std::nullopt;
  };
}

ScriptRunner::Check ScriptRunner::OneOf(std::vector<std::string> words) {
  return [words](const std::vector<std::string>& a) -> std::optional<std::string> {
    std::string list;
    for (auto& w : words) list += (list.empty() ? "" : "|") + w;
    if (a.size() != 1 || std::find(words.begin(), words.end(), a[0]) == words.end())
      return "takes one of " + list;
    return std::nullopt;
  };
}

namespace {
// Wraps a one-shot effect as an action that is done after its first run. The line is captured by
// copy, so the action doesn't depend on the runner's list staying in place.
ScriptRunner::Make Once(std::function<void(World&, const ScriptLine&)> fn) {
  return [fn](const ScriptLine& line) -> ScriptRunner::Action {
    return [fn, line](World& w) {
      fn(w, line);
      return true;
    };
  };
}
// Precondition: Numbers(2) has accepted the line, since the optionals are dereferenced untested.
glm::vec2 Point(const ScriptLine& l) {
  return {static_cast<float>(*ParseNumber(l.args[0])), static_cast<float>(*ParseNumber(l.args[1]))};
}
}  // namespace

ScriptRunner::ScriptRunner() {
  Register("press", Numbers(2),
           Once([](World& w, const ScriptLine& l) { w.GetInput().FeedPress(Point(l)); }));
  Register("move", Numbers(2), Once([](World& w, const ScriptLine& l) { w.GetInput().FeedMove(Point(l)); }));
  Register("release", Args(0, 0), Once([](World& w, const ScriptLine&) { w.GetInput().FeedRelease(); }));
  Register("pause", Args(0, 0), Once([](World& w, const ScriptLine&) { w.PostPause(true); }));
  Register("resume", Args(0, 0), Once([](World& w, const ScriptLine&) { w.PostPause(false); }));
  Register("focus-lost", Args(0, 0), Once([](World& w, const ScriptLine&) { w.PostFocus(false); }));
  Register("focus", Args(0, 0), Once([](World& w, const ScriptLine&) { w.PostFocus(true); }));
  Register("back", Args(0, 0), Once([](World& w, const ScriptLine&) { w.GetInput().FeedBack(); }));
  Register("quit", Args(0, 0), Once([](World& w, const ScriptLine&) { w.PostQuit(); }));
  // The process dies on the spot, as it would from a crash or a kill: no quit event, no flush, a
  // commit on the writer thread cut wherever it is.
  Register("crash", Args(0, 0), Once([](World&, const ScriptLine&) { std::raise(SIGKILL); }));
}

// A verb registered twice keeps the later check and action.
void ScriptRunner::Register(std::string verb, Check check, Make make) {
  verbs_[std::move(verb)] = Verb{std::move(check), std::move(make)};
}

void ScriptRunner::Load(std::string_view text, const std::string& fileName) {
  std::vector<ScriptLine> lines;
  std::istringstream in{std::string(text)};
  std::string raw;
  int number = 0;
  while (std::getline(in, raw)) {
    ++number;
    // Cuts at the first '#' wherever it stands, so no argument can contain one.
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
    std::istringstream words(raw);
    std::vector<std::string> tok;
    for (std::string w; words >> w;) tok.push_back(w);
    if (tok.empty()) continue;
    auto fail = [&](const std::string& what) {
      throw ScriptError(Echo(fileName) + ":" + std::to_string(number) + ": " + what);
    };
    auto secs = ParseNumber(tok[0]);
    if (!secs || *secs < 0) fail("'" + Excerpt(tok[0]) + "' is not a time in seconds");
    if (tok.size() < 2) fail("a verb is missing after the time");
    // fail throws, so at least two tokens exist here; with exactly two, args is empty.
    ScriptLine line{*secs, tok[1], {tok.begin() + 2, tok.end()}, number};
    auto it = verbs_.find(line.verb);
    if (it == verbs_.end()) fail("unknown verb '" + Excerpt(line.verb) + "'");
    if (it->second.check)
      if (auto err = it->second.check(line.args)) fail(line.verb + " " + *err);
    // BeforeFrame stops at the first line not yet due, so times must not fall. Equal times are
    // allowed and run in file order.
    if (!lines.empty() && line.seconds < lines.back().seconds)
      fail("time " + Excerpt(tok[0]) + " is earlier than the line before");
    lines.push_back(std::move(line));
  }
  // Reached only when every line passed: a throw above leaves the previous script and its progress
  // untouched.
  lines_ = std::move(lines);
  next_ = 0;
  active_.clear();
}

void ScriptRunner::LoadFile(const std::string& path) {
  std::string text, error;
  if (!ReadSmallFile(path, text, error)) throw ScriptError(Echo(path) + ": " + error);
  Load(text, path);
}

void ScriptRunner::BeforeFrame(World& world, double seconds) {
  // The tolerance absorbs rounding in summed frame times: ten steps of 0.1 give
  // 0.9999999999999999, which would otherwise start a line at 1 a frame late.
  while (next_ < lines_.size() && lines_[next_].seconds <= seconds + 1e-9) {
    const ScriptLine& line = lines_[next_++];
    // Appended behind the actions still in progress, and first run in the loop below, in this same
    // call.
    active_.push_back(verbs_.at(line.verb).make(line));
  }
  // Finished actions leave in place (no new list each frame).
  size_t kept = 0;
  for (size_t i = 0; i < active_.size(); ++i)
    if (!active_[i](world)) {
      // With three actions where only the first finishes, the second moves to slot 0, the third to
      // slot 1, and the resize drops the last slot. Order is kept.
      if (kept != i) active_[kept] = std::move(active_[i]);
      ++kept;
    }
  active_.resize(kept);
}

}  // namespace eng
