#pragma once
// Scripted input for headless and offscreen runs. A script line is "<seconds> <verb> [args]";
// seconds are unscaled time since start, '#' starts a comment. Each verb has an argument check
// (run when the script is read, so a bad line is reported with its number before anything runs)
// and an action that runs on frames until it reports done.
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class World;

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptLine {
  double seconds = 0;
  std::string verb;
  std::vector<std::string> args;
  int lineNumber = 0;
};

class ScriptRunner {
 public:
  // Runs once per frame, before the frame, until it returns true.
  using Action = std::function<bool(World&)>;
  using Check = std::function<std::optional<std::string>(const std::vector<std::string>&)>;
  using Make = std::function<Action(const ScriptLine&)>;

  ScriptRunner();  // knows press, move, release, pause, resume, focus-lost, focus, back, quit
  void Register(std::string verb, Check check, Make make);
  bool Knows(std::string_view verb) const { return verbs_.count(std::string(verb)) != 0; }

  // Throws ScriptError "FILE:LINE: what" for the first bad line.
  void Load(std::string_view text, const std::string& fileName);
  void LoadFile(const std::string& path);
  // Starts the lines that fall due at or before `seconds` and runs the actions in progress.
  void BeforeFrame(World& world, double seconds);
  bool Finished() const { return next_ >= lines_.size() && active_.empty(); }
  const std::vector<ScriptLine>& Lines() const { return lines_; }

  // Argument checks for verbs.
  static Check Args(size_t min, size_t max);
  static Check Numbers(size_t count);
  static Check OneOf(std::vector<std::string> words);

 private:
  struct Verb {
    Check check;
    Make make;
  };
  std::map<std::string, Verb, std::less<>> verbs_;
  std::vector<ScriptLine> lines_;
  size_t next_ = 0;
  std::vector<Action> active_;
};

// Reads a whole number or a finite float; nullopt for anything else.
std::optional<double> ParseNumber(std::string_view s);

}  // namespace eng
