/*
 * Cuts a concave loop into convex pieces by recursion. IsConcave lists the reflex corners, HasPath
 * tests a diagonal from one of them, and SplitVertices copies the two sides, which are then
 * decomposed in turn. Loops are expected counter-clockwise seen from above, since the sign of the
 * turn decides what counts as reflex.
 */
#include "geometry/convex_decomposition.hpp"

#include "geometry/point_in_polygon.hpp"
#include "geometry/segments.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/rotation.hpp"

namespace {
// The % operator keeps the sign of i, hence the second round: -1 with n = 5 gives -1, then 4. n
// must not be 0.
int Wrap(int i, int n) { return ((i % n) + n) % n; }
}  // namespace

namespace Utils {
bool IsConcave(const std::vector<Vec3>& vertices, std::vector<int>& concaveIndices) {
  concaveIndices.clear();
  const int n = static_cast<int>(vertices.size());
  for (int a = 2; a <= n + 1; ++a) {
    const Vec3& previous = vertices[static_cast<std::size_t>(a - 2)];
    const Vec3& current = vertices[static_cast<std::size_t>((a - 1) % n)];
    const Vec3& next = vertices[static_cast<std::size_t>(a % n)];
    if (Vectors::SignedAngle(current - previous, next - current, Vectors::up) > 0) concaveIndices.push_back((a - 1) % n);
  }
  return !concaveIndices.empty();
}

std::vector<std::vector<Vec3>> DecomposeConcave(const std::vector<Vec3>& vertices) {
  std::vector<int> concave;
  if (!IsConcave(vertices, concave)) return {vertices};
  const int n = static_cast<int>(vertices.size());
  for (int ia : concave) {
    // The search starts opposite the corner and runs on towards it: with n = 8 and ia = 1 it tries
    // 5, 6 and 7, then skips 0 and 1.
    const int base = (ia + n / 2) % n;
    for (int k = 0; k <= n / 2; ++k) {
      const int ib = (base + k) % n;
      // A neighbour is no diagonal: one side would be the whole loop again and the recursion would
      // not end.
      if (ib == ia || ib == (ia + 1) % n || ia == (ib + 1) % n) continue;
      if (!HasPath(vertices, ia, ib)) continue;
      // With n = 6, ia = 1 and ib = 4 the halves are 1, 2, 3, 4 and 4, 5, 0, 1, both shorter than
      // the loop.
      std::vector<std::vector<Vec3>> pieces = DecomposeConcave(SplitVertices(vertices, ia, ib));
      for (auto& piece : DecomposeConcave(SplitVertices(vertices, ib, ia))) pieces.push_back(std::move(piece));
      return pieces;
    }
  }
  Debug::Log("{0}", Debug::ListText("Concave but cannot decompose: ", vertices));
  return {vertices};
}

bool HasPath(const std::vector<Vec3>& vertices, int ia, int ib) {
  const int n = static_cast<int>(vertices.size());
  if (n == 0) return false;
  const Vec3 a = vertices[static_cast<std::size_t>(Wrap(ia, n))];
  const Vec3 b = vertices[static_cast<std::size_t>(Wrap(ib, n))];
  // A segment can cross no edge and still lie outside, across a notch; the midpoint tells the two
  // apart.
  if (!PointInPolygon(vertices, (a + b) / 2.0f)) return false;
  for (int i = 0; i < n; ++i) {
    Vec3 p;
    // Touching must not count here, because the diagonal shares its ends with the edges that meet
    // there.
    if (IsIntersecting(a, b, vertices[static_cast<std::size_t>(i)], vertices[static_cast<std::size_t>((i + 1) % n)], p,
                       false))
      return false;
  }
  return true;
}

std::vector<Vec3> SplitVertices(const std::vector<Vec3>& vertices, int start, int end) {
  const int n = static_cast<int>(vertices.size());
  std::vector<Vec3> out;
  if (n == 0) return out;
  const int last = Wrap(end, n);
  for (int i = Wrap(start, n), count = 0; count < n; i = (i + 1) % n, ++count) {
    out.push_back(vertices[static_cast<std::size_t>(i)]);
    if (i == last) break;
  }
  return out;
}
}  // namespace Utils
