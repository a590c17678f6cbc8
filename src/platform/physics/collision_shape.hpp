#pragma once
// A collision shape built for the physics world from engine data. It owns the world's shape
// object and everything that object points into (vertex copies, the triangle tree, edge data).
#include "platform/math/vec.hpp"

#include <memory>
#include <vector>

class Mesh;

/// Opaque tag for the world's own shape object; only the physics sources look inside.
struct NativeShape;

class CollisionShape {
 public:
  enum class Kind { Box, Sphere, Capsule, ConvexHull, TriangleMesh };

  /// Sizes are final (object scale already applied); tiny or invalid sizes are clamped.
  static std::unique_ptr<CollisionShape> Box(const Vec3& halfExtents);
  static std::unique_ptr<CollisionShape> Sphere(float radius);
  /// Full length tip to tip along `axis` (0 = x, 1 = y, 2 = z).
  static std::unique_ptr<CollisionShape> Capsule(float radius, float height, int axis = 1);
  /// Hull of the finite points; nullptr when there are none.
  static std::unique_ptr<CollisionShape> ConvexHull(const std::vector<Vec3>& points);
  /// Static triangle mesh with internal-edge data, vertices multiplied by `scale`. Triangles
  /// with bad indices, non-finite corners or no area are left out; nullptr when none is left.
  static std::unique_ptr<CollisionShape> TriangleMesh(const Mesh& mesh, const Vec3& scale);

  ~CollisionShape();
  CollisionShape(const CollisionShape&) = delete;
  CollisionShape& operator=(const CollisionShape&) = delete;

  Kind kind() const;
  /// Triangles the world knows (after leaving out the unusable ones).
  int triangleCount() const;
  /// Index in the source mesh of a triangle the world reports; -1 when out of range.
  int SourceTriangle(int shapeTriangle) const;

  NativeShape* native() const;

 private:
  struct Impl;
  explicit CollisionShape(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
