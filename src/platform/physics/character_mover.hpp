#pragma once
// The characters' collision-aware mover: an upright capsule moved by Move() with sweeps that
// stop at static colliders and other movers and slide along them. Each physics step it tests
// the ground again and falls under gravity when nothing holds it up, so a character whose
// floor is replaced by one with a hole drops through at once. A mover found at rest is not
// probed again within the same frame's step unless it or something near it has changed, and
// one resting on a flat plate that has only moved across it is probed by asking what lies
// under it instead of by a sweep. Switched off (enabled = false)
// it leaves the world: the object just follows its transform until switched on again.
#include "platform/physics/collider.hpp"

class CharacterMover : public Collider {
 public:
  /// Which sides a Move touched something on.
  enum CollisionFlags : unsigned { None = 0, Sides = 1, Above = 2, Below = 4 };

  CharacterMover() = default;
  CharacterMover(const CharacterMover& other);

  float radius = 0.5f;
  /// Tip to tip.
  float height = 2.0f;
  /// Capsule centre in the object's local space.
  Vec3 center{0};
  /// Gap kept to surfaces, so that sliding along them does not catch (0.001 to 0.1).
  float skinWidth = 0.01f;
  /// Steepest surface (degrees) that still counts as ground.
  float slopeLimit = 45;
  /// Falls under the world's gravity between moves; off, only Move moves it (its owner
  /// applies its own gravity).
  bool useGravity = true;

  /// Moves by `displacement` (world units) now, stopping at and sliding along what is in
  /// the way. Non-finite displacements are ignored. Does nothing while switched off.
  unsigned Move(const Vec3& displacement);

  /// Standing on ground since the last physics step or Move.
  bool isGrounded() const { return grounded_; }
  /// Vertical speed from gravity (negative while falling).
  float verticalSpeed() const { return verticalSpeed_; }
  unsigned collisionFlags() const { return flags_; }

 protected:
  std::unique_ptr<CollisionShape> BuildShape(const Vec3& scale) const override;
  Vec3 ShapeCenter() const override { return center; }
  std::uint64_t ShapeKey() const override;
  bool CanJoinBody() const override { return false; }

 private:
  friend class Physics;
  /// What the world sees of the mover: the capsule grown by two skins, so that it touches
  /// what the exact capsule only comes within a skin of (contacts, triggers, rays).
  std::unique_ptr<CollisionShape> BuildContactShape(const Vec3& scale) const;
  /// One physics substep: ground test and fall.
  void StepGravity(float dt, float gravity);
  /// Moves the capsule centre by `delta` with up to a few slides; returns the new centre.
  Vec3 Slide(Vec3 position, Vec3 delta, bool horizontal, unsigned& flags);
  Vec3 Depenetrate(Vec3 position, bool* pushed = nullptr);
  /// How far from the capsule a change could alter what a gravity step finds.
  float RestReach(float dt, float gravity) const;
  bool Walkable(const Vec3& normal) const;
  /// skinWidth made safe to compute with.
  float Skin() const;

  bool grounded_ = false;
  float verticalSpeed_ = 0;
  unsigned flags_ = None;
  // Where and under which settings the last gravity step found the mover at rest, and the
  // world's change count then.
  struct Rest {
    bool valid = false;
    Vec3 center{0};
    float dt = 0, gravity = 0, skinWidth = 0, slopeLimit = 0;
    std::uint64_t seen = 0;
  };
  Rest rest_;
  // The flat plate the last probe found the mover resting on, and the settings then.
  struct Flat {
    bool valid = false;
    float centerY = 0, height = 0;
    float dt = 0, gravity = 0, skinWidth = 0, slopeLimit = 0;
  };
  Flat flat_;
};
