#include "cutting/loop_shape.hpp"

#include "geometry/areas.hpp"
#include "lines/line_utils.hpp"

#include <cmath>
#include <utility>

namespace Cutting {
namespace {
bool Close(const Vec3& a, const Vec3& b) {
  float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz < 1e-10f;
}

// Where the loop first touches or crosses itself: edges i and j (i < j, not neighbours)
// meet at `at`. False for a simple loop.
bool FirstContact(const std::vector<Vec3>& l, std::size_t& i, std::size_t& j, Vec3& at) {
  const std::size_t n = l.size();
  for (i = 0; i < n; ++i)
    for (j = i + 2; j < n; ++j) {
      if (i == 0 && j == n - 1) continue;  // the closing edge is the first one's neighbour
      const Vec3 &a = l[i], &b = l[(i + 1) % n], &c = l[j], &d = l[(j + 1) % n];
      if (Close(a, c)) {
        at = a;
        return true;
      }
      if (Utils::IsIntersecting(a, b, c, d, at, true)) return true;
    }
  return false;
}
}  // namespace

std::vector<Vec3> WithoutRepeats(const std::vector<Vec3>& loop) {
  std::vector<Vec3> out;
  out.reserve(loop.size());
  for (const Vec3& p : loop)
    if (out.empty() || !Close(out.back(), p)) out.push_back(p);
  while (out.size() > 1 && Close(out.back(), out.front())) out.pop_back();
  return out;
}

std::vector<std::vector<Vec3>> SimpleParts(const std::vector<Vec3>& loop) {
  std::vector<std::vector<Vec3>> parts, todo{WithoutRepeats(loop)};
  while (!todo.empty()) {
    std::vector<Vec3> l = std::move(todo.back());
    todo.pop_back();
    if (l.size() < 3) continue;
    std::size_t i, j;
    Vec3 at;
    if (!FirstContact(l, i, j, at)) {
      parts.push_back(std::move(l));
      continue;
    }
    // Split at the contact: the stretch between the two edges, and the rest of the loop.
    // Each is shorter than the loop, so the splitting ends.
    std::vector<Vec3> inner{at}, outer{at};
    for (std::size_t k = i + 1; k <= j; ++k) inner.push_back(l[k]);
    for (std::size_t k = j + 1; k < l.size(); ++k) outer.push_back(l[k]);
    for (std::size_t k = 0; k <= i; ++k) outer.push_back(l[k]);
    todo.push_back(WithoutRepeats(inner));
    todo.push_back(WithoutRepeats(outer));
  }
  return parts;
}

std::vector<Vec3> LargestSimplePart(const std::vector<Vec3>& loop) {
  std::vector<Vec3> best;
  float bestArea = 0;
  for (std::vector<Vec3>& part : SimpleParts(loop)) {
    float area = std::abs(Utils::CalculateArea(part));
    if (best.empty() || area > bestArea) {
      bestArea = area;
      best = std::move(part);
    }
  }
  return best;
}
}  // namespace Cutting
