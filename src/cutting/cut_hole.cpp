#include "cutting/cut_hole.hpp"

#include "platform/scene/transform.hpp"

#include <algorithm>
#include <cmath>

Mesh& CutHole::CleanUpMesh(Mesh& mesh) const {
  // The mesh comes in world coordinates, yet the floor's placement is applied once more:
  // on a level's first cut the floor is still scaled, which widens what counts as off-plane.
  const Transform& floor = transform();
  std::vector<int> deleteIndices;
  const std::vector<Vec3>& v = mesh.vertices();
  for (std::size_t i = 0; i < v.size(); ++i)
    if (!(std::abs(floor.TransformPoint(v[i]).y) <= 0.1f)) deleteIndices.push_back(static_cast<int>(i));
  return Utils::RemoveIndices(mesh, deleteIndices, false);
}

namespace Utils {
Mesh& RemoveIndices(Mesh& mesh, const std::vector<int>& deleteIndices, bool useUV) {
  const std::vector<Vec3> vertices = mesh.vertices();
  const std::vector<int> triangles = mesh.triangles();
  const std::vector<Vec2> uv = mesh.uv();
  auto deleted = [&](int i) { return std::find(deleteIndices.begin(), deleteIndices.end(), i) != deleteIndices.end(); };

  std::vector<int> map(vertices.size(), -1);
  std::vector<Vec3> newVertices;
  std::vector<Vec2> newUV;
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    if (deleted(static_cast<int>(i))) continue;
    map[i] = static_cast<int>(newVertices.size());
    newVertices.push_back(vertices[i]);
    if (useUV && i < uv.size()) newUV.push_back(uv[i]);
  }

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
