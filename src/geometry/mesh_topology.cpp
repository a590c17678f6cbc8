/*
 * Works on the flat triangle index list alone, three entries a triangle, and does not look at
 * vertex positions or check indices against the mesh. The edge and neighbour builders skip a
 * trailing partial triangle, while the removal keeps one unless its number is listed.
 */
#include "geometry/mesh_topology.hpp"

#include "platform/mesh/mesh.hpp"

#include <algorithm>
#include <unordered_set>

namespace Utils {
EdgeSet GetEdges(const Mesh& mesh) {
  const std::vector<int>& t = mesh.triangles();
  EdgeSet edges;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    int a = t[i], b = t[i + 1], c = t[i + 2];
    int lo = std::min({a, b, c}), hi = std::max({a, b, c});
    // What remains of the sum is the middle index: for 7, 2, 5 it is 14 - 2 - 7 = 5, so an edge
    // gets the same key from both triangles beside it.
    int mid = a + b + c - lo - hi;
    edges.Add({lo, mid});
    edges.Add({mid, hi});
    edges.Add({lo, hi});
  }
  return edges;
}

AdjacencyMap GetAdjNodes(const Mesh& mesh) { return GetAdjNodes(mesh.triangles()); }

AdjacencyMap GetAdjNodes(const std::vector<int>& t) {
  AdjacencyMap adj;
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    int a = t[i], b = t[i + 1], c = t[i + 2];
    OrderedSet<int>& sa = adj[a];
    sa.Add(b);
    sa.Add(c);
    OrderedSet<int>& sb = adj[b];
    sb.Add(a);
    sb.Add(c);
    OrderedSet<int>& sc = adj[c];
    sc.Add(a);
    sc.Add(b);
  }
  return adj;
}

std::vector<int> RemoveTriangle(const std::vector<int>& triangles, const std::vector<int>& indices) {
  const std::unordered_set<int> drop(indices.begin(), indices.end());
  std::vector<int> out;
  out.reserve(triangles.size());
  for (std::size_t start = 0; start < triangles.size(); start += 3) {
    if (drop.count(static_cast<int>(start / 3))) continue;
    for (std::size_t i = start; i < std::min(start + 3, triangles.size()); ++i) out.push_back(triangles[i]);
  }
  return out;
}
}  // namespace Utils
