#pragma once
// eng::BitCast: std::bit_cast where the standard library has it; a copy of the bytes where it does not
// (the browser build's libc++ 13).
#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace eng {

template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                std::is_trivially_copyable_v<From>);
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof to);
  return to;
#endif
}

// Bit-for-bit equality of float vectors (so -0 differs from 0 and a NaN equals itself): whether a
// value kept from an earlier call still stands.
template <class V>
[[gnu::always_inline]] inline bool SameBits(const V& a, const V& b) {
  uint32_t diff = 0;  // no early exit: a few straight-line loads and compares
  for (int i = 0; i < V::length(); ++i) diff |= BitCast<uint32_t>(a[i]) ^ BitCast<uint32_t>(b[i]);
  return diff == 0;
}

}  // namespace eng
