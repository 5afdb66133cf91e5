#pragma once
// Number <-> text for floating point, as std::from_chars / std::to_chars do, also where the standard
// library lacks them (the browser build's libc++ 13 has them for integers only).
#include <charconv>

namespace eng {

// std::from_chars for a double in the general format: no leading spaces or '+', "inf" and "nan"
// accepted, out-of-range values reported as std::errc::result_out_of_range with `value` untouched.
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The shortest text that reads back as the same float ("0.3", "1e+20"); no terminating NUL.
std::to_chars_result ToChars(char* first, char* last, float value);

namespace detail {
// The versions built on the C library, used where the standard library has none; always built so the
// host's tests can hold them to std::from_chars.
std::from_chars_result FromCharsPortable(const char* first, const char* last, double& value);
std::to_chars_result ToCharsPortable(char* first, char* last, float value);
}  // namespace detail

}  // namespace eng
