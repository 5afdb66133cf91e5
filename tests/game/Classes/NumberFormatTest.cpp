/*
 * Pins down how numbers turn into text: FormatNumber shortens them to three digits with a suffix,
 * and FormatWhole writes every digit of the rounded value. Each table pairs an input with the
 * exact text expected.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Classes/NumberFormat.h"

namespace {

TEST(NumberFormat, Boundaries) {
  struct Case {
    double number;
    const char* shown;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Letter suffixes go up by one for every three powers of ten from aa at 1e15: 1e90 is 25 steps
  // on and gives az, and 1e93 gives ba.
  const Case cases[] = {
      // Below 1,000: the whole number, rounded down.
      {0, "0"},
      {-0.0, "0"},
      {0.99, "0"},
      {5, "5"},
      {999, "999"},
      {999.7, "999"},
      {1e-300, "0"},
      // Three significant digits, half up on the exact decimal value.
      {1000, "1.00K"},
      {1004.99, "1.00K"},
      {1005, "1.01K"},
      {1234, "1.23K"},
      {9994, "9.99K"},
      {9995, "10.0K"},
      {12345, "12.3K"},
      {99949, "99.9K"},
      {99950, "100K"},
      {123456, "123K"},
      // Rounding carries into the next suffix: never "1000K".
      {999499, "999K"},
      {999499.99, "999K"},
      {999500, "1.00M"},
      {1e6, "1.00M"},
      {999.5e6, "1.00B"},
      {1e9, "1.00B"},
      {1e12, "1.00T"},
      {999.4e12, "999T"},
      {1e15, "1.00aa"},
      {1e18, "1.00ab"},
      {2.5e22, "25.0ac"},
      {1e90, "1.00az"},
      {1e93, "1.00ba"},
      {std::numeric_limits<double>::max(), "180dt"},
      // Sign, and what is no number.
      {-1500, "-1.50K"},
      {-999.7, "-999"},
      {-0.5, "0"},
      {-999500, "-1.00M"},
      {std::nan(""), "-"},
      {inf, "-"},
      {-inf, "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.number), c.shown) << "for " << c.number;
}

// 0.49999999999999994 is the last double below one half. Adding 0.5 to it gives exactly 1, so
// rounding by adding a half and cutting off would show "1" instead of "0".
TEST(NumberFormat, WholeRoundsHalvesAwayFromZero) {
  struct Case {
    double number;
    const char* shown;
  } cases[] = {{82.5, "83"},
               {83.5, "84"},
               {0.5, "1"},
               {-2.5, "-3"},
               {0.49999999999999994, "0"},
               {-0.4, "0"},
               {-0.0, "0"},
               {1e15 + 0.5, "1000000000000001"},
               {std::nan(""), "-"}};
  for (const Case& c : cases) EXPECT_EQ(FormatWhole(c.number), c.shown) << "for " << c.number;
}

}  // namespace
