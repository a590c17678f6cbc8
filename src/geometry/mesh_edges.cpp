#include "geometry/mesh_edges.hpp"

#include "platform/mesh/mesh.hpp"
#include "platform/scene/game_object.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace {
// Counts keyed edges in the order first met and keeps those met exactly once.
template <class Edge, class Hash, class Equal>
class EdgeCounter {
 public:
  void Count(const Edge& e) {
    if (++counts_[e] == 1) order_.push_back(e);
  }
  OrderedSet<Edge, Hash, Equal> Once() const {
    OrderedSet<Edge, Hash, Equal> out;
    for (const Edge& e : order_)
      if (counts_.at(e) == 1) out.Add(e);
    return out;
  }

 private:
  std::unordered_map<Edge, int, Hash, Equal> counts_;
  std::vector<Edge> order_;
};

bool InRange(const Mesh& mesh, int i) { return i >= 0 && i < mesh.vertexCount(); }

Vec3 Place(const Vec3& p, const GameObject* trans) { return trans ? trans->transform().TransformPoint(p) : p; }

bool Finite(const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
}  // namespace

namespace Utils {
EdgeSet GetSideEdges(const Mesh& mesh) {
  const std::vector<int>& t = mesh.triangles();
  EdgeCounter<IndexEdge, IndexEdgeHash, std::equal_to<IndexEdge>> counter;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    int a = t[i], b = t[i + 1], c = t[i + 2];
    int lo = std::min({a, b, c}), hi = std::max({a, b, c});
    int mid = a + b + c - lo - hi;
    counter.Count({lo, mid});
    counter.Count({mid, hi});
    counter.Count({lo, hi});
  }
  return counter.Once();
}

PointSet GetEdgePoints(const Mesh& mesh, const GameObject* trans) {
  const std::vector<Vec3>& v = mesh.vertices();
  PointSet points;
  for (const IndexEdge& e : GetSideEdges(mesh)) {
    // A triangle list that outlived its vertices names no position; skip what it cannot.
    if (!InRange(mesh, e.first) || !InRange(mesh, e.second)) continue;
    for (int i : {e.first, e.second})
      if (Vec3 p = v[static_cast<std::size_t>(i)]; Finite(p)) points.Add(Place(p, trans));
  }
  return points;
}

OrderedSet<int> GetEdgePointIndices(const Mesh& mesh) {
  OrderedSet<int> indices;
  for (const IndexEdge& e : GetSideEdges(mesh)) {
    indices.Add(e.first);
    indices.Add(e.second);
  }
  return indices;
}

PositionEdgeSet GetSideEdgesByPosition(const Mesh& mesh) {
  const std::vector<int>& t = mesh.triangles();
  const std::vector<Vec3>& v = mesh.vertices();
  EdgeCounter<PositionEdge, PositionEdgeHash, PositionEdgeEqual> counter;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    if (!InRange(mesh, t[i]) || !InRange(mesh, t[i + 1]) || !InRange(mesh, t[i + 2])) continue;
    std::array<Vec3, 3> p{v[static_cast<std::size_t>(t[i])], v[static_cast<std::size_t>(t[i + 1])],
                          v[static_cast<std::size_t>(t[i + 2])]};
    // NaN never equals itself, so it could never be counted; such a triangle has no edges.
    if (!Finite(p[0]) || !Finite(p[1]) || !Finite(p[2])) continue;
    // Ordered by x; equal x falls back to z, then y, so the two triangles beside an edge
    // along z name it the same way whatever their winding.
    std::stable_sort(p.begin(), p.end(), [](const Vec3& a, const Vec3& b) {
      if (a.x != b.x) return a.x < b.x;
      if (a.z != b.z) return a.z < b.z;
      return a.y < b.y;
    });
    counter.Count({p[0], p[1]});
    counter.Count({p[1], p[2]});
    counter.Count({p[0], p[2]});
  }
  return counter.Once();
}

PointSet GetEdgePointsByPosition(const Mesh& mesh, const GameObject* trans) {
  PointSet points;
  for (const PositionEdge& e : GetSideEdgesByPosition(mesh)) {
    points.Add(Place(e.first, trans));
    points.Add(Place(e.second, trans));
  }
  return points;
}
}  // namespace Utils
