/*
 * Holds a triangle mesh's vertex, index, uv, normal and tangent lists and derives normals,
 * tangents and a bounding box from them. Every setter and Recalculate method ends in Touch, so
 * version_ moves with each change. Setters recompute nothing: after new vertices the caller asks
 * for normals, tangents and bounds itself. Because vertices can be replaced after the indices were
 * checked, the normal and tangent passes test each triangle again before using it.
 */
#include "platform/mesh/mesh.hpp"

#include "platform/log/debug.hpp"

#include <algorithm>
#include <cmath>

void Bounds::Encapsulate(const Vec3& p) {
  Vec3 lo = glm::min(min(), p);
  Vec3 hi = glm::max(max(), p);
  *this = FromMinMax(lo, hi);
}

bool Bounds::Contains(const Vec3& p) const {
  Vec3 lo = min();
  Vec3 hi = max();
  return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
}

// A list of the same length keeps the old normals and tangents until they are recalculated.
// Triangles are not rechecked here, so a shorter list can leave indices that IsValid reports.
void Mesh::SetVertices(std::vector<Vec3> v) {
  // Normals and tangents describe the old vertices; keeping a list of the wrong length
  // would hand renderers stale data.
  if (v.size() != vertices_.size()) {
    normals_.clear();
    tangents_.clear();
  }
  vertices_ = std::move(v);
  Touch();
}

void Mesh::SetTriangles(std::vector<int> t) {
  if (t.size() % 3 != 0) {
    Debug::Log("Mesh {0}: triangle list of {1} indices is not a multiple of 3; the last {2} dropped", name,
               t.size(), t.size() % 3);
    t.resize(t.size() - t.size() % 3);
  }
  // Indices are checked only once both lists are present, so either may be set first.
  if (!vertices_.empty()) {
    const int n = vertexCount();
    // Compacts in place: kept never passes i, so no unread index is overwritten. With nine indices
    // and a bad middle triangle, 6..8 move to 3..5 and kept ends at 6.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < t.size(); i += 3) {
      bool inRange = true;
      for (std::size_t k = 0; k < 3; ++k) inRange = inRange && t[i + k] >= 0 && t[i + k] < n;
      if (!inRange) continue;
      for (std::size_t k = 0; k < 3; ++k) t[kept + k] = t[i + k];
      kept += 3;
    }
    if (kept != t.size()) {
      Debug::Log("Mesh {0}: {1} triangles name vertices outside 0..{2} and were dropped", name,
                 (t.size() - kept) / 3, n - 1);
      t.resize(kept);
    }
  }
  triangles_ = std::move(t);
  Touch();
}

void Mesh::SetUV(std::vector<Vec2> uv) {
  uv_ = std::move(uv);
  Touch();
}

void Mesh::SetNormals(std::vector<Vec3> n) {
  normals_ = std::move(n);
  Touch();
}

void Mesh::SetTangents(std::vector<Vec4> t) {
  tangents_ = std::move(t);
  Touch();
}

void Mesh::SetBounds(const Bounds& b) {
  bounds_ = b;
  Touch();
}

void Mesh::Clear() {
  vertices_.clear();
  triangles_.clear();
  uv_.clear();
  normals_.clear();
  tangents_.clear();
  bounds_ = Bounds{};
  Touch();
}

bool Mesh::IsValid() const {
  if (triangles_.size() % 3 != 0) return false;
  const int n = vertexCount();
  return std::all_of(triangles_.begin(), triangles_.end(), [n](int i) { return i >= 0 && i < n; });
}

// The caller guarantees that first + 2 lies within the index list.
bool Mesh::TriangleInRange(std::size_t first) const {
  const int n = vertexCount();
  for (std::size_t k = first; k < first + 3; ++k) {
    if (triangles_[k] < 0 || triangles_[k] >= n) return false;
  }
  return true;
}

void Mesh::RecalculateNormals() {
  std::vector<Vec3> sum(vertices_.size(), Vec3(0));
  for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
    if (!TriangleInRange(i)) continue;
    const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
    // Unit length gives each face equal weight whatever its area, and degenerate faces add zero.
    // Edges along +z then +x give +y, so the front is the side seen clockwise.
    Vec3 face = Vectors::Normalized(glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]));
    sum[a] += face;
    sum[b] += face;
    sum[c] += face;
  }
  for (Vec3& n : sum) n = Vectors::Normalized(n);
  normals_ = std::move(sum);
  Touch();
}

void Mesh::RecalculateBounds() {
  // The first finite vertex seeds the box, which keeps the origin out of it; with none, the box
  // collapses to the origin.
  bool any = false;
  Vec3 lo(0), hi(0);
  for (const Vec3& v : vertices_) {
    // A stray NaN or infinity would swallow the whole box.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) continue;
    lo = any ? glm::min(lo, v) : v;
    hi = any ? glm::max(hi, v) : v;
    any = true;
  }
  bounds_ = Bounds::FromMinMax(lo, hi);
  Touch();
}

namespace {
// Any unit vector perpendicular to n (n is unit or zero).
Vec3 AnyPerpendicular(const Vec3& n) {
  // Switching axis when n is nearly along x keeps the cross product well away from zero length.
  Vec3 axis = std::abs(n.x) < 0.9f ? Vectors::right : Vectors::forward;
  Vec3 t = Vectors::Normalized(glm::cross(axis, n));
  return glm::length(t) > 0 ? t : Vectors::right;
}
}  // namespace

void Mesh::RecalculateTangents() {
  const std::size_t n = vertices_.size();
  if (normals_.size() != n) RecalculateNormals();
  std::vector<Vec3> tan(n, Vec3(0));
  std::vector<Vec3> bitan(n, Vec3(0));
  if (HasUV()) {
    // Per-triangle tangent frames from the uv gradient, summed per vertex.
    for (std::size_t i = 0; i + 2 < triangles_.size(); i += 3) {
      if (!TriangleInRange(i)) continue;
      const int a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
      Vec3 e1 = vertices_[b] - vertices_[a];
      Vec3 e2 = vertices_[c] - vertices_[a];
      Vec2 d1 = uv_[b] - uv_[a];
      Vec2 d2 = uv_[c] - uv_[a];
      // Twice the signed uv area; near zero the gradient has no solution.
      float det = d1.x * d2.y - d2.x * d1.y;
      if (std::abs(det) < 1e-12f) continue;
      float r = 1.0f / det;
      Vec3 t = (e1 * d2.y - e2 * d1.y) * r;
      Vec3 s = (e2 * d1.x - e1 * d2.x) * r;
      for (int v : {a, b, c}) {
        tan[v] += t;
        bitan[v] += s;
      }
    }
  }
  std::vector<Vec4> out(n);
  for (std::size_t v = 0; v < n; ++v) {
    const Vec3& nv = normals_[v];
    // Gram-Schmidt against the normal; fall back to any perpendicular where uv gave nothing.
    Vec3 t = Vectors::Normalized(tan[v] - nv * glm::dot(nv, tan[v]));
    if (glm::length(t) == 0) t = AnyPerpendicular(nv);
    // Mirrored uv gives -1. Without uv data the bitangent sum is zero, so w is 1.
    float w = glm::dot(glm::cross(nv, t), bitan[v]) < 0 ? -1.0f : 1.0f;
    out[v] = Vec4(t, w);
  }
  tangents_ = std::move(out);
  Touch();
}

void Mesh::Touch() { ++version_; }

Bounds Bounds::Transformed(const glm::mat4& m) const {
  Vec3 lo(INFINITY), hi(-INFINITY);
  for (int i = 0; i < 8; ++i) {
    // The bits of i pick the corner: 5 is +x, -y, +z.
    Vec3 c = center + Vec3((i & 1) ? extents.x : -extents.x, (i & 2) ? extents.y : -extents.y,
                           (i & 4) ? extents.z : -extents.z);
    // Drops w without dividing, so m must be affine.
    Vec3 w = Vec3(m * glm::vec4(c, 1));
    lo = glm::min(lo, w);
    hi = glm::max(hi, w);
  }
  return FromMinMax(lo, hi);
}
