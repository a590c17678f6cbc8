#pragma once
#include "platform/physics/collider.hpp"

/// A capsule along one local axis: `height` from tip to tip, `radius` of the caps.
class CapsuleCollider : public Collider {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };

  float radius = 0.5f;
  float height = 2.0f;
  Direction direction = Direction::Y;
  Vec3 center{0};

 protected:
  std::unique_ptr<CollisionShape> BuildShape(const Vec3& scale) const override;
  Vec3 ShapeCenter() const override { return center; }
  std::uint64_t ShapeKey() const override;
};
