#pragma once
// Settings: string keys to values, read from a JSON object file (nested objects become dotted keys:
// {"ads":{"appId":"x"}} gives "ads.appId"), overridden by key=value pairs from the command line
// (--set key=value). An override always wins over a file value, whatever the order of the calls.
// Override values are text, read as the type a getter asks for ("5" is an int, "true" a bool, a JSON
// array text a string list). A value of the wrong type gives the getter's default and one log line
// (once per key and type, so a per-frame read does not flood the log). Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Settings {
 public:
  using Logger = std::function<void(const std::string&)>;

  // Without a logger, lines go to stderr.
  explicit Settings(Logger log = {});
  ~Settings();
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;

  void SetLogger(Logger log);

  // Adds the file's values (a later file overrides an earlier one, key by key). A missing or
  // unparsable file, or one whose top level is not an object, changes nothing and returns false
  // with one line naming the path in *error.
  bool LoadFile(const std::string& path, std::string* error = nullptr);
  // The same for JSON text; source names it in the error line.
  bool LoadText(std::string_view text, std::string_view source, std::string* error = nullptr);

  // One "key=value" pair (split at the first '='); false with one line in *error if there is no '='
  // or the key is empty.
  bool ApplyOverride(std::string_view pair, std::string* error = nullptr);
  // Sets an override: read by the getters as text, as a command-line value is.
  void Set(std::string key, std::string value);

  bool Has(std::string_view key) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  float GetFloat(std::string_view key, float def = 0.f) const;
  int GetInt(std::string_view key, int def = 0) const;
  bool GetBool(std::string_view key, bool def = false) const;
  std::vector<std::string> GetStringList(std::string_view key, std::vector<std::string> def = {}) const;

  // Every key, sorted (dumps and diagnostics).
  std::vector<std::string> Keys() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
