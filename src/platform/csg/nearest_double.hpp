#pragma once
// Exact numbers to doubles one way, whatever the arithmetic library (GMP natively, Boost in the
// WebAssembly build) and the rounding mode: to nearest, ties to even.
#include "platform/math/bit_cast.hpp"

#include <cmath>
#include <cstdint>
#include <limits>

/// The double nearest to `v`; of two as near, the one with an even last bit. `lo` and `hi`
/// bound `v` (an interval CGAL keeps with it will do); the tighter, the fewer exact
/// comparisons. `Exact` is an exact number type (a rational) that takes any double exactly.
/// The library's own conversion is not used: without GMP, CGAL divides numerator by
/// denominator as doubles (rounding twice, and NaN once both are beyond range).
template <class Exact>
double NearestDouble(const Exact& v, double lo, double hi) {
  const Exact zero(0);
  if (v == zero) return 0.0;
  if (v < zero) return -NearestDouble(Exact(-v), -hi, -lo);
  const double max = std::numeric_limits<double>::max();
  lo = lo > 0 ? lo : 0.0;
  hi = hi < max ? hi : max;  // also when hi is NaN
  if (!(Exact(lo) <= v)) lo = 0.0;
  // CGAL's rationals without GMP cannot take doubles below about 2^-970: the search keeps
  // above that unless v is below it itself.
  const double tiny = 0x1p-960;
  if (lo < tiny && Exact(tiny) <= v) lo = tiny;
  if (Exact(hi) < v) hi = max;
  if (Exact(hi) < v) return std::numeric_limits<double>::infinity();
  if (Exact(hi) == v) return hi;
  // Positive doubles are ordered as their bits: halve [low, high) down to neighbours, the
  // low one at most v, the high one above it.
  std::uint64_t low = BitCast<std::uint64_t>(lo), high = BitCast<std::uint64_t>(hi);
  while (high - low > 1) {
    const std::uint64_t m = low + (high - low) / 2;
    if (Exact(BitCast<double>(m)) <= v) {
      low = m;
    } else {
      high = m;
    }
  }
  const double a = BitCast<double>(low), b = BitCast<double>(high);
  if (Exact(a) == v) return a;
  const Exact mid = (Exact(a) + Exact(b)) / Exact(2);
  if (v < mid) return a;
  if (mid < v) return b;
  return (low & 1u) == 0 ? a : b;
}
