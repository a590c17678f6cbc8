#pragma once
#include "platform/physics/collider.hpp"

#include <vector>

/// The convex hull of a set of points in the object's local space (splinters, props).
class ConvexHullCollider : public Collider {
 public:
  std::vector<Vec3> points;

 protected:
  std::unique_ptr<CollisionShape> BuildShape(const Vec3& scale) const override;
  std::uint64_t ShapeKey() const override;
};
