/*
 * Pins down how JSON text is parsed and dumped and how typed members are read out of an object.
 * Most tests parse a small literal and pass the result to a reader, then compare the value or the
 * exact error text. Values that JSON text cannot express are built in memory instead. The readers
 * share one contract, checked here: true with the output written, or false with an optional
 * message and the output untouched.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "json/Json.h"

namespace {

using eng::Json;

// A parse failure is recorded as a test failure with the parser's message, but a default Json is
// returned so that the calling test carries on instead of dereferencing an empty optional.
Json Parsed(std::string_view text) {
  std::string error;
  std::optional<Json> json = eng::ParseJson(text, &error);
  EXPECT_TRUE(json.has_value()) << error;
  return json.value_or(Json());
}

TEST(JsonTest, FloatsAndDoublesRoundTripBitExact) {
  const std::vector<float> floats{0.3f, 1e-40f, FLT_MAX, -FLT_MAX, FLT_MIN, 0.f, -0.f, 600.f};
  const std::vector<double> doubles{150.00000596046448, 0.1, DBL_MAX, -DBL_MAX, 5e-324, -0.0, 1e300 * 1e-10};
  // The same values go through the compact form (-1) and the indented form (2), as neither may
  // lose bits.
  for (int indent : {-1, 2}) {
    Json out = Json::object();
    for (std::size_t i = 0; i < floats.size(); ++i) out["f" + std::to_string(i)] = floats[i];
    for (std::size_t i = 0; i < doubles.size(); ++i) out["d" + std::to_string(i)] = doubles[i];
    Json in = Parsed(eng::DumpJson(out, indent));
    for (std::size_t i = 0; i < floats.size(); ++i) {
      // The start value is not among those written, so a reader that returned true without storing
      // anything would be caught.
      float f = 1.f;
      std::string err;
      ASSERT_TRUE(eng::ReadFloat(in, ("f" + std::to_string(i)).c_str(), f, &err)) << err;
      // Bits are compared because == treats -0 and 0 as equal and would hide a lost sign.
      EXPECT_EQ(std::bit_cast<std::uint32_t>(f), std::bit_cast<std::uint32_t>(floats[i])) << floats[i];
    }
    for (std::size_t i = 0; i < doubles.size(); ++i) {
      double d = 1.;
      std::string err;
      ASSERT_TRUE(eng::ReadDouble(in, ("d" + std::to_string(i)).c_str(), d, &err)) << err;
      EXPECT_EQ(std::bit_cast<std::uint64_t>(d), std::bit_cast<std::uint64_t>(doubles[i])) << doubles[i];
    }
  }
}

TEST(JsonTest, MembersKeepTheirInsertionOrder) {
  Json out = Json::object();
  out["zeta"] = 1;
  out["alpha"] = true;
  out["mid"] = "x";
  // Sorted keys would put "alpha" first, so this order shows that insertion order survives.
  EXPECT_EQ(eng::DumpJson(out), R"({"zeta":1,"alpha":true,"mid":"x"})");
  EXPECT_EQ(eng::DumpJson(Parsed(R"({"b": 1, "a": [2, 3]})")), R"({"b":1,"a":[2,3]})");
  EXPECT_EQ(eng::DumpJson(Parsed(R"({"b":1,"a":2})"), 2), "{\n  \"b\": 1,\n  \"a\": 2\n}");
}

TEST(JsonTest, DumpNeverThrowsOnInvalidUtf8) {
  Json out = Json::object();
  // The byte 0xff cannot occur in valid UTF-8. The dump puts U+FFFD in its place, which is the
  // three bytes EF BF BD.
  out["s"] = std::string("ok\xff");
  EXPECT_EQ(eng::DumpJson(out), "{\"s\":\"ok\xEF\xBF\xBD\"}");
}

TEST(JsonTest, ParseErrorsAreOneLineWithThePosition) {
  struct Case {
    std::string_view text;
    const char* expected;  // part of the message
  };
  const std::vector<Case> cases{
      {"", "line 1, column 1: syntax error while parsing value - unexpected end of input"},
      {"{\"a\": 1,\n \"b\": }", "line 2, column 7"},
      {"[1, 2", "unexpected end of input"},
      {"{} trailing", "expected end of input"},
      {"{\"gold\": 1e400}", "line 1, column 14: number overflow parsing '1e400'"},
      {"{\"a\":\n[1,\n-1e999]}", "line 3, column"},
      {"\"bad \xff utf-8\"", "invalid string"},
      {"{'single': 1}", "line 1, column 2"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(eng::ParseJson(c.text, &error).has_value()) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
    // The message must stay on one line even when the input itself spans several.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    // A caller that does not want the message may pass null, and the parse still fails cleanly by
    // returning an empty optional.
    EXPECT_FALSE(eng::ParseJson(c.text, nullptr).has_value());
  }
}

// "ok" when the reader succeeds, else its error text.
template <typename T, typename Reader>
std::string Read(Reader reader, const Json& obj, const char* key, T* value = nullptr) {
  T out{};
  std::string err;
  if (!reader(obj, key, out, &err)) return err;
  // The caller's value is written only after a successful read, so a failing call leaves it alone.
  if (value) *value = out;
  return "ok";
}

// The key is fixed to "level", so a text without that member yields the missing-member message.
std::string IntResult(std::string_view text) {
  return Read<int>(eng::ReadInt, Parsed(text), "level");
}
// Takes a Json rather than text so that infinities and NaN, which no text can supply, can be
// tested too.
std::string DoubleResult(const Json& obj) {
  return Read<double>(eng::ReadDouble, obj, "gold");
}
std::string FloatResult(const Json& obj) {
  return Read<float>(eng::ReadFloat, obj, "timer");
}

TEST(JsonTest, ReadIntAcceptsOnlyWholeNumbersInThe32BitRange) {
  int value = 0;
  EXPECT_EQ(Read<int>(eng::ReadInt, Parsed(R"({"level": -2147483648})"), "level", &value), "ok");
  EXPECT_EQ(value, INT32_MIN);
  EXPECT_EQ(Read<int>(eng::ReadInt, Parsed(R"({"level": 2147483647})"), "level", &value), "ok");
  EXPECT_EQ(value, INT32_MAX);
  // A number written with a fraction part is accepted as long as its value is whole.
  EXPECT_EQ(Read<int>(eng::ReadInt, Parsed(R"({"level": 12.0})"), "level", &value), "ok");
  EXPECT_EQ(value, 12);

  EXPECT_EQ(IntResult(R"({"gold": 1})"), "member 'level' is missing");
  for (const char* text : {R"({"level": 1.5})", R"({"level": "3"})", R"({"level": true})",
                           R"({"level": null})", R"({"level": [1]})"}) {
    EXPECT_EQ(IntResult(text), "member 'level' is not an integer") << text;
  }
  // The first two lie one past each end of the range. 1e10 is whole, so it is reported as out of
  // range rather than as not an integer. The last is 2^64 - 1, which would turn into -1 if it were
  // simply cast to a signed type.
  for (const char* text : {R"({"level": 2147483648})", R"({"level": -2147483649})", R"({"level": 1e10})",
                           R"({"level": 18446744073709551615})"}) {
    EXPECT_EQ(IntResult(text), "member 'level' is out of the 32-bit integer range") << text;
  }
  EXPECT_EQ(IntResult("[1, 2]"), "member 'level' cannot be read: the value is not an object");
}

TEST(JsonTest, ReadDoubleAndReadFloatAcceptFiniteNumbersOnly) {
  double d = 0;
  EXPECT_EQ(Read<double>(eng::ReadDouble, Parsed(R"({"gold": 42})"), "gold", &d), "ok");
  EXPECT_EQ(d, 42.0);
  // 2^64 - 1 has no exact double, yet it is accepted: rounding is allowed here, and only the
  // success is checked.
  EXPECT_EQ(DoubleResult(Parsed(R"({"gold": 18446744073709551615})")), "ok");
  EXPECT_EQ(DoubleResult(Parsed(R"({"other": 1})")), "member 'gold' is missing");
  for (const char* text : {R"({"gold": null})", R"({"gold": "1.5"})", R"({"gold": false})"}) {
    EXPECT_EQ(DoubleResult(Parsed(text)), "member 'gold' is not a number") << text;
  }
  // Built in memory: text cannot hold them.
  for (double bad : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(DoubleResult(Json{{"gold", bad}}), "member 'gold' is not a finite number");
    EXPECT_EQ(FloatResult(Json{{"timer", bad}}), "member 'timer' is not a finite number");
  }

  float f = 0;
  EXPECT_EQ(Read<float>(eng::ReadFloat, Parsed(R"({"timer": 600})"), "timer", &f), "ok");
  EXPECT_EQ(f, 600.f);
  EXPECT_EQ(FloatResult(Parsed(R"({"timer": 1e-50})")), "ok");  // underflows to zero
  EXPECT_EQ(FloatResult(Parsed(R"({"timer": null})")), "member 'timer' is not a number");
  // The first value lies just above FLT_MAX, about 3.4028235e38, and rounds to infinity as a
  // float. All three are finite doubles, so the message speaks of the float range and not of a
  // non-finite number.
  for (const char* text : {R"({"timer": 3.4028236e38})", R"({"timer": -1e39})", R"({"timer": 1e300})"}) {
    EXPECT_EQ(FloatResult(Parsed(text)), "member 'timer' is out of the float range") << text;
  }
}

TEST(JsonTest, ReadBoolStringAndIntArray) {
  // One object serves all the reads below. The number under "one" doubles as the wrong type for
  // the boolean, string and array readers.
  const Json obj = Parsed(R"({"soundOn": true, "lastLogin": "2024-06-11 10:00:00", "one": 1,
                              "field": [0, 5, -1], "empty": [], "mixed": [1, 2.5], "huge": [1, 3000000000]})");
  bool b = false;
  EXPECT_EQ(Read<bool>(eng::ReadBool, obj, "soundOn", &b), "ok");
  EXPECT_TRUE(b);
  EXPECT_EQ(Read<bool>(eng::ReadBool, obj, "one"), "member 'one' is not a boolean");
  EXPECT_EQ(Read<bool>(eng::ReadBool, obj, "nope"), "member 'nope' is missing");

  std::string s;
  EXPECT_EQ(Read<std::string>(eng::ReadString, obj, "lastLogin", &s), "ok");
  EXPECT_EQ(s, "2024-06-11 10:00:00");
  EXPECT_EQ(Read<std::string>(eng::ReadString, obj, "one"), "member 'one' is not a string");

  std::vector<int> v;
  EXPECT_EQ(Read<std::vector<int>>(eng::ReadIntArray, obj, "field", &v), "ok");
  EXPECT_EQ(v, (std::vector<int>{0, 5, -1}));
  EXPECT_EQ(Read<std::vector<int>>(eng::ReadIntArray, obj, "empty", &v), "ok");
  // The vector still held three elements from the read before, so an empty array must replace the
  // old content rather than append to it.
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(Read<std::vector<int>>(eng::ReadIntArray, obj, "one"), "member 'one' is not an array");
  // The index in the message counts from zero: 2.5 is the second element, hence element 1.
  EXPECT_EQ(Read<std::vector<int>>(eng::ReadIntArray, obj, "mixed"),
            "element 1 of member 'mixed' is not an integer");
  EXPECT_EQ(Read<std::vector<int>>(eng::ReadIntArray, obj, "huge"),
            "element 1 of member 'huge' is out of the 32-bit integer range");
}

TEST(JsonTest, AFailedReadLeavesTheOutputAsItWas) {
  const Json obj = Parsed(R"({"n": 1.5, "list": [1, "x"]})");
  int n = 7;
  EXPECT_FALSE(eng::ReadInt(obj, "n", n, nullptr));
  EXPECT_EQ(n, 7);
  // The list in the object fails at its second element, after a good first one. The vector must
  // keep both nines, so a reader may not fill the output as it goes.
  std::vector<int> list{9, 9};
  EXPECT_FALSE(eng::ReadIntArray(obj, "list", list, nullptr));
  EXPECT_EQ(list, (std::vector<int>{9, 9}));
  float f = 2.f;
  EXPECT_FALSE(eng::ReadFloat(obj, "missing", f, nullptr));
  EXPECT_EQ(f, 2.f);
}

}  // namespace
