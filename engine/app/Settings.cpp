/*
 * Keeps two maps, values from JSON and override texts, and answers typed reads from them. Loading
 * parses and flattens a whole document before merging it, so bad input leaves the stored values
 * alone. Each getter uses one lookup that prefers overrides, converts strictly and falls back to
 * the caller's default. Complaints about wrong types are remembered in a set, which a successful
 * load or a new override clears.
 */
#include "app/Settings.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "compat/CharConv.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// Nesting deeper than this is not a settings layout; it is skipped with a log line.
constexpr int kMaxDepth = 32;

// Paths and parser messages may hold line breaks; turned into spaces, they keep an error on one
// line.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Invalid UTF-8 in an override is shown replaced, not thrown on.
std::string Describe(const Json& value) {
  std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
  // 57 bytes and three dots make up the limit of 60.
  if (text.size() > 60) text = text.substr(0, 57) + "...";
  return text;
}

// Whole-text parses for override values: "12abc" is not an int.
bool ParseInt(std::string_view text, int& out) {
  // from_chars succeeds even when it stops early, so the end must be compared too. A number
  // outside int sets ec.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseDouble(std::string_view text, double& out) {
  const auto [end, ec] = eng::FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Guards the cast to float: 1e39 is finite as a double but above the largest float, about 3.4e38.
bool FitsFloat(double value) {
  return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// Replaces out only when every item is a string, so a mixed array leaves it as it was. An empty
// array is a valid, empty list.
bool StringList(const Json& value, std::vector<std::string>& out) {
  if (!value.is_array()) return false;
  std::vector<std::string> list;
  for (const auto& item : value) {
    if (!item.is_string()) return false;
    list.push_back(item.get<std::string>());
  }
  out = std::move(list);
  return true;
}

}  // namespace

struct Settings::Impl {
  Logger log;
  std::map<std::string, Json, std::less<>> fileValues;
  std::map<std::string, std::string, std::less<>> overrides;
  // Mutable because the const getters record their complaints here.
  mutable std::set<std::string, std::less<>> warned;

  // At most one of the two is set: an override's text wins over a file value.
  struct Found {
    const Json* value = nullptr;
    const std::string* text = nullptr;
  };

  // The pointers lead into the maps and are meant for use at once: a later load or Set may change
  // the value behind them. Both are null when the key is unknown.
  Found Find(std::string_view key) const {
    if (auto it = overrides.find(key); it != overrides.end()) return {nullptr, &it->second};
    if (auto it = fileValues.find(key); it != fileValues.end()) return {&it->second, nullptr};
    return {};
  }

  void WrongType(std::string_view key, const char* expected, const Found& found) const {
    // The mark joins key and expected type, so one key misread as an int and as a bool logs two
    // lines, and repeats log none.
    std::string mark = std::string(key) + '\n' + expected;
    if (!warned.insert(mark).second) return;
    const std::string shown = Describe(found.text ? Json(*found.text) : *found.value);
    log("setting '" + std::string(key) + "' is not " + expected + ": " + shown + "; using the default");
  }

  // Works down the tree, building dotted keys on the way; an empty object leaves no key. The
  // values go to out rather than straight to fileValues, so the "given twice" line concerns one
  // document and not an earlier file.
  void Flatten(const Json& object, const std::string& prefix, int depth, std::string_view source,
               std::map<std::string, Json, std::less<>>& out) const {
    for (const auto& [name, value] : object.items()) {
      std::string key = prefix.empty() ? name : prefix + "." + name;
      if (value.is_object()) {
        // The top level has depth 0, so objects down to depth 31 are read. This also bounds the
        // recursion.
        if (depth + 1 >= kMaxDepth) {
          log("settings " + std::string(source) + ": '" + key + "' is nested too deep, skipped");
        } else {
          Flatten(value, key, depth + 1, source, out);
        }
      } else if (!value.is_null()) {  // null reads as "not set"
        // {"a":{"b":1},"a.b":2} reaches a.b twice. Objects are walked in key order, a before a.b,
        // so 2 is kept.
        if (out.count(key))
          log("settings " + std::string(source) + ": key '" + key + "' given twice, the last wins");
        out[std::move(key)] = value;
      }
    }
  }
};

Settings::Settings(Logger log) : impl_(std::make_unique<Impl>()) {
  SetLogger(std::move(log));
}

// Defaulted here, where Impl is complete, as unique_ptr needs. After a move the source has no
// Impl: destroy it or assign to it, but call nothing else on it.
Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

void Settings::SetLogger(Logger log) {
  // An empty function is replaced, so log can be called without a check.
  impl_->log =
      log ? std::move(log) : [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
}

bool Settings::LoadFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = OneLine("settings file '" + path + "': " + why);
    return false;
  };
  std::error_code ec;
  // Opening a folder as a stream can succeed on some platforms and fail only on reading, so it is
  // named here.
  if (std::filesystem::is_directory(path, ec)) return fail("is a directory");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::string("cannot open: ") + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return fail("cannot read");
  std::string loadError;
  // LoadText's message already names the path, so it is passed on without going through fail
  // again.
  if (!LoadText(text.str(), path, &loadError)) {
    if (error) *error = std::move(loadError);
    return false;
  }
  return true;
}

bool Settings::LoadText(std::string_view text, std::string_view source, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = OneLine("settings file '" + std::string(source) + "': " + why);
    return false;
  };
  Json root;
  try {
    root = Json::parse(text);
  } catch (const Json::exception& e) {
    return fail(e.what());
  }
  if (!root.is_object()) return fail("the top level is not a JSON object");
  std::map<std::string, Json, std::less<>> values;
  impl_->Flatten(root, "", 0, source, values);
  // Merges key by key: keys this document lacks keep their earlier values, and a null cannot
  // remove one, since Flatten drops it.
  for (auto& [key, value] : values) impl_->fileValues[key] = std::move(value);
  impl_->warned.clear();  // a new value may be wrong in a new way
  return true;
}

bool Settings::ApplyOverride(std::string_view pair, std::string* error) {
  // Only the first '=' splits: a=b=c sets a to "b=c". With a= the text is empty, yet the key
  // counts as set.
  const size_t equals = pair.find('=');
  if (equals == std::string_view::npos || equals == 0) {
    if (error) *error = OneLine("setting override '" + std::string(pair) + "' is not key=value");
    return false;
  }
  Set(std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1)));
  return true;
}

void Settings::Set(std::string key, std::string value) {
  // Clears the marks of all keys, so other values that are still wrong are logged once more.
  impl_->warned.clear();
  impl_->overrides[std::move(key)] = std::move(value);
}

bool Settings::Has(std::string_view key) const {
  const auto found = impl_->Find(key);
  return found.value || found.text;
}

std::string Settings::GetString(std::string_view key, std::string_view def) const {
  const auto found = impl_->Find(key);
  if (found.text) return *found.text;
  if (!found.value) return std::string(def);
  // No conversion from other JSON types: a file value of 5 is logged and gives the default, while
  // an override of 5 is returned as text.
  if (found.value->is_string()) return found.value->get<std::string>();
  impl_->WrongType(key, "a string", found);
  return std::string(def);
}

float Settings::GetFloat(std::string_view key, float def) const {
  const auto found = impl_->Find(key);
  if (!found.text && !found.value) return def;
  double value = 0;
  bool ok = false;
  if (found.text) {
    ok = ParseDouble(*found.text, value);
  } else if (found.value->is_number()) {
    // JSON integers are accepted as floats too.
    value = found.value->get<double>();
    ok = true;
  }
  if (ok && FitsFloat(value)) return static_cast<float>(value);
  impl_->WrongType(key, "a float", found);
  return def;
}

int Settings::GetInt(std::string_view key, int def) const {
  const auto found = impl_->Find(key);
  if (!found.text && !found.value) return def;
  if (found.text) {
    int value = 0;
    // Stricter than for file values: the text 3.0 is refused because parsing stops at the dot.
    if (ParseInt(*found.text, value)) return value;
  } else if (found.value->is_number_unsigned()) {
    const auto value = found.value->get<std::uint64_t>();
    // Compared before the cast: 3000000000 is above 2147483647, so it falls through to the
    // complaint below instead of wrapping.
    if (value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return static_cast<int>(value);
  } else if (found.value->is_number_integer()) {
    const auto value = found.value->get<std::int64_t>();
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()) {
      return static_cast<int>(value);
    }
  } else if (found.value->is_number_float()) {
    // 3.0 is an int; 3.5 and 1e30 are not.
    const double value = found.value->get<double>();
    if (std::trunc(value) == value && value >= std::numeric_limits<int>::min() &&
        value <= std::numeric_limits<int>::max()) {
      return static_cast<int>(value);
    }
  }
  // Reached by values of another type and by numbers that are out of range or not whole.
  impl_->WrongType(key, "an int", found);
  return def;
}

bool Settings::GetBool(std::string_view key, bool def) const {
  const auto found = impl_->Find(key);
  if (!found.text && !found.value) return def;
  if (found.text) {
    // Only these four exact spellings count; True or yes gives the default. In a file, the numbers
    // 1 and 0 are refused and a JSON bool is needed.
    if (*found.text == "true" || *found.text == "1") return true;
    if (*found.text == "false" || *found.text == "0") return false;
  } else if (found.value->is_boolean()) {
    return found.value->get<bool>();
  }
  impl_->WrongType(key, "a bool", found);
  return def;
}

std::vector<std::string> Settings::GetStringList(std::string_view key, std::vector<std::string> def) const {
  const auto found = impl_->Find(key);
  if (!found.text && !found.value) return def;
  std::vector<std::string> list;
  if (found.text) {
    // The false turns exceptions off: unparsable text comes back as a discarded value and leads to
    // the default.
    const Json parsed = Json::parse(*found.text, nullptr, false);
    if (!parsed.is_discarded() && StringList(parsed, list)) return list;
  } else if (StringList(*found.value, list)) {
    return list;
  }
  impl_->WrongType(key, "a list of strings", found);
  return def;
}

std::vector<std::string> Settings::Keys() const {
  // The set merges both maps, so an overridden key appears once, and it gives the sorted order.
  std::set<std::string> keys;
  for (const auto& [key, value] : impl_->fileValues) keys.insert(key);
  for (const auto& [key, value] : impl_->overrides) keys.insert(key);
  return {keys.begin(), keys.end()};
}

}  // namespace eng
