/*
 * Recognises a closed vertical prism in a triangle mesh and returns its outline in (x, z), or
 * nothing when a check fails. Points are sorted into a top and a bottom level and numbered by (x,
 * z) alone, so corners above one another can share an id. Triangles then count as top cap, bottom
 * cap or wall. Cap edges used by a single triangle form the outline, which must be the same for
 * both caps and must carry every wall.
 */
#include "platform/csg/prism_outline.hpp"

#include "platform/csg/placed_mesh.hpp"
#include "platform/csg/point_ids.hpp"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>

namespace {

enum class Level { Bottom, Top };

// Undirected edges of a cap by point id, one entry per triangle side; sorted, an edge seen
// once is on the boundary.
using Edges = std::vector<std::pair<int, int>>;

// The smaller id goes first, so two triangles that walk a shared side in opposite directions still
// add equal entries.
void AddEdges(Edges& edges, int a, int b, int c) {
  for (auto [u, v] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
    // Corners merged into one id leave a side without length; kept, it could be seen once and pass
    // for boundary.
    if (u == v) continue;
    edges.emplace_back(std::min(u, v), std::max(u, v));
  }
}

// The edges seen once, in order; false when one is seen more than twice.
bool Boundary(Edges& edges, std::vector<std::pair<int, int>>& boundary) {
  std::sort(edges.begin(), edges.end());
  for (std::size_t i = 0; i < edges.size();) {
    std::size_t j = i + 1;
    while (j < edges.size() && edges[j] == edges[i]) ++j;
    // A square cut into triangles 0,1,2 and 0,2,3 lists (0,2) twice and its four sides once, so
    // only the sides remain.
    if (j - i > 2) return false;
    if (j - i == 1) boundary.push_back(edges[i]);
    i = j;
  }
  return true;
}

}  // namespace

std::optional<PrismOutline> PrismOutline::Find(const PlacedMesh& b, double height, double tolerance) {
  if (b.empty()) return std::nullopt;
  auto [lo, hi] = b.Box();
  const double bottom = lo.y, top = hi.y;
  // With height 0 and tolerance 0.01, the bottom must lie below -0.01 and the top above 0.01. The
  // levels are then more than two tolerances apart, so no point matches both.
  if (!(bottom < height - tolerance && top > height + tolerance)) return std::nullopt;

  std::vector<Level> level(b.points.size());
  std::vector<int> id(b.points.size());
  PointIds2 ids;
  ids.Reserve(b.points.size());
  for (std::size_t i = 0; i < b.points.size(); ++i) {
    const glm::dvec3& p = b.points[i];
    if (std::abs(p.y - top) <= tolerance) {
      level[i] = Level::Top;
    } else if (std::abs(p.y - bottom) <= tolerance) {
      level[i] = Level::Bottom;
    } else {
      return std::nullopt;
    }
    id[i] = ids.Id({p.x, p.z});
  }

  Edges topEdges, bottomEdges;
  std::vector<std::pair<int, int>> walls;
  for (std::size_t t = 0; t + 2 < b.triangles.size(); t += 3) {
    const int i0 = b.triangles[t], i1 = b.triangles[t + 1], i2 = b.triangles[t + 2];
    const int tops = (level[i0] == Level::Top) + (level[i1] == Level::Top) + (level[i2] == Level::Top);
    if (tops == 3) {
      AddEdges(topEdges, id[i0], id[i1], id[i2]);
    } else if (tops == 0) {
      AddEdges(bottomEdges, id[i0], id[i1], id[i2]);
    } else {
      // A wall triangle stands on one outline edge: its corners show two distinct (x, z).
      int u = id[i0], v = id[i1] != u ? id[i1] : id[i2];
      for (int w : {id[i1], id[i2]}) {
        if (w != u && w != v) return std::nullopt;
      }
      // A wall triangle whose corners all share one id has no width and names no edge to check.
      if (u != v) walls.emplace_back(std::min(u, v), std::max(u, v));
    }
  }

  std::vector<std::pair<int, int>> boundary, bottomBoundary;
  if (!Boundary(topEdges, boundary) || !Boundary(bottomEdges, bottomBoundary)) return std::nullopt;
  // Both lists come out sorted.
  if (boundary.empty() || boundary != bottomBoundary) return std::nullopt;
  for (const auto& w : walls) {
    // The search relies on the sorted boundary and on walls storing the smaller id first too.
    if (!std::binary_search(boundary.begin(), boundary.end(), w)) return std::nullopt;
  }

  std::vector<glm::dvec2> point(ids.size());
  for (std::size_t i = 0; i < b.points.size(); ++i) point[id[i]] = {b.points[i].x, b.points[i].z};

  PrismOutline outline;
  outline.edges.reserve(boundary.size());
  // Starts at a real corner, because the default zero would stretch the box to the origin.
  outline.lo = outline.hi = point[boundary[0].first];
  for (auto [u, v] : boundary) {
    outline.edges.emplace_back(point[u], point[v]);
    outline.lo = glm::min(outline.lo, glm::min(point[u], point[v]));
    outline.hi = glm::max(outline.hi, glm::max(point[u], point[v]));
  }
  return outline;
}
