/*
 * Checks the conversion of doubles to integers by running each value through four rounding modes
 * side by side. Results outside the target type stop at its nearest limit, and not-a-number
 * becomes 0.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "app/Numbers.h"

namespace {

using eng::Rounding;
using eng::ToInt;

TEST(ToInt, RoundsAsAskedAndSaturatesWhatAnIntCannotHold) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    double v;
    int towardZero, down, up, nearest;
  };
  // Nearest takes halves away from zero: 2.5 gives 3 and -2.5 gives -3. The rows around 2147483647
  // show that the limit applies to the rounded result.
  const Case cases[] = {
      {2.5, 2, 2, 3, 3},
      {-2.5, -2, -3, -2, -3},
      {0.0, 0, 0, 0, 0},
      {3e38, INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // a float timer at its largest
      {-1e308, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {kInf, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-kInf, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {std::nan(""), 0, 0, 0, 0},
      {2147483646.5, 2147483646, 2147483646, INT_MAX, INT_MAX},
      {2147483647.5, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-2147483648.5, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToInt(c.v), c.towardZero) << c.v;
    EXPECT_EQ(ToInt(c.v, Rounding::Down), c.down) << c.v;
    EXPECT_EQ(ToInt(c.v, Rounding::Up), c.up) << c.v;
    EXPECT_EQ(ToInt(c.v, Rounding::Nearest), c.nearest) << c.v;
  }
}

TEST(ToInt, SaturatesToTheAskedType) {
  EXPECT_EQ(ToInt<long>(3e38), LONG_MAX);  // hit points of a float at its largest
  EXPECT_EQ(ToInt<long>(-3e38), LONG_MIN);
  // Doubles just below 2^63 are 1024 apart, so this is 2^63 - 1024 and must come through exactly,
  // not saturated.
  EXPECT_EQ(ToInt<long>(9.2233720368547748e18), 9223372036854774784L);  // the last double below 2^63
  EXPECT_EQ(ToInt<long>(5e9), 5000000000L);
}

}  // namespace
