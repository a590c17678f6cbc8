#pragma once
// Base of the collision components. A collider joins its engine's physics world when its
// object becomes active, follows the object's transform (or, with a Rigidbody beside it,
// becomes part of that body) and leaves when it is removed, switched off or deactivated.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"

#include <cstdint>
#include <memory>
#include <vector>

class CollisionShape;
class Physics;
class Rigidbody;

class Collider : public Component {
 public:
  Collider() = default;
  Collider(const Collider& other) : Component(other), isTrigger(other.isTrigger) {}

  /// Trigger colliders report overlaps (OnTrigger*) and stop nothing.
  bool isTrigger = false;

  /// The Rigidbody whose body this collider is part of, or nullptr.
  Rigidbody* attachedRigidbody() const;
  /// True while the world holds this collider.
  bool inWorld() const;

  void Awake() override;
  void OnDestroy() override;

  /// Takes changes made after Awake into the world now instead of at the next physics step.
  void Refresh();

 protected:
  friend class Physics;
  /// The shape at the object's scale, or nullptr when there is nothing to collide with.
  virtual std::unique_ptr<CollisionShape> BuildShape(const Vec3& scale) const = 0;
  /// The shapes this collider stands for in the world on its own (not in a body): by default
  /// BuildShape's one. `previous` holds what it stood for last time; a collider may move out
  /// of it what is still right instead of building it again.
  virtual std::vector<std::unique_ptr<CollisionShape>> BuildShapes(
      const Vec3& scale, std::vector<std::unique_ptr<CollisionShape>>& previous) const;
  /// Offset of the shape from the object's origin, in the object's local space.
  virtual Vec3 ShapeCenter() const { return Vec3(0); }
  /// Changes whenever the shape has to be built again.
  virtual std::uint64_t ShapeKey() const = 0;
  /// Concave shapes cannot be simulated as moving bodies; they stay static or kinematic.
  virtual bool CanJoinBody() const { return true; }

  Physics* physics_ = nullptr;
};

/// Helper for ShapeKey: folds the bits of values into a running hash.
std::uint64_t HashFloats(std::uint64_t seed, std::initializer_list<float> values);
