#pragma once
// The shoelace formula: the signed area of a loop of points in a plane.
#include "platform/math/vec.hpp"

#include <cstddef>
#include <vector>

namespace Shoelace {
/// Half the sum of X(p) Y(q) - X(q) Y(p) over consecutive pairs (p, q), the first pair being
/// (last, first): positive for a loop that turns counter-clockwise with Y drawn up; 0 for an
/// empty list. `x` and `y` read a point's two plane coordinates; the products and the sum
/// are taken in `Real`, so callers choose float or double precision.
template <class Real, class Point, class X, class Y>
Real SignedArea(const std::vector<Point>& points, X x, Y y) {
  const std::size_t n = points.size();
  if (n == 0) return Real(0);
  Real sum = 0;
  for (std::size_t q = 0, p = n - 1; q < n; p = q++)
    sum += Real(x(points[p])) * y(points[q]) - Real(x(points[q])) * y(points[p]);
  return sum * Real(0.5);
}

/// A loop of 2D points read as (X, Y) = (x, y), in double precision.
inline double SignedArea(const std::vector<Vec2>& points) {
  return SignedArea<double>(points, [](const Vec2& p) { return p.x; }, [](const Vec2& p) { return p.y; });
}
}  // namespace Shoelace
