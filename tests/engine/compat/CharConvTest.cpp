/*
 * Holds two portable number conversions to the behaviour of the standard library, which serves as
 * the reference at run time. Parsing is compared on error code, stopping point and value over
 * well-formed, malformed and out-of-range text. Formatting is judged by reading the text back,
 * because the notation may differ as long as the digits agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "compat/CharConv.h"

namespace eng {
namespace {

// The C-library versions stand in for the standard ones in the browser: they must read the same
// prefix, report the same errors and give the same values as std::from_chars here.
TEST(CharConvTest, PortableFromCharsMatchesTheStandardLibrary) {
  const char* cases[] = {"0",       "-1.5",
                         "12abc",   "1e10",
                         "1e400",   "-1e400",
                         "1e-400",  "inf",
                         "-nan",    "0x1A",
                         "-0x10",   "+1",
                         " 1",      "\t2",
                         "",        "-",
                         ".5",      "5.",
                         "e5",      "1e",
                         "1e+",     "3.14159265358979323846",
                         "-0",      "nan(1)",
                         "infinity"};
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const char* last = text + std::strlen(text);
    // Both outputs start at the same value, so an input that fails without writing, such as "-",
    // still compares equal at 42.
    double expected = 42.0;
    double actual = 42.0;
    const auto want = std::from_chars(text, last, expected);
    const auto got = detail::FromCharsPortable(text, last, actual);
    EXPECT_EQ(got.ec, want.ec);
    // Offsets show how much was consumed: "12abc" stops at 2, and "1e+" at 1 because the exponent
    // has no digits.
    EXPECT_EQ(got.ptr - text, want.ptr - text);
    // NaN compares unequal even to itself, so it needs its own check.
    if (std::isnan(expected))
      EXPECT_TRUE(std::isnan(actual));
    else
      EXPECT_EQ(actual, expected);
  }
}

TEST(CharConvTest, PortableToCharsIsShortestAndReadsBack) {
  const float cases[] = {0.3f,
                         1.f / 3.f,
                         1.2300000079e+20f,
                         100000.f,
                         -2.5f,
                         0.f,
                         1e-30f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min()};
  for (float value : cases) {
    SCOPED_TRACE(value);
    char mine[64];
    char theirs[64];
    const auto got = detail::ToCharsPortable(mine, mine + sizeof mine, value);
    const auto want = std::to_chars(theirs, theirs + sizeof theirs, value);
    ASSERT_EQ(got.ec, std::errc());
    // The result is cut at the returned end pointer, so no terminator is needed in the buffer.
    const std::string text(mine, got.ptr);
    EXPECT_EQ(std::strtof(text.c_str(), nullptr), value);
    // The same significant digits as the shortest form, whatever the notation.
    EXPECT_EQ(std::strtod(text.c_str(), nullptr),
              std::strtod(std::string(theirs, want.ptr).c_str(), nullptr));
  }
  // Even ".125" takes four characters, so two bytes must be reported as too small.
  char small[2];
  EXPECT_EQ(detail::ToCharsPortable(small, small + sizeof small, 0.125f).ec, std::errc::value_too_large);
}

}  // namespace
}  // namespace eng
