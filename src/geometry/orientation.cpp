/*
 * Decides which way a loop runs by walking its corners until one bends clearly, then reverses the
 * whole list if that bend opposes the asked direction. Both versions measure the bend with Turn,
 * judge it with Against and change the caller's list in place; one reorders the points, the other
 * only the indices to them.
 */
#include "geometry/orientation.hpp"

#include "platform/log/debug.hpp"
#include "platform/math/rotation.hpp"

#include <algorithm>
#include <cmath>

namespace {
// Positive when the loop bends clockwise at b, seen from above.
float Turn(const Vec3& a, const Vec3& b, const Vec3& c) { return Vectors::SignedAngle(b - a, c - b, Vectors::up); }

// Whether a decisive turn of `theta` says the loop runs against the asked way.
bool Against(float theta, bool clockwise) { return clockwise ? theta < 0 : theta > 0; }

// The strict comparison keeps the first of several equal minima.
std::size_t SmallestAlong(const std::vector<Vec3>& v, bool byX) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < v.size(); ++i)
    if ((byX ? v[i].x < v[best].x : v[i].z < v[best].z)) best = i;
  return best;
}
}  // namespace

namespace Utils {
std::vector<Vec3>& MakeClockWise(std::vector<Vec3>& vertices, bool clockwise, Vec3 axis) {
  const std::size_t n = vertices.size();
  if (n == 0) return vertices;
  if (Vectors::SqrMagnitude(axis) < Vectors::kSamePointSqr) axis = Vectors::up;
  std::size_t s = 0;
  if (axis.y > 0.1f)
    s = SmallestAlong(vertices, true);
  else if (axis.x > 0.1f)
    s = SmallestAlong(vertices, false);
  else if (axis.z > 0.1f)
    s = SmallestAlong(vertices, true);

  // The modulo wraps the later corners, so the walk measures whole turns up to the end of the
  // list: with 4 points, i = 3 uses points 3, 0 and 1.
  for (std::size_t i = s; i < n; ++i) {
    float theta = Turn(vertices[i], vertices[(i + 1) % n], vertices[(i + 2) % n]);
    if (std::abs(theta) < 0.1f) continue;
    if (Against(theta, clockwise)) std::reverse(vertices.begin(), vertices.end());
    break;
  }
  return vertices;
}

std::vector<int>& MakeClockWise(const std::vector<Vec3>& vertices, std::vector<int>& indices, bool clockwise) {
  const std::size_t n = indices.size();
  // Every index is checked before the walk, since the lookup below reads vertices unchecked.
  for (int i : indices)
    if (i < 0 || static_cast<std::size_t>(i) >= vertices.size()) {
      Debug::Log("MakeClockWise: index {0} names no vertex of {1}; order left as it is", i, vertices.size());
      return indices;
    }
  auto at = [&](std::size_t k) { return vertices[static_cast<std::size_t>(indices[k % n])]; };
  for (std::size_t i = 0; i < n; ++i) {
    float theta = Turn(at(i), at(i + 1), at(i + 2));
    if (std::abs(theta) < 0.001f) continue;
    if (Against(theta, clockwise)) std::reverse(indices.begin(), indices.end());
    break;
  }
  return indices;
}
}  // namespace Utils
