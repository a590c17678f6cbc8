#include "platform/triangulate/triangulator.hpp"

#include "platform/math/shoelace.hpp"

#include <algorithm>

namespace {

// Twice the signed area of (u, v, w); the sums are in double so the sign of a nearly flat
// corner is not lost to float rounding.
double Cross(const Vec2& u, const Vec2& v, const Vec2& w) {
  return (double(v.x) - u.x) * (double(w.y) - u.y) - (double(v.y) - u.y) * (double(w.x) - u.x);
}

// Inside or on the edges of the counter-clockwise triangle (u, v, w).
bool InsideOrOn(const Vec2& u, const Vec2& v, const Vec2& w, const Vec2& p) {
  return Cross(u, v, p) >= 0 && Cross(v, w, p) >= 0 && Cross(w, u, p) >= 0;
}

}  // namespace

double Triangulator::SignedArea(const std::vector<Vec2>& points) {
  return Shoelace::SignedArea(points);
}

std::vector<int> Triangulator::Triangulate(const std::vector<Vec2>& points) {
  std::vector<int> indices;
  const int n = static_cast<int>(points.size());
  if (n < 3) return indices;

  // The remaining corners, walked counter-clockwise.
  std::vector<int> corners(n);
  const bool counterClockwise = SignedArea(points) > 0;
  for (int i = 0; i < n; ++i) corners[i] = counterClockwise ? i : n - 1 - i;

  int remaining = n;
  int triesLeft = 2 * remaining;
  int v = 0;  // position in `corners` of the corner tried next
  indices.reserve(3 * (n - 2));
  while (remaining > 2) {
    if (triesLeft-- <= 0) return indices;  // given up: no final reversal

    const int u = (v + remaining - 1) % remaining;
    const int w = (v + 1) % remaining;
    const Vec2& pu = points[corners[u]];
    const Vec2& pv = points[corners[v]];
    const Vec2& pw = points[corners[w]];

    bool ear = Cross(pu, pv, pw) > 0;
    for (int k = 0; ear && k < remaining; ++k) {
      if (k == u || k == v || k == w) continue;
      if (InsideOrOn(pu, pv, pw, points[corners[k]])) ear = false;
    }

    if (ear) {
      indices.push_back(corners[u]);
      indices.push_back(corners[v]);
      indices.push_back(corners[w]);
      corners.erase(corners.begin() + v);
      --remaining;
      triesLeft = 2 * remaining;
      if (v >= remaining) v = 0;  // the corner after the ear now sits at v
    } else {
      v = (v + 1) % remaining;
    }
  }

  std::reverse(indices.begin(), indices.end());
  return indices;
}
