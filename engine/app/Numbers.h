#pragma once
// Checked number conversions. A cast from a floating value to int is undefined behaviour when the
// value is NaN or outside the int range; every such conversion goes through ToInt instead.
#include <cmath>
#include <limits>

namespace eng {

enum class Rounding { TowardZero, Down, Up, Nearest };

// v rounded as asked, saturated to the int range; NaN gives 0.
inline int ToInt(double v, Rounding rounding = Rounding::TowardZero) {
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
  constexpr double kLow = static_cast<double>(std::numeric_limits<int>::min());
  constexpr double kHigh = static_cast<double>(std::numeric_limits<int>::max());
  if (v <= kLow) return std::numeric_limits<int>::min();
  if (v >= kHigh) return std::numeric_limits<int>::max();
  return static_cast<int>(v);
}

}  // namespace eng
