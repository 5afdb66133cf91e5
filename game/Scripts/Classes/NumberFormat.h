#pragma once

#include <string>

// Gold, prices and rewards as idle-game players read them:
// - below 1,000 the whole number, rounded down ("999.7" shows "999"): a player never sees more than they
// have;
// - from 1,000 three significant digits, rounded half up, with a suffix per factor of 1,000: K, M, B, T,
//   then aa, ab, ..., az, ba, ... ("1.00K", "12.3K", "123K", "1.00M"). Rounding carries into the next
//   suffix, so 999,500 is "1.00M", never "1000K". The largest double, 1.80e308, is "180dt", so the
//   two-letter suffixes never run out;
// - a negative number keeps its sign ("-1.50K"); one whose magnitude shows as "0" (-0, -0.5) is "0";
// - NaN and infinity show "-".
// Rounding works on the exact decimal value of the double, so no boundary is missed by binary noise.
std::string FormatNumber(double number);

// A whole number with no decimals, halves rounded away from zero ("82.5" shows "83", "-2.5" "-3");
// one that rounds to 0 shows "0", never "-0"; NaN and infinity show "-".
std::string FormatWhole(double number);

// A label's number and its text, formatted again only when the number changes (compared bit for
// bit), so a label showing the same gold frame after frame formats it once.
class FormattedNumber {
 public:
  const std::string& Of(double number);

 private:
  double number_ = 0;
  bool made_ = false;
  std::string text_;
};

// Assigns `text` to `label` unless it already holds it; true when it changed.
inline bool SetText(std::string& label, const std::string& text) {
  if (label == text) return false;
  label = text;
  return true;
}
