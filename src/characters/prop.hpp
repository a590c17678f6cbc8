#pragma once
// A power-up on the floor. It spins in place until a character touches it, gives that
// character what its type says, rides above its head, shrinks and is gone.
#include "platform/scene/not_copied.hpp"
#include "platform/time/routine.hpp"
#include "platform/tween/tween.hpp"

class ActionOnCollision;
class Camera;

class Prop : public Behaviour {
 public:
  enum class Type { speed = 0, pogo = 1, view = 2, web = 3 };

  Type type = Type::speed;
  /// The idle spin.
  NotCopied<Tween> tr;
  /// The prop's contact relay; its first contact collects the prop.
  Ref<ActionOnCollision> ac;
  Ref<Camera> cam;

  void Awake() override;
  void Start() override;
  /// An untouched prop with no floor under it falls and is gone once below the water.
  void Update() override;
  /// Gives the prop to the character the relay recorded as the touching one.
  void ApplyProp();

 private:
  /// Touched already: a prop can be collected in the physics step before its Start.
  NotCopied<bool> collected_;
  /// Its floor was cut away: it is on its way down.
  NotCopied<bool> falling_;
  NotCopied<float> fallSpeed_;
};

/// The type's name as the state report and logs write it.
const char* TypeName(Prop::Type type);
