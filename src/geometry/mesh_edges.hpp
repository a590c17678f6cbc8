#pragma once
// Boundary edges and points of a triangle mesh: the edges only one triangle uses.
#include "geometry/ordered_set.hpp"
#include "platform/math/vec.hpp"

#include <cstddef>
#include <utility>

class Mesh;
class GameObject;

/// A mesh edge as two vertex indices, lower first.
using IndexEdge = std::pair<int, int>;
/// A mesh edge as two corner positions.
using PositionEdge = std::pair<Vec3, Vec3>;

struct IndexEdgeHash {
  std::size_t operator()(const IndexEdge& e) const noexcept {
    return std::hash<long long>()((static_cast<long long>(e.first) << 32) ^ static_cast<unsigned>(e.second));
  }
};

struct PositionEdgeHash {
  std::size_t operator()(const PositionEdge& e) const noexcept {
    ExactVec3Hash h;
    return h(e.first) * 31u + h(e.second);
  }
};

struct PositionEdgeEqual {
  bool operator()(const PositionEdge& a, const PositionEdge& b) const noexcept {
    return Vectors::Exact(a.first, b.first) && Vectors::Exact(a.second, b.second);
  }
};

using EdgeSet = OrderedSet<IndexEdge, IndexEdgeHash>;
using PointSet = OrderedSet<Vec3, ExactVec3Hash, ExactVec3Equal>;
using PositionEdgeSet = OrderedSet<PositionEdge, PositionEdgeHash, PositionEdgeEqual>;

namespace Utils {
/// Edges used by exactly one triangle, matched by vertex index, in the order first met.
EdgeSet GetSideEdges(const Mesh& mesh);
/// End points of the boundary edges (first index, then second); in world space when
/// `trans` is given, otherwise in the mesh's own coordinates. Points that are not finite
/// are left out.
PointSet GetEdgePoints(const Mesh& mesh, const GameObject* trans = nullptr);
/// Vertex indices on the boundary edges.
OrderedSet<int> GetEdgePointIndices(const Mesh& mesh);
/// Boundary edges matched by corner position, so separate vertices at one place count as one.
PositionEdgeSet GetSideEdgesByPosition(const Mesh& mesh);
/// End points of the position-matched boundary edges, optionally in world space.
PointSet GetEdgePointsByPosition(const Mesh& mesh, const GameObject* trans = nullptr);
}  // namespace Utils
