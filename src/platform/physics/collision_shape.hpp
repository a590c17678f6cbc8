#pragma once
// A collision shape built for the physics world from engine data. It owns the world's shape
// object and everything that object points into (vertex copies, the triangle tree, edge data).
#include "platform/math/vec.hpp"

#include <cstdint>
#include <memory>
#include <optional>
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
  /// The same mesh split into tiles of a grid over x and z: one static shape per tile that
  /// holds triangles (by centroid), whose internal-edge data knows the neighbours in other
  /// tiles. Tiles of an earlier build in `previous` that neither changed nor touch a change
  /// are moved out of it and kept as they are; only the others are built again, so a cut
  /// rebuilds the few tiles around its hole. Meshes of under 64 triangles make one tile.
  static std::vector<std::unique_ptr<CollisionShape>> TriangleMeshTiles(
      const Mesh& mesh, const Vec3& scale, std::vector<std::unique_ptr<CollisionShape>>& previous);

  ~CollisionShape();
  CollisionShape(const CollisionShape&) = delete;
  CollisionShape& operator=(const CollisionShape&) = delete;

  Kind kind() const;
  /// Triangles the world knows (after leaving out the unusable ones).
  int triangleCount() const;
  /// Index in the source mesh of a triangle the world reports; -1 when out of range.
  int SourceTriangle(int shapeTriangle) const;
  /// Whether this is one tile of a tiled mesh.
  bool tile() const;
  /// Moves whenever a later build of the tiled mesh, keeping this tile, changes its edge data.
  std::uint32_t revision() const;

  /// A mesh triangle's internal-edge data: for each edge, the angle to the neighbour across it.
  struct EdgeAngles {
    float v0v1 = 0, v1v2 = 0, v2v0 = 0;
    int flags = 0;
    bool operator==(const EdgeAngles&) const = default;
  };
  /// The data of a triangle the world knows; nothing when it has no neighbour across an edge.
  std::optional<EdgeAngles> InternalEdge(int shapeTriangle) const;

  NativeShape* native() const;

  /// What the shape holds; defined for the physics sources only.
  struct Impl;

 private:
  explicit CollisionShape(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
