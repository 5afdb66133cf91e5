#pragma once
// Quoting outside input in one-line messages: a short, printable excerpt, never the whole token.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// At most `max` characters of text: printable ASCII as it is, every other byte as \xNN, and "..."
// when the text was cut.
inline std::string Excerpt(std::string_view text, std::size_t max = 40) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t width = (c >= 0x20 && c < 0x7f) ? 1 : 4;
    if (out.size() + width > max) return out + "...";
    if (width == 1) {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xf];
    }
  }
  return out;
}

// The bound for a value echoed in a log or error line that may be long by nature (a path, a stored
// text): every echoed value goes through Excerpt, with this bound or the short default.
inline constexpr std::size_t kEchoMax = 160;

// A value from outside (a path, an imported or stored text, a key) as a log or error line may show
// it: control characters and other bytes outside printable ASCII escaped, at most kEchoMax long.
inline std::string Echo(std::string_view text) {
  return Excerpt(text, kEchoMax);
}

}  // namespace eng
