/*
 * Turns a loop of floor points into a flat piece or a closed prism, and strips listed vertices
 * from a mesh. Both builders go through TopFace, which may turn the caller's loop round and leaves
 * the top ring and its triangles in step with it; Finish then wraps the arrays as a mesh. Ring
 * keeps the loop's order, so index i names the same point in the loop and in its rings.
 */
#include "cutting/mesh_builders.hpp"

#include "geometry/areas.hpp"
#include "platform/triangulate/triangulator.hpp"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Utils {
namespace {
std::vector<Vec3> Ring(const std::vector<Vec3>& loop, float height) {
  std::vector<Vec3> ring;
  ring.reserve(loop.size());
  for (const Vec3& p : loop) ring.emplace_back(p.x, p.y + height, p.z);
  return ring;
}

// Orients the loop, triangulates the ring `height` above it and makes every top triangle
// face up. When the ear clipping gives up, what it returns faces down: the loop is turned
// round and triangulated again, and the scan goes on from the next triangle.
std::vector<int> TopFace(std::vector<Vec3>& linePoses0, float height, std::vector<Vec3>& ring) {
  MakeClockWiseArea(linePoses0, false);
  ring = Ring(linePoses0, height);
  std::vector<int> tris = Triangulator::Triangulate(Vertices2D(ring));
  for (std::size_t t = 0; 3 * t + 2 < tris.size(); ++t) {
    const Vec3& a = ring[static_cast<std::size_t>(tris[3 * t])];
    const Vec3& b = ring[static_cast<std::size_t>(tris[3 * t + 1])];
    const Vec3& c = ring[static_cast<std::size_t>(tris[3 * t + 2])];
    Vec3 n = Vectors::Normalized(glm::cross(b - a, c - a));
    if (n == Vectors::zero) continue;
    float cosine = glm::dot(n, Vectors::up) / (glm::length(n) * glm::length(Vectors::up));
    // Rounding can push the cosine just past 1, where acos gives NaN. On a flat loop the angle is
    // 0 for a triangle facing up and 180 for one facing down.
    float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f)) * 57.29578f;
    if (angle > 0.1f) {
      std::reverse(linePoses0.begin(), linePoses0.end());
      ring = Ring(linePoses0, height);
      tris = Triangulator::Triangulate(Vertices2D(ring));
    }
  }
  return tris;
}

std::shared_ptr<Mesh> Finish(std::vector<Vec3> vertices, std::vector<int> triangles) {
  auto mesh = std::make_shared<Mesh>("Triangulate_Mesh");
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}
}  // namespace

std::shared_ptr<Mesh> MakePlaneMesh(std::vector<Vec3>& linePoses0) {
  std::vector<Vec3> ring;
  std::vector<int> tris = TopFace(linePoses0, 0.01f, ring);
  return Finish(std::move(ring), std::move(tris));
}

std::shared_ptr<Mesh> MakeMesh(std::vector<Vec3>& linePoses0) {
  std::vector<Vec3> vertices;
  std::vector<int> tris = TopFace(linePoses0, 0.5f, vertices);
  const int n = static_cast<int>(linePoses0.size());
  // Built after TopFace, which may have reversed the loop: only then do i and i + n name the same
  // corner above and below.
  std::vector<Vec3> bottom = Ring(linePoses0, -0.5f);
  vertices.insert(vertices.end(), bottom.begin(), bottom.end());

  // Fixed before the bottom is appended, so the loop mirrors just the top triangles. A square
  // needs 6 indices for the top, 6 for the bottom and 24 for its four walls: the 36 reserved.
  const std::size_t top = tris.size();
  tris.reserve(2 * top + 6 * static_cast<std::size_t>(n));
  for (std::size_t k = 0; k + 2 < top; k += 3) {
    int a = tris[k], b = tris[k + 1], c = tris[k + 2];
    tris.insert(tris.end(), {c + n, b + n, a + n});
  }
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    // Two triangles per wall; on a counter-clockwise loop this order faces them outward. The
    // modulo joins the last corner to the first.
    tris.insert(tris.end(), {j, j + n, i, j + n, i + n, i});
  }
  return Finish(std::move(vertices), std::move(tris));
}
}  // namespace Utils

namespace Utils {
Mesh& RemoveIndices(Mesh& mesh, const std::vector<int>& deleteIndices, bool useUV) {
  const std::vector<Vec3> vertices = mesh.vertices();
  const std::vector<int> triangles = mesh.triangles();
  const std::vector<Vec2> uv = mesh.uv();
  auto deleted = [&](int i) { return std::find(deleteIndices.begin(), deleteIndices.end(), i) != deleteIndices.end(); };

  // Old number to new, -1 for deleted. Deleting vertex 1 of 4 gives 0, -1, 1, 2, so triangle (0,
  // 2, 3) becomes (0, 1, 2) and the old (0, 1, 2) is dropped.
  std::vector<int> map(vertices.size(), -1);
  std::vector<Vec3> newVertices;
  std::vector<Vec2> newUV;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (deleted(static_cast<int>(i))) continue;
    map[i] = static_cast<int>(newVertices.size());
    newVertices.push_back(vertices[i]);
    if (useUV && i < uv.size()) newUV.push_back(uv[i]);
  }

  // Also turns away numbers outside the vertex list, so a stale triangle is dropped instead of
  // reading past the map.
  auto kept = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < map.size() && map[static_cast<std::size_t>(i)] >= 0; };
  std::vector<int> newTriangles;
  for (std::size_t k = 2; k < triangles.size(); k += 3) {
    int a = triangles[k - 2], b = triangles[k - 1], c = triangles[k];
    if (!kept(a) || !kept(b) || !kept(c)) continue;
    for (int i : {a, b, c}) newTriangles.push_back(map[static_cast<std::size_t>(i)]);
  }

  // Triangles first: at no moment does the mesh name a vertex beyond its count.
  mesh.SetTriangles(std::move(newTriangles));
  mesh.SetVertices(std::move(newVertices));
  if (useUV) mesh.SetUV(std::move(newUV));
  mesh.RecalculateNormals();
  mesh.RecalculateTangents();
  return mesh;
}
}  // namespace Utils
