#pragma once
// Checked number conversions. A cast from a floating value to int is undefined behaviour when the
// value is NaN or outside the int range; every such conversion goes through ToInt instead.
#include <cmath>
#include <limits>

namespace eng {

enum class Rounding { TowardZero, Down, Up, Nearest };

// v rounded as asked, saturated to the range of Int (int unless given); NaN gives 0.
template <class Int = int>
Int ToInt(double v, Rounding rounding = Rounding::TowardZero) {
  static_assert(std::numeric_limits<Int>::is_integer);
  if (std::isnan(v)) return 0;
  switch (rounding) {
    case Rounding::TowardZero:
      v = std::trunc(v);
      break;
    case Rounding::Down:
      v = std::floor(v);
      break;
    case Rounding::Up:
      v = std::ceil(v);
      break;
    case Rounding::Nearest:
      v = std::round(v);
      break;
  }
  // Both ends as doubles: the low end is exact (a power of two or 0), the high end rounds up to the
  // next power of two at most, so a value at or above it saturates and one below it fits.
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<Int>::max());
  if (v <= kLow) return std::numeric_limits<Int>::min();
  if (v >= kHigh) return std::numeric_limits<Int>::max();
  return static_cast<Int>(v);
}

}  // namespace eng
