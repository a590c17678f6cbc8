#pragma once
// Flat pieces in the x-z plane for the shatter tests, triangles facing up.
#include "platform/mesh/mesh.hpp"

#include <cmath>
#include <memory>
#include <vector>

namespace shatter_test {

/// Corners, three per triangle, turned to face up.
inline std::vector<Vec3> FacingUp(std::vector<Vec3> corners) {
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    if (glm::cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]).y < 0) std::swap(corners[i + 1], corners[i + 2]);
  return corners;
}

/// The rectangle [x0, x1] x [z0, z1] at height y.
inline std::vector<Vec3> Rectangle(float x0, float z0, float x1, float z1, float y = 0) {
  return FacingUp({{x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z0}, {x1, y, z1}, {x0, y, z1}});
}

/// A square of side `outer` centred on the origin with a centred square hole of side `inner`.
inline std::vector<Vec3> Frame(float outer, float inner) {
  const float o = outer / 2, i = inner / 2;
  std::vector<Vec3> c;
  for (auto r : {Rectangle(-o, -o, o, -i), Rectangle(-o, i, o, o), Rectangle(-o, -i, -i, i), Rectangle(i, -i, o, i)})
    c.insert(c.end(), r.begin(), r.end());
  return c;
}

/// A regular polygon of `sides` around (x, z), as a fan.
inline std::vector<Vec3> Disc(float x, float z, float radius, int sides) {
  std::vector<Vec3> c;
  for (int k = 0; k < sides; ++k) {
    const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
    const float b = 6.2831853f * static_cast<float>(k + 1) / static_cast<float>(sides);
    c.insert(c.end(), {{x, 0, z}, {x + radius * std::cos(a), 0, z + radius * std::sin(a)},
                       {x + radius * std::cos(b), 0, z + radius * std::sin(b)}});
  }
  return FacingUp(c);
}

inline double Area(const std::vector<Vec3>& corners) {
  double a = 0;
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3)
    a += 0.5 * std::fabs(glm::cross(corners[i + 1] - corners[i], corners[i + 2] - corners[i]).y);
  return a;
}

/// A mesh with separate corners per triangle.
inline std::shared_ptr<Mesh> MeshOf(const std::vector<Vec3>& corners) {
  auto m = std::make_shared<Mesh>("piece");
  std::vector<int> t(corners.size());
  for (std::size_t i = 0; i < t.size(); ++i) t[i] = static_cast<int>(i);
  m->SetVertices(corners);
  m->SetTriangles(t);
  m->RecalculateBounds();
  return m;
}

/// Area of the faces of `mesh` that face straight up.
inline double TopArea(const Mesh& mesh) {
  double a = 0;
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    const Vec3 n = glm::cross(v[static_cast<std::size_t>(t[i + 1])] - v[static_cast<std::size_t>(t[i])],
                              v[static_cast<std::size_t>(t[i + 2])] - v[static_cast<std::size_t>(t[i])]);
    if (n.y > 0 && std::fabs(n.x) + std::fabs(n.z) < 1e-6f * std::fabs(n.y)) a += 0.5 * n.y;
  }
  return a;
}

}  // namespace shatter_test
