#pragma once
// The look of a body that carries an Animator: riders lean into their travel and bob on
// the saw while the "Speed" parameter says they move, easing in and out. Drawn only; the
// scene's transforms stay as the simulation left them.
#include "platform/math/vec.hpp"
#include "platform/scene/object.hpp"

#include <glm/mat4x4.hpp>

#include <unordered_map>

class RiderPose {
 public:
  static constexpr float kLeanDegrees = 9;
  static constexpr float kBobHeight = 0.05f;
  static constexpr float kBobPerSecond = 7;

  /// Eases each body's drawn speed toward its animator's `speed` over `dt` seconds and
  /// forgets bodies not seen since the last call to Sweep.
  float Ease(ObjectId id, float speed, float dt);
  void Sweep();

  /// World-space matrix that poses a body standing at `pivot`, moving along `travel` (x-z)
  /// at drawn speed `amount` in [0, 1], at render time `time`.
  static glm::mat4 Pose(const Vec3& pivot, const Vec3& travel, float amount, float time, float phase);

 private:
  struct State {
    float speed = 0;
    bool seen = true;
  };
  std::unordered_map<ObjectId, State> states_;
};
