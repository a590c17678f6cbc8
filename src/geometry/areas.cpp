/*
 * Measures and orients loops and meshes. The loop functions look only at x and z, while the mesh
 * and triangle areas use 3D cross products and so count slopes at their full size.
 * MakeClockWiseArea decides by the sign that CalculateArea gives.
 */
#include "geometry/areas.hpp"

#include "platform/math/shoelace.hpp"
#include "platform/mesh/mesh.hpp"

#include <glm/geometric.hpp>

#include <algorithm>

namespace Utils {
float CalculateArea(const std::vector<Vec3>& v) {
  return Shoelace::SignedArea<float>(v, [](const Vec3& p) { return p.x; }, [](const Vec3& p) { return p.z; });
}

std::vector<Vec3>& MakeClockWiseArea(std::vector<Vec3>& vertices, bool clockwise) {
  float area = CalculateArea(vertices);
  // The square (0,0), (1,0), (1,1), (0,1) in x and z has area 1, so it is reversed only when
  // clockwise is asked for.
  if ((area > 0 && clockwise) || (area < 0 && !clockwise)) std::reverse(vertices.begin(), vertices.end());
  return vertices;
}

std::vector<Vec2> Vertices2D(const std::vector<Vec3>& vertices) {
  std::vector<Vec2> out;
  out.reserve(vertices.size());
  // Order and count are kept, so an index into the result also names the 3D point.
  for (const Vec3& v : vertices) out.emplace_back(v.x, v.z);
  return out;
}

float CalculateSurfaceArea(const Mesh& mesh) {
  const std::vector<Vec3>& v = mesh.vertices();
  const std::vector<int>& t = mesh.triangles();
  const auto count = static_cast<int>(v.size());
  double sum = 0;
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    // A mesh between setting its vertices and its triangles may name vertices it lacks.
    if (std::max({t[k], t[k + 1], t[k + 2]}) >= count || std::min({t[k], t[k + 1], t[k + 2]}) < 0) continue;
    const Vec3& a = v[static_cast<std::size_t>(t[k])];
    const Vec3& b = v[static_cast<std::size_t>(t[k + 1])];
    const Vec3& c = v[static_cast<std::size_t>(t[k + 2])];
    // The cross product's length is twice the triangle's area; the halving is done once, on the
    // total.
    sum += glm::length(glm::cross(b - a, c - a));
  }
  return static_cast<float>(sum * 0.5);
}

float CalculateTriangleArea(const Vec3& a, const Vec3& b, const Vec3& c) {
  return 0.5f * glm::length(glm::cross(a - b, a - c));
}
}  // namespace Utils
