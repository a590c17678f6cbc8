/*
 * Builds a sphere from the radius and the largest absolute scale axis: radius 0.5 under scale (1,
 * -3, 2) gives 1.5.
 */
#include "platform/physics/sphere_collider.hpp"

#include "platform/physics/collision_shape.hpp"

#include <algorithm>
#include <cmath>

std::unique_ptr<CollisionShape> SphereCollider::BuildShape(const Vec3& scale) const {
  float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  return CollisionShape::Sphere(radius * s);
}

std::uint64_t SphereCollider::ShapeKey() const { return HashFloats(2, {radius, center.x, center.y, center.z}); }
