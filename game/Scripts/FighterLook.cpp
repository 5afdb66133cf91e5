/*
 * Reads pairs of hex digits into colour channels from 0 to 1, with one grey for malformed text.
 */
#include "FighterLook.h"

namespace game {

glm::vec4 ParseColour(const std::string& hex) {
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  if (hex.size() != 7 || hex[0] != '#') return {0.5f, 0.5f, 0.5f, 1.f};
  float rgb[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = digit(hex[1 + 2 * i]), lo = digit(hex[2 + 2 * i]);
    if (hi < 0 || lo < 0) return {0.5f, 0.5f, 0.5f, 1.f};
    // "#FF8000" reads as 255, 128 and 0, giving 1, about 0.502 and 0.
    rgb[i] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return {rgb[0], rgb[1], rgb[2], 1.f};
}

}  // namespace game
