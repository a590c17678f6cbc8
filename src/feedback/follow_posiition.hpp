#pragma once
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"

/// Copies chosen world coordinates of a target object every frame (the camera rig follows
/// the player this way).
class FollowPosiition : public Component {
 public:
  Ref<GameObject> transTarget;
  bool copyX = false;
  bool copyY = false;
  bool copyZ = false;

  void Update() override;
  /// All flags on, then x off when dir.y truncates to 0, otherwise z off.
  void Turn(const Vec3& dir);
  void OnCloned(const CloneMap& map) override { map.RemapInPlace(transTarget); }
};
