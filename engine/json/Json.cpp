/*
 * Turns JSON text into Json values and back, and copies single members out into plain C++ types.
 * Parse failures come back as an empty result with an optional one-line message. The typed readers
 * look the member up, check its type and range, and write the output last, so a failed read leaves
 * it untouched. Two SAX handlers scan text without building a tree, to learn what a parsed value
 * cannot tell: where parsing stopped and whether a name was repeated.
 */
#include "json/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <utility>

namespace eng {

namespace {

// Drops nlohmann's "[json.exception.parse_error.101] " prefix and keeps the text on one line.
std::string CleanMessage(const char* what) {
  std::string text = what;
  if (!text.empty() && text.front() == '[') {
    // Without a closing "] " the text is kept whole.
    std::size_t end = text.find("] ");
    if (end != std::string::npos) text.erase(0, end + 2);
  }
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Builds nothing and accepts every event; the readers below override what they look at.
class SkippingSax : public nlohmann::json_sax<Json> {
 public:
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  // Returning false ends the scan quietly; sax_parse then returns false.
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

// Only remembers where the parser gave up. Used for errors whose message carries no position (a
// number too large for a double).
class ErrorPositionSax : public SkippingSax {
 public:
  std::size_t position = 0;

  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception&) override {
    position = pos;
    return false;
  }
};

// Finds the first member name given twice in the top-level object.
class DuplicateMemberSax : public SkippingSax {
 public:
  std::optional<std::string> duplicate;

  // Arrays count towards the depth as well, so in [{"a":1,"a":2}] the object sits at depth 2 and
  // its names are ignored.
  bool start_object(std::size_t) override { return ++depth_, true; }
  bool key(string_t& name) override {
    if (depth_ != 1) return true;
    if (seen_.insert(name).second) return true;
    // Returning false stops the scan at the first repeat: {"a":1,"b":2,"b":3,"a":4} reports "b".
    duplicate = name;
    return false;
  }
  bool end_object() override { return --depth_, true; }
  bool start_array(std::size_t) override { return ++depth_, true; }
  bool end_array() override { return --depth_, true; }

 private:
  int depth_ = 0;
  // One set is enough, because only names at depth 1 are put in it.
  std::set<std::string> seen_;
};

std::string LineAndColumn(std::string_view text, std::size_t position) {
  position = std::min(position, text.size());
  std::size_t line = 1;
  std::size_t column = 0;
  for (std::size_t i = 0; i < position; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 0;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

void SetError(std::string* err, const char* key, const char* problem) {
  if (err) *err = std::string("member '") + key + "' " + problem;
}

// The member, or null with err set when obj is not an object or has no such member.
const Json* FindMember(const Json& obj, const char* key, std::string* err) {
  if (!obj.is_object()) {
    SetError(err, key, "cannot be read: the value is not an object");
    return nullptr;
  }
  auto it = obj.find(key);
  if (it == obj.end()) {
    SetError(err, key, "is missing");
    return nullptr;
  }
  // Points into obj, so it is good only while obj lives and is not changed.
  return &*it;
}

enum class IntResult { kOk, kNotInteger, kOutOfRange };

// Writes out only when it returns kOk; the readers rely on this to leave their output alone on
// failure.
IntResult IntFrom(const Json& v, int& out) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // Must come before the is_number_integer() test, which is also true for unsigned values: one
  // above the int64 maximum would turn negative when read as int64.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(kMax)) return IntResult::kOutOfRange;
    out = static_cast<int>(u);
    return IntResult::kOk;
  }
  if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i < kMin || i > kMax) return IntResult::kOutOfRange;
    out = static_cast<int>(i);
    return IntResult::kOk;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // Infinity equals its own trunc, so it needs the isfinite test. 3.0 passes, 3.5 is not an
    // integer, and 1e10 goes on to fail the range check.
    if (!std::isfinite(d) || d != std::trunc(d)) return IntResult::kNotInteger;
    // A double holds both int limits exactly, so the comparison is exact and the cast below cannot
    // overflow.
    if (d < kMin || d > kMax) return IntResult::kOutOfRange;
    out = static_cast<int>(d);
    return IntResult::kOk;
  }
  return IntResult::kNotInteger;
}

// A finite number as a double, or false with err set.
bool FiniteNumber(const Json& obj, const char* key, double& out, std::string* err) {
  const Json* v = FindMember(obj, key, err);
  if (!v) return false;
  if (!v->is_number()) {
    SetError(err, key, "is not a number");
    return false;
  }
  double d = v->get<double>();
  // A Json built in code can hold NaN or infinity even though JSON text cannot.
  if (!std::isfinite(d)) {
    SetError(err, key, "is not a finite number");
    return false;
  }
  out = d;
  return true;
}

}  // namespace

std::string DumpJson(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
  try {
    // Iterators rather than a pointer, since a string_view need not end in a NUL.
    return Json::parse(text.begin(), text.end());
  } catch (const Json::parse_error& e) {
    // parse_error derives from Json::exception, so this handler must come first. Its message
    // already holds the position.
    if (error) *error = CleanMessage(e.what());
  } catch (const Json::exception& e) {
    if (error) {
      ErrorPositionSax sax;
      // Parses the text a second time just to find the position, as with 1e999, which is too large
      // for a double. This happens only on failure and when the caller wants the message.
      Json::sax_parse(text.begin(), text.end(), &sax);
      *error = "parse error at " + LineAndColumn(text, sax.position) + ": " + CleanMessage(e.what());
    }
  } catch (const std::exception& e) {
    if (error) *error = CleanMessage(e.what());
  }
  return std::nullopt;
}

std::optional<std::string> DuplicateMember(std::string_view text) {
  DuplicateMemberSax sax;
  try {
    Json::sax_parse(text.begin(), text.end(), &sax);
  } catch (const std::exception&) {
    // Not JSON at all: there is no member to name.
  }
  // A repeat found before a later syntax error is still reported, because the scan stops at the
  // repeat.
  return sax.duplicate;
}

bool ReadInt(const Json& obj, const char* key, int& out, std::string* err) {
  const Json* v = FindMember(obj, key, err);
  if (!v) return false;
  switch (IntFrom(*v, out)) {
    case IntResult::kOk:
      return true;
    case IntResult::kNotInteger:
      SetError(err, key, "is not an integer");
      return false;
    case IntResult::kOutOfRange:
      SetError(err, key, "is out of the 32-bit integer range");
      return false;
  }
  // The switch returns for each IntResult; this satisfies the compiler.
  return false;
}

bool ReadDouble(const Json& obj, const char* key, double& out, std::string* err) {
  return FiniteNumber(obj, key, out, err);
}

bool ReadFloat(const Json& obj, const char* key, float& out, std::string* err) {
  double d = 0;
  // Read into a local double first, so out stays as it was if the range check below fails.
  if (!FiniteNumber(obj, key, d, err)) return false;
  // Converting a double beyond the float range is undefined; anything within it rounds.
  if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
    SetError(err, key, "is out of the float range");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}

bool ReadBool(const Json& obj, const char* key, bool& out, std::string* err) {
  const Json* v = FindMember(obj, key, err);
  if (!v) return false;
  if (!v->is_boolean()) {
    SetError(err, key, "is not a boolean");
    return false;
  }
  out = v->get<bool>();
  return true;
}

bool ReadString(const Json& obj, const char* key, std::string& out, std::string* err) {
  const Json* v = FindMember(obj, key, err);
  if (!v) return false;
  if (!v->is_string()) {
    SetError(err, key, "is not a string");
    return false;
  }
  out = v->get<std::string>();
  return true;
}

bool ReadIntArray(const Json& obj, const char* key, std::vector<int>& out, std::string* err) {
  const Json* v = FindMember(obj, key, err);
  if (!v) return false;
  if (!v->is_array()) {
    SetError(err, key, "is not an array");
    return false;
  }
  // Elements gather in a local vector, so a bad one late in the array leaves out unchanged. An
  // empty array succeeds and empties out.
  std::vector<int> values;
  values.reserve(v->size());
  for (std::size_t i = 0; i < v->size(); ++i) {
    int element = 0;
    IntResult result = IntFrom((*v)[i], element);
    if (result != IntResult::kOk) {
      // The index in the message counts from 0.
      if (err) {
        *err =
            "element " + std::to_string(i) + " of member '" + key + "' " +
            (result == IntResult::kNotInteger ? "is not an integer" : "is out of the 32-bit integer range");
      }
      return false;
    }
    values.push_back(element);
  }
  out = std::move(values);
  return true;
}

}  // namespace eng
