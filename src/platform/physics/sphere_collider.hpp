#pragma once
#include "platform/physics/collider.hpp"

/// A sphere; the object's largest scale axis scales its radius.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  Vec3 center{0};

 protected:
  std::unique_ptr<CollisionShape> BuildShape(const Vec3& scale) const override;
  Vec3 ShapeCenter() const override { return center; }
  std::uint64_t ShapeKey() const override;
};
