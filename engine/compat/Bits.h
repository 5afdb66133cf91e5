#pragma once
// eng::BitCast: std::bit_cast where the standard library has it; a copy of the bytes where it does not
// (the browser build's libc++ 13).
#include <bit>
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

}  // namespace eng
