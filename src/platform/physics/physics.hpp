#pragma once
// The physics world of one engine: colliders, bodies and character movers on Bullet, stepped
// by the frame in equal substeps of at most 1/60 s. Object layers are collision groups; the
// layer matrix says which groups collide (both ways: each side's mask must hold the other's
// group, rays included, which travel as the "Default" layer). After every substep it tells
// the components of both objects in a contact that it began, stays or ended; movers, which
// move themselves by sweeps, meet solid static meshes (the floor) only through those sweeps
// and report no contact with them. Anything moving that falls below kFallLimit is removed.
#include "platform/math/vec.hpp"
#include "platform/physics/raycast_hit.hpp"
#include "platform/scene/scene.hpp"

#include <cstdint>
#include <memory>
#include <string_view>

class CharacterMover;
class Collider;
class Rigidbody;

class Physics : private Scene::Listener {
 public:
  static constexpr unsigned kAllLayers = ~0u;
  /// Longest substep, in seconds.
  static constexpr float kMaxStep = 1.0f / 60.0f;
  /// Bodies and movers below this height are removed.
  static constexpr float kFallLimit = -50.0f;

  /// The world listens to `scene`, which must outlive it.
  explicit Physics(Scene& scene);
  ~Physics() override;
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  /// The world new colliders join. Set by the engine (or a test).
  static Physics* current();
  static void SetCurrent(Physics* physics);

  Vec3 gravity() const;
  void SetGravity(const Vec3& g);

  /// Advances by `dt` seconds in equal substeps of at most kMaxStep; nothing moves for dt <= 0.
  void Step(float dt);
  /// Brings the world up to the scene now: (re)activated objects, layers, shapes, placements.
  /// Step does this first; queries in between see the world of the last sync or change.
  void SyncTransforms();
  /// Physics substeps run so far.
  int stepCount() const;
  /// Objects the world holds (each standalone collider, body and mover is one).
  int objectCount() const;

  /// Whether objects on these two layers collide (all pairs do by default).
  void SetLayerCollision(int layerA, int layerB, bool collide);
  bool GetLayerCollision(int layerA, int layerB) const;

  /// Whether rays and casts stop at trigger colliders.
  bool queriesHitTriggers = true;

  /// First collider on a layer in `layerMask` along the ray, up to `maxDistance`. A zero or
  /// non-finite direction or distance finds nothing. No allocation per call.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               unsigned layerMask = kAllLayers) const;
  /// Same, but only colliders whose object `accept` takes count: the ray passes the others.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, unsigned layerMask,
               bool (*accept)(const GameObject&)) const;
  /// Same against the one named layer; an unknown name finds nothing.
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
               std::string_view layerName) const;
  /// Sweeps an upright capsule (centre, radius, tip-to-tip height) along the direction.
  bool CapsuleCast(const Vec3& center, float radius, float height, const Vec3& direction, float maxDistance,
                   RaycastHit& hit, unsigned layerMask = kAllLayers) const;

 private:
  friend class Collider;
  friend class MeshCollider;
  friend class Rigidbody;
  friend class CharacterMover;
  struct Impl;

  void OnDeactivated(GameObject& go) override;
  void OnRemoving(GameObject& go) override;

  void Register(Component& c);
  void Unregister(Component& c);
  void Refresh(GameObject& go);
  Rigidbody* AttachedBody(const Collider& c) const;
  bool InWorld(const Collider& c) const;

  bool BodyVelocity(const Rigidbody& rb, Vec3* linear, Vec3* angular) const;
  void SetBodyVelocity(const Rigidbody& rb, const Vec3* linear, const Vec3* angular);
  bool BodySleeping(const Rigidbody& rb) const;
  void WakeBody(const Rigidbody& rb);

  /// The mover's capsule centre; with `sync`, after taking in changes to it or its transform
  /// (which may rebuild its object, so not while the world walks its movers).
  bool MoverCenter(CharacterMover& m, Vec3& center, bool sync);
  /// Puts the capsule at `center` and the object's transform with it.
  void PlaceMover(CharacterMover& m, const Vec3& center);
  /// First static, kinematic or mover surface the capsule meets from `center` along `dir`.
  bool SweepMover(const CharacterMover& m, const Vec3& center, const Vec3& dir, float distance,
                  RaycastHit& hit) const;
  /// How far to move the capsule at `center` to leave its deepest overlap (false: none).
  bool MoverPenetration(const CharacterMover& m, const Vec3& center, Vec3& push);
  /// Counts every addition, removal and move of what stops movers, within the current step.
  std::uint64_t FixedChangeCount() const;
  /// Whether nothing that stops movers has changed within `reach` of the capsule at `center`
  /// since FixedChangeCount() read `since` in this step.
  bool FixedUnchangedNear(const CharacterMover& m, const Vec3& center, float reach, std::uint64_t since) const;
  /// Whether all that could stop the capsule at `center` within `reach` is flat static mesh
  /// at one `height`, with a triangle of it straight below the capsule's axis.
  bool FlatGroundUnder(const CharacterMover& m, const Vec3& center, float reach, float& height) const;

  std::unique_ptr<Impl> impl_;
};
