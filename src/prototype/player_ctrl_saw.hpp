#pragma once
// The mining prototype's walker: a rider with a saw and a train of carts, steered relative
// to the camera, either by the collision-aware mover (with its own gravity) or through a
// navigation agent. It takes no part in the arena's match.
#include "cutting/action_on_collision.hpp"
#include "platform/input/steering.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/material.hpp"
#include "platform/time/routine.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Animator;
class CharacterMover;
class NavMeshAgent;
class ParticleSystem;
class WorldText;

class PlayerCTRLSaw : public Behaviour {
 public:
  enum class Action { Dig = 0, Trade = 1 };
  /// One binding of an action to the relay of its zone.
  struct LayerActions {
    Action action = Action::Dig;
    Ref<ActionStayCollision> asc;
  };
  /// The walker's starting pose: position and Euler angles in [0, 360).
  struct Pose {
    Vec3 position{0};
    Vec3 eulerAngles{0};
  };

  std::vector<LayerActions> layerActionsTmp;
  std::map<Action, Ref<ActionStayCollision>> layerActions;
  Ref<GameObject> shovel, words;
  int cartCapacity = 1;
  int maxCart = 3;
  /// Parent of the train; its children are the carts, first to last.
  Ref<GameObject> carts;
  Ref<GameObject> cartPrefab;
  Ref<ParticleSystem> healBig, healOnce;
  Ref<WorldText> gemCount;
  std::vector<std::shared_ptr<Material>> snowyGround;
  /// True: the collision-aware mover; false: a navigation agent.
  bool useCtrl = true;
  std::string hAxis = "Horizontal";
  std::string vAxis = "Vertical";
  float constantGravity = -9.8f;
  float appliedGravity = 0;
  Ref<Animator> anim;
  Ref<CharacterMover> ctrl;
  Ref<Transform> camTrans;
  Quat lookDir{0, 0, 0, 0};
  float mineSpeed0 = 0;
  Pose transform0;
  /// The ground's material template under the walker, or none.
  std::shared_ptr<Material> groundMat;
  Ref<NavMeshAgent> navme;
  /// Plays (true) or pauses (false) the scene's saw; set by the scene, which owns the saw.
  std::function<void(bool)> sawing;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnCollisionStay(const Collision& c) override;

  /// One frame of steering, forward and sideways as the camera looks.
  void CombinedMove(Steering input);
  /// The bindings as a map. An action bound twice is bad scene data: it is logged with the
  /// action and the object, and only its first binding is kept.
  std::map<Action, Ref<ActionStayCollision>> ListToDict(const std::vector<LayerActions>& rList) const;
  /// A new cart 1.2 behind the last one (or the walker), facing the same way, at the train's end.
  GameObject* AddCart();
  int CartCount() const;
  GameObject* LastCart() const;
  /// ceil(cartCapacity / 3).
  int LayerCapacity() const;
  /// A uniform scale, at most 0.5, that fits `a` into the first cart with its share of room.
  Vec3 ComputeScale(const GameObject& a) const;
  void UpdateMineSpeed(float multiplier);
  /// Restarts both heal effects.
  void LevelUp();
  /// Switches between the mover and the navigation agent (the mover falls under the world's
  /// gravity only while the agent steers).
  void SetUseCtrl(bool value);

  // Hooks that do nothing yet.
  Routine SpendCoroutine(int m, bool commit);
  void SyncGem() {}
  void SetDig(bool canDig) { (void)canDig; }
  void SetTrade(bool canTrade) { (void)canTrade; }
  void UpdateCart() {}
  int CurrentLayer() const { return 0; }
  bool IsFull() const { return false; }

  void OnCloned(const CloneMap& map) override;

 private:
  void GroundContact(const Collision& c);
  /// Forward and right of the camera, flat on the ground.
  Vec3 FlatCameraAxis(const Vec3& axis) const;
};

std::string LogText(PlayerCTRLSaw::Action action);
