#pragma once
// A triangle mesh: shared vertices, a flat index list (three per triangle; a triangle
// (a, b, c) faces along (b - a) x (c - a)), optional uv, normals, tangents and bounds.
#include "platform/math/vec.hpp"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// Axis-aligned box given by centre and half size, as renderers report it.
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  void Encapsulate(const Vec3& p);
  bool Contains(const Vec3& p) const;
  /// The box around this one's eight corners after `m` (placement applied).
  Bounds Transformed(const glm::mat4& m) const;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string name) : name(std::move(name)) {}

  std::string name;

  const std::vector<Vec3>& vertices() const { return vertices_; }
  const std::vector<int>& triangles() const { return triangles_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const std::vector<Vec3>& normals() const { return normals_; }
  const std::vector<Vec4>& tangents() const { return tangents_; }
  const Bounds& bounds() const { return bounds_; }

  /// Replaces the vertices. Triangles that index past the new list are dropped only when
  /// the triangles are set again; until then `IsValid` reports the mismatch. Normals and
  /// tangents are cleared when the vertex count changes.
  void SetVertices(std::vector<Vec3> v);
  /// Replaces the triangle list; its length must be a multiple of 3 (a trailing partial
  /// triangle is dropped and logged). With vertices present, triangles naming a vertex
  /// outside the list are dropped and logged; with no vertices yet, the list is kept as is.
  void SetTriangles(std::vector<int> t);
  void SetUV(std::vector<Vec2> uv);
  void SetNormals(std::vector<Vec3> n);
  void SetTangents(std::vector<Vec4> t);
  /// Sets the box as given, for a mesh rebuilt from a copy whose box was kept.
  void SetBounds(const Bounds& b);
  void Clear();

  /// True when there is one uv per vertex.
  bool HasUV() const { return !uv_.empty() && uv_.size() == vertices_.size(); }

  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
  /// True when every index names a vertex and the index count is a multiple of 3.
  bool IsValid() const;

  /// Per-vertex normals: the average of the face normals of the triangles that use it.
  void RecalculateNormals();
  void RecalculateBounds();
  /// Tangents from uv where present, otherwise any unit vector perpendicular to the normal.
  void RecalculateTangents();

  /// Bumped on every change; collision shapes and GPU buffers rebuild when it moves.
  std::uint64_t version() const { return version_; }

 private:
  void Touch();
  bool TriangleInRange(std::size_t first) const;

  std::vector<Vec3> vertices_;
  std::vector<int> triangles_;
  std::vector<Vec2> uv_;
  std::vector<Vec3> normals_;
  std::vector<Vec4> tangents_;
  Bounds bounds_;
  std::uint64_t version_ = 0;
};
