/*
 * Collects triangles in two shared buffers and turns them into a mesh. Rod, Strand and Slab add to
 * the buffers through Tri in whatever mix the caller likes; Done hands them over and leaves the
 * builder empty for the next mesh.
 */
#include "content/shapes.hpp"

#include "platform/triangulate/triangulator.hpp"

#include <cmath>
#include <utility>

namespace Content {
// Each triangle gets three vertices of its own, so recalculated normals stay flat per face.
void ShapeBuilder::Tri(const Vec3& a, const Vec3& b, const Vec3& c) {
  int i = static_cast<int>(v_.size());
  v_.insert(v_.end(), {a, b, c});
  t_.insert(t_.end(), {i, i + 1, i + 2});
}

void ShapeBuilder::Rod(const Vec3& a, const Vec3& b, float thickness) {
  Vec3 d = Vectors::Normalized(b - a);
  if (d == Vec3(0)) return;
  // Crossing a near-vertical rod with up would give a length near zero; from 0.9 on, right is used
  // instead.
  Vec3 side = Vectors::Normalized(glm::cross(d, std::abs(d.y) < 0.9f ? Vectors::up : Vectors::right));
  Vec3 other = glm::cross(d, side);
  float h = thickness * 0.5f;
  Vec3 c[4] = {(side + other) * h, (other - side) * h, (-side - other) * h, (side - other) * h};
  for (int k = 0; k < 4; ++k) {
    Vec3 p0 = a + c[k], p1 = a + c[(k + 1) % 4], q0 = b + c[k], q1 = b + c[(k + 1) % 4];
    Tri(p0, q1, q0);
    Tri(p0, p1, q1);
  }
}

void ShapeBuilder::Strand(const std::vector<Vec3>& points, float thickness, bool closed) {
  std::size_t n = points.size();
  for (std::size_t i = 0; i + 1 < n; ++i) Rod(points[i], points[i + 1], thickness);
  if (closed && n > 2) Rod(points[n - 1], points[0], thickness);
}

void ShapeBuilder::Slab(const std::vector<Vec2>& outline, float depth, const glm::mat4& m) {
  std::vector<int> tris = Triangulator::Triangulate(outline);
  // Ear clipping gives clockwise triangles: each face below is wound to face outward.
  const bool ccw = Triangulator::SignedArea(outline) > 0;
  float h = depth * 0.5f;
  auto at = [&](Vec2 p, float z) { return Vec3(m * glm::vec4(p.x, p.y, z, 1)); };
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    Vec2 a = outline[static_cast<std::size_t>(tris[i])], b = outline[static_cast<std::size_t>(tris[i + 1])],
         c = outline[static_cast<std::size_t>(tris[i + 2])];
    // Seen from +z the triangles run clockwise, so the upper face swaps two corners and the lower
    // keeps them. A mirroring `m` would turn the slab inside out.
    Tri(at(a, h), at(c, h), at(b, h));
    Tri(at(a, -h), at(b, -h), at(c, -h));
  }
  for (std::size_t i = 0; i < outline.size(); ++i) {
    Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
    if (!ccw) std::swap(a, b);
    Tri(at(a, -h), at(b, -h), at(b, h));
    Tri(at(a, -h), at(b, h), at(a, h));
  }
}

std::shared_ptr<Mesh> ShapeBuilder::Done(const char* name) {
  auto m = std::make_shared<Mesh>(name);
  m->SetVertices(std::move(v_));
  m->SetTriangles(std::move(t_));
  m->RecalculateNormals();
  m->RecalculateBounds();
  v_.clear();
  t_.clear();
  return m;
}

std::vector<Vec2> Circle(float r, int n, Vec2 centre) {
  std::vector<Vec2> out;
  for (int i = 0; i < n; ++i) {
    // Stops one step short of the start (n = 8 ends at 315 degrees); Slab and a closed Strand join
    // the last point to the first.
    float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
    out.push_back(centre + Vec2(r * std::cos(a), r * std::sin(a)));
  }
  return out;
}
}  // namespace Content
