#pragma once
// The water under the floor: whatever its relay lets through is removed with a splash.
#include "platform/scene/component.hpp"
#include "platform/scene/game_object.hpp"

class ActionOnCollision;
class AudioHolder;

class Water : public Component {
 public:
  Ref<GameObject> splashPrefab;
  Ref<ActionOnCollision> ac;
  /// Plays the Drop sound.
  Ref<AudioHolder> ah;

  void Awake() override;
  /// Removes the relay's latest object, with the Drop sound and a splash when there is a template.
  void DestroyObj();
};
