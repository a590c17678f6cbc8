/*
 * Scales a point set into a convex hull, and hashes the points so that Physics rebuilds the shape
 * when they change.
 */
#include "platform/physics/convex_hull_collider.hpp"

#include "platform/physics/collision_shape.hpp"

std::unique_ptr<CollisionShape> ConvexHullCollider::BuildShape(const Vec3& scale) const {
  std::vector<Vec3> scaled;
  scaled.reserve(points.size());
  for (const Vec3& p : points) scaled.push_back(p * scale);
  return CollisionShape::ConvexHull(scaled);
}

std::uint64_t ConvexHullCollider::ShapeKey() const {
  // Scale is left out because Physics::Signature hashes it separately.
  std::uint64_t h = HashFloats(4, {static_cast<float>(points.size())});
  for (const Vec3& p : points) h = HashFloats(h, {p.x, p.y, p.z});
  return h;
}
