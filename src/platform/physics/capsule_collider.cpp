#include "platform/physics/capsule_collider.hpp"

#include "platform/physics/collision_shape.hpp"

#include <algorithm>
#include <cmath>

std::unique_ptr<CollisionShape> CapsuleCollider::BuildShape(const Vec3& scale) const {
  const int axis = static_cast<int>(direction);
  const Vec3 s = glm::abs(scale);
  // Length follows the capsule's own axis, the radius the larger of the other two.
  float along = s[axis];
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  return CollisionShape::Capsule(radius * across, height * along, axis);
}

std::uint64_t CapsuleCollider::ShapeKey() const {
  return HashFloats(3, {radius, height, static_cast<float>(direction), center.x, center.y, center.z});
}
