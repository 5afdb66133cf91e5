#pragma once
// One seeded source of random numbers. The generator (xoshiro128**) and the range mappings are our
// own, so a seed gives the same sequence on every platform and standard library.
#include <cstdint>

namespace eng {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  // Integer in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // Float in [min, max], both ends included.
  float Range(float min, float max);
  // Float in [0, 1].
  float Value() { return Range(0.f, 1.f); }

 private:
  uint32_t s_[4];
};

}  // namespace eng
