#pragma once
// Exact numbers to doubles one way, whatever the arithmetic library (GMP natively, Boost in the
// WebAssembly build) and the rounding mode: to nearest, ties to even. Include it after the
// CGAL header that makes `Exact` a number CGAL knows.
#include "platform/math/bit_cast.hpp"

#include <CGAL/number_utils.h>

#include <cmath>
#include <cstdint>
#include <limits>

/// The double nearest to `v`; of two as near, the one with an even last bit. `Exact` is an
/// exact number type (a rational) that takes any double exactly.
template <class Exact>
double NearestDouble(const Exact& v) {
  // The library's own conversion is near (GMP's truncates, Boost's rounds): the two doubles
  // around v are found from it by exact comparisons.
  const double d = CGAL::to_double(v);
  if (!std::isfinite(d) || Exact(d) == v) return d + 0.0;  // an exact zero is +0
  const double inf = std::numeric_limits<double>::infinity();
  double lo = d, hi = d;
  if (Exact(d) < v) {
    hi = std::nextafter(d, inf);
    while (std::isfinite(hi) && Exact(hi) < v) lo = hi, hi = std::nextafter(hi, inf);
  } else {
    lo = std::nextafter(d, -inf);
    while (std::isfinite(lo) && Exact(lo) > v) hi = lo, lo = std::nextafter(lo, -inf);
  }
  if (!std::isfinite(lo)) return hi;
  if (!std::isfinite(hi)) return lo;
  const Exact mid = (Exact(lo) + Exact(hi)) / Exact(2);
  if (v < mid) return lo;
  if (mid < v) return hi;
  return (BitCast<std::uint64_t>(lo) & 1u) == 0 ? lo : hi;
}

