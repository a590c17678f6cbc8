#pragma once
#include "platform/math/vec.hpp"

class Collider;
class GameObject;
class Rigidbody;

/// What a ray or a sweep met first.
struct RaycastHit {
  Vec3 point{0};
  /// Surface normal at the hit, facing the ray.
  Vec3 normal{0};
  /// From the origin along the direction to the hit.
  float distance = 0;
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  /// The body the collider belongs to, if it is part of one.
  Rigidbody* rigidbody = nullptr;
  /// Triangle of the collider's source mesh for mesh colliders, -1 for other shapes.
  int triangleIndex = -1;
};
