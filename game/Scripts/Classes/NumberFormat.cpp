#include "Classes/NumberFormat.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Suffix of 1000^group, group >= 1.
std::string Suffix(int group) {
  static constexpr const char* kNamed[] = {"K", "M", "B", "T"};
  if (group <= 4) return kNamed[group - 1];
  int index = group - 5;
  assert(index < 26 * 26 && "a double never reaches past zz");
  return {char('a' + index / 26), char('a' + index % 26)};
}

}  // namespace

const std::string& FormattedNumber::Of(double number) {
  if (!made_ || std::memcmp(&number, &number_, sizeof number) != 0) {
    text_ = FormatNumber(number);
    number_ = number;
    made_ = true;
  }
  return text_;
}

std::string FormatNumber(double number) {
  if (!std::isfinite(number)) return "-";
  // The exact integer digits of |number| rounded down: "%.0f" prints a double's exact value.
  char digits[320];
  int length = std::snprintf(digits, sizeof digits, "%.0f", std::floor(std::fabs(number)));
  assert(length > 0 && length < int(sizeof digits));
  std::string text;
  if (length <= 3) {
    text = digits;
  } else {
    // Three significant digits, half up. The dropped part is at least one whole digit, so the fraction
    // rounded away above can never cross the half.
    int kept[3] = {digits[0] - '0', digits[1] - '0', digits[2] - '0'};
    if (digits[3] >= '5') {
      int i = 2;
      while (i >= 0 && kept[i] == 9) kept[i--] = 0;
      if (i >= 0) {
        ++kept[i];
      } else {  // 999.5 of a unit: one more digit, "100"
        kept[0] = 1, kept[1] = 0, kept[2] = 0;
        ++length;
      }
    }
    int group = (length - 1) / 3;
    int whole = length - 3 * group;  // digits before the point: 1, 2 or 3
    for (int i = 0; i < 3; ++i) {
      if (i == whole) text += '.';
      text += char('0' + kept[i]);
    }
    text += Suffix(group);
  }
  if (number < 0 && text != "0") text.insert(text.begin(), '-');
  return text;
}

std::string FormatWhole(double number) {
  if (!std::isfinite(number)) return "-";
  const double rounded = std::round(number);  // halves away from zero, on the exact value
  if (rounded == 0.0) return "0";
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", rounded);
  return buf;
}
