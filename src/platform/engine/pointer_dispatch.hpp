#pragma once
// Delivers the pointer's presses and releases to the scene object under it: a ray from the
// main camera through the pointer finds the first object that takes presses (one of its
// components says so), passing those that do not; the release goes to the object that got
// the press, wherever the pointer is then.
#include "platform/scene/game_object.hpp"

class InputState;
class Physics;

class PointerDispatch {
 public:
  void Step(const InputState& input, const Physics& physics);

 private:
  Ref<GameObject> pressed_;
};
