#pragma once
// What every cut's meshes are held to, by the cut tests and the cut fuzzer alike.
#include "platform/mesh/mesh.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace meshchecks {
/// Total area of the triangles, summed in double.
inline double Area(const Mesh& m) {
  double sum = 0;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    sum += 0.5 * glm::length(glm::cross(glm::dvec3(v[t[k + 1]] - v[t[k]]), glm::dvec3(v[t[k + 2]] - v[t[k]])));
  return sum;
}

/// Why the mesh is not a clean floor part (valid, flat at height 0, facing up, one copy of
/// each corner), or empty when it is.
inline std::string Fault(const Mesh& m) {
  if (!m.IsValid()) return "a triangle names a vertex the mesh does not have";
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (const Vec3& p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.z) || p.y != 0) return "a vertex off the floor's plane";
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    if (glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]).y <= 0)
      return "triangle " + std::to_string(k / 3) + " does not face up";
  std::vector<Vec3> sorted = v;
  std::sort(sorted.begin(), sorted.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = i + 1; j < sorted.size() && sorted[j].x - sorted[i].x <= 1e-6f; ++j)
      if (std::abs(sorted[j].z - sorted[i].z) <= 1e-6f)
        return "two copies of the corner at (" + std::to_string(sorted[i].x) + ", " + std::to_string(sorted[i].z) + ")";
  return "";
}
}  // namespace meshchecks
