#pragma once
// A body moved by the simulation: gravity, contacts and velocities drive its object's
// transform. Its shape is made of the solid colliders on the same object (mesh colliders
// excepted, which stay static); without any it still falls but touches nothing.
#include "platform/math/vec.hpp"
#include "platform/scene/component.hpp"

class Physics;

class Rigidbody : public Component {
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody& other);

  float mass = 1;
  /// Share of linear and angular speed lost per second, 0..1.
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity = true;
  /// Kinematic bodies follow their transform and push others without being pushed.
  bool isKinematic = false;

  /// World-space velocity (units per second); kept while the body is out of the world.
  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  /// World-space angular velocity (radians per second).
  Vec3 angularVelocity() const;
  void SetAngularVelocity(const Vec3& w);

  bool IsSleeping() const;
  void WakeUp();

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  Physics* physics_ = nullptr;
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
};
