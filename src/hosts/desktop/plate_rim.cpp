/*
 * Finds the open edges of a triangle mesh and hangs a wall from each, with an optional strip along
 * the top. BoundaryEdges compares edges by exact vertex position and not by index, so triangles
 * with their own copies of a vertex still count as neighbours. BuildWalls gives each wall and
 * strip four vertices of its own, so that each has a flat normal. Down is opposite to the
 * triangle's facing, so the winding of the input decides which way the walls hang.
 */
#include "hosts/desktop/plate_rim.hpp"

#include <algorithm>
#include <unordered_map>

namespace {
// Gives both triangles on an edge the same key, whichever way each one walks it.
bool Less(const Vec3& p, const Vec3& q) {
  if (p.x != q.x) return p.x < q.x;
  if (p.y != q.y) return p.y < q.y;
  return p.z < q.z;
}

struct EdgeKey {
  Vec3 lo, hi;
  bool operator==(const EdgeKey& o) const { return Vectors::Exact(lo, o.lo) && Vectors::Exact(hi, o.hi); }
};
struct EdgeKeyHash {
  std::size_t operator()(const EdgeKey& k) const noexcept {
    ExactVec3Hash h;
    return h(k.lo) * 31 + h(k.hi);
  }
};
struct EdgeUse {
  int count = 0;
  PlateRim::Edge edge;
  std::size_t order = 0;  // first use, for an output that follows the mesh
};
}  // namespace

std::vector<PlateRim::Edge> PlateRim::BoundaryEdges(const std::vector<Vec3>& v, const std::vector<int>& t) {
  std::unordered_map<EdgeKey, EdgeUse, EdgeKeyHash> uses;
  uses.reserve(t.size());
  const int n = static_cast<int>(v.size());
  std::size_t order = 0;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    int idx[3] = {t[i], t[i + 1], t[i + 2]};
    // A triangle with an index outside the vertex list is skipped whole.
    if (idx[0] < 0 || idx[1] < 0 || idx[2] < 0 || idx[0] >= n || idx[1] >= n || idx[2] >= n) continue;
    for (int k = 0; k < 3; ++k) {
      const Vec3& a = v[idx[k]];
      const Vec3& b = v[idx[(k + 1) % 3]];
      if (Vectors::Exact(a, b)) continue;
      EdgeKey key = Less(a, b) ? EdgeKey{a, b} : EdgeKey{b, a};
      EdgeUse& u = uses[key];
      // A square cut into triangles 0,1,2 and 0,2,3 uses its diagonal twice and its four sides
      // once, so only the sides are rim.
      if (u.count++ == 0) {
        u.edge = {a, b, v[idx[(k + 2) % 3]]};
        u.order = order++;
      }
    }
  }
  std::vector<std::pair<std::size_t, Edge>> ordered;
  for (auto& [key, u] : uses)
    if (u.count == 1) ordered.emplace_back(u.order, u.edge);
  // The map's iteration order is unspecified; sorting by first use makes the same mesh give the
  // same output.
  std::sort(ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<Edge> out;
  out.reserve(ordered.size());
  for (auto& [o, e] : ordered) out.push_back(e);
  return out;
}

void PlateRim::BuildWalls(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, float depth,
                          RimMesh& out, float lip) {
  out.Clear();
  for (const Edge& e : BoundaryEdges(vertices, triangles)) {
    Vec3 along = e.b - e.a;
    // The triangle's normal, with a length of twice its area.
    Vec3 facing = glm::cross(along, e.inside - e.a);
    float area2 = glm::length(facing);
    if (area2 < 1e-12f) continue;  // a sliver has no facing to hang the wall from
    Vec3 down = -facing / area2 * depth;
    Vec3 outward = Vectors::Normalized(glm::cross(along, facing));
    // With a = (0,0,0), b = (1,0,0) and inside = (0,0,-1), facing is (0,1,0) and outward (0,0,1),
    // already away from the inside vertex.
    if (glm::dot(outward, e.inside - e.a) > 0) outward = -outward;
    Vec3 quad[4] = {e.a, e.b, e.b + down, e.a + down};
    // Wind so that the face points outward.
    bool flip = glm::dot(glm::cross(quad[1] - quad[0], quad[2] - quad[0]), outward) < 0;
    auto base = static_cast<std::uint32_t>(out.positions.size());
    for (const Vec3& p : quad) {
      out.positions.push_back(p);
      out.normals.push_back(outward);
    }
    std::uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    if (flip) {
      // Swapping the last two corners of both triangles reverses their winding: 0,2,1 and 0,3,2.
      std::swap(tri[1], tri[2]);
      std::swap(tri[4], tri[5]);
    }
    for (std::uint32_t k : tri) out.indices.push_back(base + k);
    if (lip > 0) {
      // The lip lies on the top, a hair above it, reaching `lip` inward from the edge.
      Vec3 up = facing / area2;
      // An offset from the edge to the strip's inner side. The lift is one hundredth of the depth,
      // so 0.002 for a depth of 0.2, and keeps the strip from sharing a plane with the top.
      Vec3 in = -outward * lip + up * (depth * 0.01f);
      Vec3 strip[4] = {e.a + up * (depth * 0.01f), e.b + up * (depth * 0.01f), e.b + in, e.a + in};
      bool flipLip = glm::dot(glm::cross(strip[1] - strip[0], strip[2] - strip[0]), up) < 0;
      base = static_cast<std::uint32_t>(out.positions.size());
      for (const Vec3& p : strip) {
        out.positions.push_back(p);
        out.normals.push_back(up);
      }
      std::uint32_t lt[6] = {0, 1, 2, 0, 2, 3};
      if (flipLip) {
        std::swap(lt[1], lt[2]);
        std::swap(lt[4], lt[5]);
      }
      for (std::uint32_t k : lt) out.indices.push_back(base + k);
    }
  }
}
