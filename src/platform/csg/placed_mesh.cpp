/*
 * Carries an operand of the boolean from float mesh to world-space doubles and back to a float
 * mesh. Place fills the points and triangle indices; the queries between only read them, several
 * starting from Box to get a scale or a centre, and ReverseFaces alone rewrites the index order.
 * Triangle indices are used unchecked throughout, so they must be valid before any of this runs.
 * Rounding to float happens only in the mesh-building methods at the end.
 */
#include "platform/csg/placed_mesh.hpp"

#include "platform/csg/csg.hpp"
#include "platform/csg/point_ids.hpp"
#include "platform/math/bit_cast.hpp"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <unordered_map>

PlacedMesh PlacedMesh::Place(const Mesh& mesh, const Placement& placement) {
  PlacedMesh out;
  const glm::dquat q = glm::normalize(glm::dquat(placement.rotation));
  const glm::dvec3 scale(placement.scale);
  const glm::dvec3 position(placement.position);
  out.points.reserve(mesh.vertices().size());
  // The floor comes unplaced: then the formula gives each finite point back as it is, but
  // with -0 as +0 (the zero position added), and that is all this loop does.
  auto plusZero = [](float f) { return BitCast<std::uint32_t>(f) == 0u; };
  const Quat& r = placement.rotation;
  // The zeros are compared by bits because a position of -0 could leave a -0 coordinate as it is
  // in the formula, while the shortcut turns it into +0.
  const bool identity = plusZero(placement.position.x) && plusZero(placement.position.y) &&
                        plusZero(placement.position.z) && r.w == 1.0f && plusZero(r.x) && plusZero(r.y) && plusZero(r.z) &&
                        placement.scale == Vec3(1.0f);
  for (const Vec3& v : mesh.vertices()) {
    const glm::dvec3 d(v);
    // A point with an infinite coordinate takes the formula, where zero times infinity spreads NaN
    // to its other coordinates; the shortcut would not reproduce that.
    if (identity && std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z)) {
      out.points.push_back(d + glm::dvec3(0.0));
    } else {
      out.points.push_back(position + q * (scale * d));
    }
  }
  out.triangles = mesh.triangles();
  // Only an odd number of negative factors mirrors: (-1, 1, 1) turns the faces inside out, (-1,
  // -1, 1) is a half turn and leaves them alone. A zero factor flattens the mesh and reverses
  // nothing.
  if (scale.x * scale.y * scale.z < 0) out.ReverseFaces();
  return out;
}

bool PlacedMesh::InRange(double limit) const {
  return std::all_of(points.begin(), points.end(), [limit](const glm::dvec3& p) {
    return std::abs(p.x) <= limit && std::abs(p.y) <= limit && std::abs(p.z) <= limit;  // false for NaN
  });
}

// With no points both corners are the origin, so callers see a box of no extent.
std::pair<glm::dvec3, glm::dvec3> PlacedMesh::Box() const {
  if (points.empty()) return {glm::dvec3(0), glm::dvec3(0)};
  glm::dvec3 lo = points[0], hi = points[0];
  for (const glm::dvec3& p : points) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  return {lo, hi};
}

bool PlacedMesh::IsClosed() const {
  if (triangles.empty()) return false;
  PointIds ids;
  ids.Reserve(points.size());
  std::vector<int> id(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) id[i] = ids.Id(points[i]);
  // Per undirected edge: walks from the lower id to the higher minus walks back. Sorted by
  // edge, so each edge's walks sit together.
  std::vector<std::pair<std::uint64_t, int>> walks;
  // One walk per triangle edge, so as many as there are indices.
  walks.reserve(triangles.size());
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    for (int k = 0; k < 3; ++k) {
      int u = id[triangles[t + k]], v = id[triangles[t + (k + 1) % 3]];
      // An edge whose ends share a position has no direction. Skipping it is harmless: the
      // triangle's other two edges then run between the same two ids in opposite ways and cancel.
      if (u == v) continue;
      // The lower id fills the high 32 bits, so both directions give one key. For ids 3 and 7, a
      // triangle going 3 to 7 adds +1 and its neighbour going 7 to 3 adds -1: balance 0.
      std::uint64_t key = (std::uint64_t(std::min(u, v)) << 32) | std::uint32_t(std::max(u, v));
      walks.emplace_back(key, u < v ? 1 : -1);
    }
  }
  std::sort(walks.begin(), walks.end());
  for (std::size_t i = 0; i < walks.size();) {
    int balance = 0;
    std::size_t j = i;
    for (; j < walks.size() && walks[j].first == walks[i].first; ++j) balance += walks[j].second;
    if (balance != 0) return false;
    i = j;
  }
  return true;
}

// Builds a plane from far-apart points: the farthest from the first gives an axis, the farthest
// from that axis gives the normal, and the farthest from the plane decides. The early returns also
// protect the divisions, since a distance above the tolerance is never zero. The tolerance follows
// the size: a box diagonal of 100 allows 1e-7.
bool PlacedMesh::IsCoplanar() const {
  if (points.size() < 4) return true;
  auto [lo, hi] = Box();
  const double extent = glm::length(hi - lo);
  if (extent == 0) return true;
  const double tolerance = extent * 1e-9;
  auto farthest = [&](auto distance) {
    std::size_t best = 0;
    double bestDistance = -1;
    for (std::size_t i = 0; i < points.size(); ++i) {
      double d = distance(points[i]);
      if (d > bestDistance) bestDistance = d, best = i;
    }
    return std::make_pair(best, bestDistance);
  };
  const glm::dvec3 p0 = points[0];
  auto [i1, d1] = farthest([&](const glm::dvec3& p) { return glm::length(p - p0); });
  if (d1 <= tolerance) return true;
  const glm::dvec3 axis = (points[i1] - p0) / d1;
  auto [i2, d2] = farthest([&](const glm::dvec3& p) { return glm::length(glm::cross(p - p0, axis)); });
  if (d2 <= tolerance) return true;
  const glm::dvec3 normal = glm::normalize(glm::cross(axis, points[i2] - p0));
  auto [i3, d3] = farthest([&](const glm::dvec3& p) { return std::abs(glm::dot(p - p0, normal)); });
  return d3 <= tolerance;
}

// Sums signed tetrahedra from the centre to each triangle. A unit cube facing outward gives 12
// triangles of 0.5 each, and 6 / 6 = 1.
double PlacedMesh::SignedVolume() const {
  // Relative to the box centre, so large offsets do not eat the digits.
  auto [lo, hi] = Box();
  const glm::dvec3 c = (lo + hi) * 0.5;
  double sum = 0;
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
    glm::dvec3 a = points[triangles[t]] - c, b = points[triangles[t + 1]] - c, d = points[triangles[t + 2]] - c;
    sum += glm::dot(a, glm::cross(b, d));
  }
  return sum / 6.0;
}

void PlacedMesh::ReverseFaces() {
  for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
}

bool PlacedMesh::IsSliver(const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c, double turn) {
  // Rounding to float moves each corner by up to half an ulp of its coordinates, which can
  // change the turn by about that much times the two edge lengths.
  double m = 1;
  // Starting at 1 keeps the threshold from vanishing near the origin. At coordinates of 100 with
  // two edges of length 1 it is about 4 * 1.2e-7 * 100 * 2, or 1e-4.
  for (const glm::dvec3* p : {&a, &b, &c}) m = std::max({m, std::abs(p->x), std::abs(p->z)});
  const double ab = std::hypot(b.x - a.x, b.z - a.z), ac = std::hypot(c.x - a.x, c.z - a.z);
  return std::abs(turn) <= 4 * double(std::numeric_limits<float>::epsilon()) * m * (ab + ac);
}

std::optional<PlacedMesh::Flat> PlacedMesh::FindFlat(double tolerance) const {
  if (points.empty()) return std::nullopt;
  auto [lo, hi] = Box();
  // The whole spread must fit the tolerance, not just each point's distance from the middle height
  // returned below.
  if (hi.y - lo.y > tolerance) return std::nullopt;
  // Counts triangles by the sign of y of (b - a) x (c - a): positive faces up. Only when
  // both signs show up are slivers (which face neither way) sorted out.
  auto count = [&](bool skipSlivers) {
    int up = 0, down = 0;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
      const glm::dvec3 &a = points[triangles[t]], &b = points[triangles[t + 1]], &c = points[triangles[t + 2]];
      double y = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
      if (skipSlivers && IsSliver(a, b, c, y)) continue;
      up += y > 0;
      down += y < 0;
    }
    return std::pair{up, down};
  };
  auto [up, down] = count(false);
  if (up > 0 && down > 0) std::tie(up, down) = count(true);
  if (up > 0 && down > 0) return std::nullopt;
  // Without any triangle that faces down, including when none counts at all, the answer is up.
  return Flat{(lo.y + hi.y) * 0.5, down == 0};
}

Mesh PlacedMesh::ToMesh(const std::string& name) const { return ToMesh(triangles, name); }

// Each point gets its new index when first met: for 5, 2, 9, 9, 2, 4 the triangles become 0, 1, 2,
// 2, 1, 3 and four vertices are stored.
Mesh PlacedMesh::ToMesh(const std::vector<int>& which, const std::string& name) const {
  std::vector<int> remap(points.size(), -1);
  std::vector<Vec3> vertices;
  std::vector<int> tris;
  tris.reserve(which.size());
  for (int i : which) {
    if (remap[i] < 0) {
      remap[i] = static_cast<int>(vertices.size());
      vertices.emplace_back(points[i]);
    }
    tris.push_back(remap[i]);
  }
  Mesh mesh(name);
  mesh.SetVertices(std::move(vertices));
  mesh.SetTriangles(std::move(tris));
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
  return mesh;
}

// Unused points stay too, because `uv` is matched to vertices by index and dropping one would
// shift the rest.
Mesh PlacedMesh::ToMeshAsIs(const std::string& name, const std::vector<Vec2>& uv) const {
  Mesh mesh(name);
  mesh.SetVertices(std::vector<Vec3>(points.begin(), points.end()));
  mesh.SetTriangles(triangles);
  mesh.SetUV(uv);
  mesh.RecalculateNormals();
  mesh.RecalculateBounds();
  return mesh;
}
