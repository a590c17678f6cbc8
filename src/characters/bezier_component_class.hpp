#pragma once
// One flight of an object along a raised quadratic Bezier arc to a destination object.
// The arc's start and middle are fixed when the flight is made; its end follows the
// destination, so a flight to a moving object still ends on it.
#include "platform/math/vec.hpp"
#include "platform/scene/game_object.hpp"

class BezierComponentClass {
 public:
  /// Progress per second of the flights made without a speed of their own.
  static constexpr float kDefaultSpeed = 2;

  /// Set once the destination object no longer exists.
  bool invalid = false;
  /// The flown object's position, and the destination's, when the flight was made.
  Vec3 pI{0};
  Vec3 pF{0};
  /// Progress, 0 at the start and 1 on arrival.
  float t = 0;
  /// Height of the arc's middle control point above the halfway point.
  float h = 2;
  Ref<Transform> orginalTransform;
  Ref<Transform> destinationTransform;
  Quat initRot{1, 0, 0, 0};
  /// Switched on when the flight arrives (may be none).
  Ref<GameObject> showThisGO;
  /// Spin rates per axis, for CurrentRot.
  Vec3 rotSeed{0};
  /// Progress per second.
  float speed = 0;

  BezierComponentClass(GameObject& orginalGO, GameObject& destinationGO, float h, float speed);
  /// A flight that switches `ShowWhenComplete` on when it arrives; it flies at kDefaultSpeed.
  BezierComponentClass(GameObject& orginalGO, GameObject& destinationGO, float h, GameObject* ShowWhenComplete);

  /// One sign for all three axes, then three rates in [1, 2].
  void GenRotSeed();
  /// The point of the arc at the present progress.
  Vec3 CurrentPos() const;
  /// Advances the progress by a frame and moves the flown object onto the arc.
  void Tick();
  /// The same advance without moving anything.
  void TickTime();
  /// Euler angles (degrees) of a spin for the present progress: the start orientation's
  /// angles plus rotSeed x t x 180 per axis. Flights do not apply it.
  Vec3 CurrentRot() const;
};
