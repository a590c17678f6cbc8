#include "render/plate_rim.hpp"

#include "geometry/mesh_edges.hpp"
#include "platform/mesh/mesh.hpp"

#include <cmath>

std::vector<PlateRim::Edge> PlateRim::BoundaryEdges(const Mesh& mesh) {
  const PositionEdgeSet sides = Utils::GetSideEdgesByPosition(mesh);
  std::vector<Edge> out;
  out.reserve(sides.size());
  if (sides.empty()) return out;
  // A side edge has one triangle: that triangle gives the edge its direction and the
  // corner inside the plate.
  const std::vector<Vec3>& v = mesh.vertices();
  const std::vector<int>& t = mesh.triangles();
  const int n = mesh.vertexCount();
  auto finite = [](const Vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); };
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
    const Vec3 p[3] = {v[static_cast<std::size_t>(t[i])], v[static_cast<std::size_t>(t[i + 1])],
                       v[static_cast<std::size_t>(t[i + 2])]};
    if (!finite(p[0]) || !finite(p[1]) || !finite(p[2])) continue;  // the side edges leave these out too
    for (int k = 0; k < 3; ++k) {
      const Vec3& a = p[k];
      const Vec3& b = p[(k + 1) % 3];
      if (!Vectors::Exact(a, b) && (sides.Contains({a, b}) || sides.Contains({b, a})))
        out.push_back({a, b, p[(k + 2) % 3]});
    }
  }
  return out;
}

void PlateRim::BuildWalls(const Mesh& mesh, float depth, RimMesh& out, float lip) {
  out.Clear();
  for (const Edge& e : BoundaryEdges(mesh)) {
    Vec3 along = e.b - e.a;
    Vec3 facing = glm::cross(along, e.inside - e.a);
    float area2 = glm::length(facing);
    if (area2 < 1e-12f) continue;  // a sliver has no facing to hang the wall from
    Vec3 down = -facing / area2 * depth;
    Vec3 outward = Vectors::Normalized(glm::cross(along, facing));
    if (glm::dot(outward, e.inside - e.a) > 0) outward = -outward;
    Vec3 quad[4] = {e.a, e.b, e.b + down, e.a + down};
    // Wind so that the face points outward.
    bool flip = glm::dot(glm::cross(quad[1] - quad[0], quad[2] - quad[0]), outward) < 0;
    auto base = static_cast<std::uint32_t>(out.positions.size());
    for (const Vec3& p : quad) {
      out.positions.push_back(p);
      out.normals.push_back(outward);
    }
    std::uint32_t tri[6] = {0, 1, 2, 0, 2, 3};
    if (flip) {
      std::swap(tri[1], tri[2]);
      std::swap(tri[4], tri[5]);
    }
    for (std::uint32_t k : tri) out.indices.push_back(base + k);
    if (lip > 0) {
      // The lip lies on the top, a hair above it, reaching `lip` inward from the edge.
      Vec3 up = facing / area2;
      Vec3 in = -outward * lip + up * (depth * 0.01f);
      Vec3 strip[4] = {e.a + up * (depth * 0.01f), e.b + up * (depth * 0.01f), e.b + in, e.a + in};
      bool flipLip = glm::dot(glm::cross(strip[1] - strip[0], strip[2] - strip[0]), up) < 0;
      base = static_cast<std::uint32_t>(out.positions.size());
      for (const Vec3& p : strip) {
        out.positions.push_back(p);
        out.normals.push_back(up);
      }
      std::uint32_t lt[6] = {0, 1, 2, 0, 2, 3};
      if (flipLip) {
        std::swap(lt[1], lt[2]);
        std::swap(lt[4], lt[5]);
      }
      for (std::uint32_t k : lt) out.indices.push_back(base + k);
    }
  }
}
