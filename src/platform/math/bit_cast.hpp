#pragma once
// std::bit_cast where the standard library has it; the WebAssembly toolchain's does not yet.
#include <version>

#include <cstring>
#include <type_traits>
#ifdef __cpp_lib_bit_cast
#include <bit>
#endif

/// The object representation of `from` read as a `To` of the same size.
template <class To, class From>
To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "BitCast needs types of one size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>);
#ifdef __cpp_lib_bit_cast
  return std::bit_cast<To>(from);
#else
  To to;
  std::memcpy(&to, &from, sizeof(To));
  return to;
#endif
}
