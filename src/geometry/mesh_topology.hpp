#pragma once
// A mesh's topology as its triangle index list tells it: edges, vertex neighbours, and
// the list without some of its triangles.
#include "geometry/mesh_edges.hpp"
#include "geometry/ordered_set.hpp"

#include <map>
#include <vector>

class Mesh;

/// Vertex number -> the vertex numbers it shares a triangle with, in the order first met.
using AdjacencyMap = std::map<int, OrderedSet<int>>;

namespace Utils {
/// Every edge of the mesh's complete triangles, lower number first, in the order first met.
EdgeSet GetEdges(const Mesh& mesh);
/// For every vertex of a complete triangle, the other corners of the triangles it is in.
AdjacencyMap GetAdjNodes(const Mesh& mesh);
AdjacencyMap GetAdjNodes(const std::vector<int>& triangles);
/// The index list without the triangles numbered in `indices` (triangle k holds entries
/// 3k to 3k + 2); numbers that name no triangle change nothing.
std::vector<int> RemoveTriangle(const std::vector<int>& triangles, const std::vector<int>& indices);
}  // namespace Utils
