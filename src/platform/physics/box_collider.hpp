#pragma once
#include "platform/physics/collider.hpp"

/// An axis-aligned box in the object's local space.
class BoxCollider : public Collider {
 public:
  /// Full size along the local axes, before the object's scale.
  Vec3 size{1, 1, 1};
  Vec3 center{0};

 protected:
  std::unique_ptr<CollisionShape> BuildShape(const Vec3& scale) const override;
  Vec3 ShapeCenter() const override { return center; }
  std::uint64_t ShapeKey() const override;
};
