/*
 * Builds the box's shape from half its scaled size; size 2 at scale -3 gives half extent 3.
 */
#include "platform/physics/box_collider.hpp"

#include "platform/physics/collision_shape.hpp"

std::unique_ptr<CollisionShape> BoxCollider::BuildShape(const Vec3& scale) const {
  return CollisionShape::Box(glm::abs(size * scale) * 0.5f);
}

std::uint64_t BoxCollider::ShapeKey() const {
  return HashFloats(1, {size.x, size.y, size.z, center.x, center.y, center.z});
}
