#pragma once
// Keeps a train of carts trailing its leader: each child of this object stays `spacing`
// behind the one before it (the first behind the leader), pulled along like a trailer and
// turned to face it.
#include "platform/scene/component.hpp"

class CartTrain : public Component {
 public:
  Ref<GameObject> leader;
  float spacing = 1.2f;

  void LateFollow();
  void Update() override { LateFollow(); }
  void OnCloned(const CloneMap& map) override { map.RemapInPlace(leader); }
};
