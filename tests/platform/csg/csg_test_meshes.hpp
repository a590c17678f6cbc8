#pragma once
// Inputs for the mesh boolean's tests and benchmarks: a floor plate, cutter prisms, loops,
// and 2D measures of a flat result.
#include "platform/math/random.hpp"
#include "platform/math/vec.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/triangulate/triangulator.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace csgtest {

/// A flat plate of `cells` x `cells` square cells, `size` wide, centred on the origin at
/// height 0, every triangle facing up; cells share their corners.
inline Mesh FloorGrid(float size, int cells) {
  std::vector<Vec3> v;
  std::vector<int> t;
  const float step = size / cells;
  for (int j = 0; j <= cells; ++j) {
    for (int i = 0; i <= cells; ++i) v.emplace_back(-size / 2 + i * step, 0.0f, -size / 2 + j * step);
  }
  const int row = cells + 1;
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      int a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
      t.insert(t.end(), {a, c, b, a, d, c});
    }
  }
  Mesh m("Floor");
  m.SetVertices(std::move(v));
  m.SetTriangles(std::move(t));
  m.RecalculateNormals();
  m.RecalculateBounds();
  return m;
}

/// A closed prism standing on `loop` (x, z pairs, made counter-clockwise) from `bottom` to
/// `top`: top ring, bottom ring, ear-clipped caps and quad walls, all faces pointing out.
inline Mesh Prism(std::vector<Vec2> loop, float bottom = -0.45f, float top = 0.55f) {
  if (Triangulator::SignedArea(loop) < 0) std::reverse(loop.begin(), loop.end());
  const int n = static_cast<int>(loop.size());
  std::vector<Vec3> v;
  for (const Vec2& p : loop) v.emplace_back(p.x, top, p.y);
  for (const Vec2& p : loop) v.emplace_back(p.x, bottom, p.y);
  std::vector<int> cap = Triangulator::Triangulate(loop);
  std::vector<int> t = cap;
  for (std::size_t k = 0; k + 2 < cap.size(); k += 3) t.insert(t.end(), {cap[k + 2] + n, cap[k + 1] + n, cap[k] + n});
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    t.insert(t.end(), {j, j + n, i, j + n, i + n, i});
  }
  Mesh m("Cutter");
  m.SetVertices(std::move(v));
  m.SetTriangles(std::move(t));
  return m;
}

/// A closed box between two corners, faces pointing out.
inline Mesh Box(const Vec3& lo, const Vec3& hi) {
  std::vector<Vec3> v;
  for (int k = 0; k < 8; ++k) v.emplace_back(k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z);
  Mesh m("Box");
  m.SetVertices(std::move(v));
  m.SetTriangles({0, 2, 3, 0, 3, 1, 4, 5, 7, 4, 7, 6, 0, 1, 5, 0, 5, 4,
                  2, 6, 7, 2, 7, 3, 0, 4, 6, 0, 6, 2, 1, 3, 7, 1, 7, 5});
  return m;
}

/// A star-shaped (so simple) loop of `n` points around `centre`, radii in [rMin, rMax].
inline std::vector<Vec2> StarLoop(Rng& rng, Vec2 centre, float rMin, float rMax, int n) {
  std::vector<float> angles(n);
  for (int k = 0; k < n; ++k) angles[k] = (k + rng.Range(0.1f, 0.9f)) * 6.2831853f / n;
  std::vector<Vec2> loop;
  for (float a : angles) loop.push_back(centre + rng.Range(rMin, rMax) * Vec2(std::cos(a), std::sin(a)));
  return loop;
}

/// A regular polygon: a disc outline like the stay cut's.
inline std::vector<Vec2> Disc(Vec2 centre, float r, int n = 20) {
  std::vector<Vec2> loop;
  for (int k = 0; k < n; ++k) {
    float a = k * 6.2831853f / n;
    loop.push_back(centre + r * Vec2(std::cos(a), -std::sin(a)));
  }
  return loop;
}

/// Total triangle area, each triangle counted positive (in double).
inline double SurfaceArea(const Mesh& m) {
  double sum = 0;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    sum += glm::length(glm::cross(glm::dvec3(v[t[k + 1]] - v[t[k]]), glm::dvec3(v[t[k + 2]] - v[t[k]])));
  }
  return sum * 0.5;
}

/// How many times the mesh covers the point (x, z) seen from above: 0 (a gap or a hole),
/// 1, or 2 for any overlap. A point on an edge shared by neighbours counts once; triangles
/// without area cover nothing.
inline int CoverCount(const Mesh& m, Vec2 p) {
  int inside = 0, onEdge = 0;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  auto cross = [](glm::dvec2 o, glm::dvec2 q, glm::dvec2 r) { return (q.x - o.x) * (r.y - o.y) - (q.y - o.y) * (r.x - o.x); };
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    glm::dvec2 a(v[t[k]].x, v[t[k]].z), b(v[t[k + 1]].x, v[t[k + 1]].z), c(v[t[k + 2]].x, v[t[k + 2]].z);
    double area = cross(a, b, c);
    if (area == 0) continue;
    double s = area > 0 ? 1 : -1;
    double d0 = s * cross(a, b, p), d1 = s * cross(b, c, p), d2 = s * cross(c, a, p);
    if (d0 < 0 || d1 < 0 || d2 < 0) continue;
    if (d0 > 0 && d1 > 0 && d2 > 0) {
      ++inside;
    } else {
      ++onEdge;
    }
  }
  if (inside == 0 && onEdge == 0) return 0;
  if ((inside == 1 && onEdge == 0) || (inside == 0 && onEdge >= 2)) return 1;
  return 2;
}

/// Distance from p to the nearest edge of any loop.
inline float DistanceToLoops(const std::vector<std::vector<Vec2>>& loops, Vec2 p) {
  float best = 1e30f;
  for (const auto& loop : loops) {
    for (std::size_t i = 0; i < loop.size(); ++i) {
      Vec2 a = loop[i], b = loop[(i + 1) % loop.size()];
      Vec2 ab = b - a;
      float t = glm::dot(ab, ab) > 0 ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
      best = std::min(best, glm::length(p - (a + t * ab)));
    }
  }
  return best;
}

/// Even-odd point in polygon.
inline bool InsideLoop(const std::vector<Vec2>& loop, Vec2 p) {
  bool inside = false;
  for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Vec2 &a = loop[i], &b = loop[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
  }
  return inside;
}

}  // namespace csgtest
