/*
 * Expands a 64-bit seed into four words of state, steps that state once per raw draw and maps the
 * draws to ranges. Both range functions share it, so one extra draw changes the values that
 * follow.
 */
#include "app/Random.h"

namespace eng {

namespace {
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
uint32_t Rotl(uint32_t x, int k) {
  return (x << k) | (x >> (32 - k));
}
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<uint32_t>(a);
  s_[1] = static_cast<uint32_t>(a >> 32);
  s_[2] = static_cast<uint32_t>(b);
  s_[3] = static_cast<uint32_t>(b >> 32);
  // From an all-zero state the shifts and XORs below would give zero for ever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::NextU32() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
  // Lemire's multiply-shift with rejection: unbiased.
  uint64_t m = static_cast<uint64_t>(NextU32()) * span;
  uint32_t low = static_cast<uint32_t>(m);
  if (low < span) {
    // Redraws the few low values that would favour some results: for span 6 the threshold is 2^32
    // mod 6 = 4. Testing low < span first spares most draws of a small span this division.
    const uint32_t threshold = static_cast<uint32_t>((0x100000000ull - span) % span);
    while (low < threshold) {
      m = static_cast<uint64_t>(NextU32()) * span;
      low = static_cast<uint32_t>(m);
    }
  }
  // The high half lies in 0..span-1 and may exceed an int, hence the 64-bit sum.
  return static_cast<int>(min + static_cast<int64_t>(m >> 32));
}

float Random::Range(float min, float max) {
  // 24 random bits over [0, 2^24] inclusive so both ends can come out.
  const uint32_t bits = NextU32() % ((1u << 24) + 1);
  const float t = static_cast<float>(bits) / static_cast<float>(1u << 24);
  return min + (max - min) * t;
}

}  // namespace eng
