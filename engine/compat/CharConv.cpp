/*
 * Converts between floating-point numbers and text, with the standard library's own functions
 * where __cpp_lib_to_chars is defined and through strtod and snprintf elsewhere.
 */
#include "compat/CharConv.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace eng {

namespace detail {

std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value) {
  // strtod takes what from_chars refuses: leading spaces, '+', and hex after "0x".
  const char* p = first;
  // p ends just past an optional '-', so the checks below look at the first character after the
  // sign.
  if (p != last && *p == '-') ++p;
  if (p == last || *p == '+' || *p == ' ' || (*p >= '\t' && *p <= '\r'))
    return {first, std::errc::invalid_argument};
  std::string text(first, last);  // strtod needs a terminated string
  const size_t sign = static_cast<size_t>(p - first);
  // For "-0x1F" sign is 1 and the copy is cut to "-0", so the result is -0 with two characters
  // consumed.
  if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
    text.resize(sign + 1);  // from_chars reads the "0" and stops at the x
  errno = 0;
  char* end = nullptr;
  const double parsed = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  // The copy begins at first, so an offset in it is the same offset in the caller's range.
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = parsed;
  return {stop, std::errc()};
}

std::to_chars_result ToCharsPortable(char* first, char* last, float value) {
  char text[64];
  int n = 0;
  // Precision grows until the text reads back equal: 0.3f stops at 1 digit, and 9 are enough for
  // any float. NaN never compares equal, so it needs its own way out.
  for (int precision = 1; precision <= 9; ++precision) {
    n = std::snprintf(text, sizeof text, "%.*g", precision, static_cast<double>(value));
    if (std::strtof(text, nullptr) == value || value != value) break;
  }
  if (n < 0 || n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace detail

#if defined(__cpp_lib_to_chars)
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
  return std::to_chars(first, last, value);
}
#else
std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return detail::FromCharsPortable(first, last, value);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
  return detail::ToCharsPortable(first, last, value);
}
#endif

}  // namespace eng
