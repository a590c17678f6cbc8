/*
 * Wraps a convex hull around points. MakeConvex starts at the leftmost point, finds a hull
 * neighbour, marches on by widest angle, then drops straight corners and fixes the direction.
 * MakeConvexIndices runs it on chosen vertices and maps the resulting points back to their
 * numbers.
 */
#include "geometry/convex_hull.hpp"

#include "geometry/orientation.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/rotation.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {
constexpr int kMaxSteps = 1000;

// Drops corners where the outline goes on straight (turns below 0.1 degrees), starting over
// after each removal.
void Straighten(std::vector<Vec3>& r) {
  for (int removals = 0; removals < kMaxSteps && r.size() >= 2;) {
    bool removed = false;
    // Seeded with the direction into the last point, so that the first pass of the loop tests the
    // corner there.
    Vec3 prevDir = Vectors::Normalized(r[r.size() - 1] - r[r.size() - 2]);
    for (std::size_t j = 0; j < r.size(); ++j) {
      std::size_t p = j == 0 ? r.size() - 1 : j - 1;
      Vec3 dir = Vectors::Normalized(r[j] - r[p]);
      // Angle gives 0 for a zero direction, so a repeated point goes too.
      if (Vectors::Angle(prevDir, dir) < 0.1f) {
        // The corner between the two directions is p, not j: for (0,0), (1,0), (2,0) the middle
        // point goes.
        r.erase(r.begin() + static_cast<std::ptrdiff_t>(p));
        removed = true;
        ++removals;
        break;
      }
      prevDir = dir;
    }
    if (!removed) break;
  }
}
}  // namespace

namespace Utils {
std::vector<Vec3> MakeConvex(const std::vector<Vec3>& v) {
  if (v.size() < 4) return v;
  const std::size_t n = v.size();
  std::size_t s = 0;
  for (std::size_t i = 1; i < n; ++i)
    if (v[i].x < v[s].x) s = i;

  // The two points seen at the widest angle from s are its hull neighbours.
  std::size_t second = n;
  // Starting at 0 with a strict comparison leaves `second` at n when no pair spans an angle, and
  // the input is returned.
  float widest = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = i + 1; j < n; ++j) {
      if (i == s || j == s) continue;
      float a = Vectors::Angle(v[i] - v[s], v[j] - v[s]);
      if (a > widest) {
        widest = a;
        // One of the two neighbours is enough; the march comes round to the other.
        second = i;
      }
    }
  if (second == n) return v;

  std::vector<Vec3> r{v[s]};
  std::vector<bool> visited(n, false);
  visited[s] = true;
  std::size_t previous = s, current = second;
  for (int march = 0; march < kMaxSteps; ++march) {
    visited[current] = true;
    r.push_back(v[current]);
    const Vec3 back = v[previous] - v[current];
    std::size_t next = n;
    float best = 0;
    for (std::size_t k = 0; k < n; ++k) {
      Vec3 d = v[k] - v[current];
      // Skips the current point itself and points too near it to give a usable direction.
      if (glm::length(d) < 0.001f) continue;
      float a = Vectors::Angle(d, back);
      // On a unit square at (1,0), coming from (0,0), the corner (0,1) is seen at 45 degrees and
      // (1,1) at 90, so (1,1) is next.
      if (a > best) {
        best = a;
        next = k;
      }
    }
    // The start was marked visited, so coming back to it closes the hull without adding it twice.
    if (next == n || visited[next]) break;
    previous = current;
    current = next;
  }

  Straighten(r);
  // Which neighbour was found first decides the way the march went round, so the direction is set
  // here.
  MakeClockWise(r, true, Vectors::zero);
  return r;
}

std::vector<int> MakeConvexIndices(const std::vector<int>& indices, const std::vector<Vec3>& allVertices, int n) {
  std::vector<Vec3> points;
  std::unordered_map<Vec3, int, ExactVec3Hash, ExactVec3Equal> numberOf;
  for (int i : indices) {
    if (i < 0 || static_cast<std::size_t>(i) >= allVertices.size()) {
      Debug::Log("MakeConvexIndices: index {0} names no vertex of {1}; left out", i, allVertices.size());
      continue;
    }
    const Vec3& p = allVertices[static_cast<std::size_t>(i)];
    // Comparisons with NaN are false, so the hull could not rank such a point by angle.
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
      Debug::Log("MakeConvexIndices: vertex {0} is not a finite point; left out", i);
      continue;
    }
    points.push_back(p);
    // The hull returns its input points unchanged, so exact lookup finds them again; for equal
    // points the first number stays.
    numberOf.try_emplace(p, i);
  }
  std::vector<int> result;
  for (const Vec3& p : MakeConvex(points))
    if (auto it = numberOf.find(p); it != numberOf.end()) result.push_back(it->second);
  // With n = 2, the hull 4, 7, 2, 9 becomes 2, 9, 4, 7; the cyclic order stays.
  if (auto it = std::find(result.begin(), result.end(), n); it != result.end())
    std::rotate(result.begin(), it, result.end());
  return result;
}
}  // namespace Utils
