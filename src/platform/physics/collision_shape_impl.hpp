#pragma once
// What a collision shape holds for the world. Only the physics sources include this: it
// names Bullet's types.
#include "platform/physics/collision_shape.hpp"

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace physics_detail {
// Twice the triangle area, squared: below this a triangle has no usable normal.
inline constexpr float kMinDoubleAreaSqr = 1e-12f;

/// The grid over x and z that a tiled mesh is split on.
struct TileGrid {
  float x0 = 0, z0 = 0, cellX = 1, cellZ = 1;
  int cols = 1, rows = 1;
  bool operator==(const TileGrid&) const = default;
};
}  // namespace physics_detail

struct CollisionShape::Impl {
  Kind kind = Kind::Box;
  // Declared before `shape`, which refers to them and so must go first.
  std::vector<btScalar> vertices;
  std::vector<int> indices;
  std::vector<int> sourceTriangles;
  std::unique_ptr<btTriangleIndexVertexArray> meshData;
  std::unique_ptr<btTriangleInfoMap> edgeInfo;
  std::unique_ptr<btCollisionShape> shape;
  // A tile of a tiled mesh (tile >= 0): its grid and cell. Its vertices hold the three
  // corners of each triangle in turn, shared with no other triangle.
  physics_detail::TileGrid grid;
  int tile = -1;
  // Moves whenever a kept tile's edge data is changed in place, so that the world can tell
  // a tile it may leave untouched from one whose contacts now come out differently.
  std::uint32_t revision = 0;
};
