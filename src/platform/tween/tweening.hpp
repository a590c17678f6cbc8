#pragma once
// Factories for the tweens game code starts. Each reads its start values from the target
// when it first runs, plays at once (pause it before the next frame to hold it) and ends
// exactly on its end value. A tween whose target has gone ends without touching it.
// Without a current Tweens service they return inert handles.
#include "platform/math/vec.hpp"
#include "platform/scene/material.hpp"
#include "platform/tween/sequence.hpp"
#include "platform/tween/tween.hpp"

#include <memory>

class Transform;

enum class RotateMode {
  Fast,           ///< the shortest way to the end orientation
  FastBeyond360,  ///< through the Euler angles in between: 0 -> 360 about y turns once round
};

namespace Tweening {
/// World position to `to`.
Tween Move(Transform& target, const Vec3& to, float duration);
/// Local position to `to`.
Tween LocalMove(Transform& target, const Vec3& to, float duration);
/// One world axis to `to`, leaving the other two free.
Tween MoveX(Transform& target, float to, float duration);
Tween MoveY(Transform& target, float to, float duration);
Tween MoveZ(Transform& target, float to, float duration);
/// World rotation to the Euler angles `eulerTo` (degrees); ends on Rotation::Euler(eulerTo).
Tween Rotate(Transform& target, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
/// Local rotation to the Euler angles `eulerTo`.
Tween LocalRotate(Transform& target, const Vec3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
/// Local scale to `to`.
Tween Scale(Transform& target, const Vec3& to, float duration);
Tween Scale(Transform& target, float to, float duration);
/// Material colour (all four channels) to `to`. The material is held weakly: once its
/// last owner lets go, the tween ends.
Tween Color(std::shared_ptr<Material> material, const ::Color& to, float duration);
/// Material opacity to `alpha`.
Tween Fade(std::shared_ptr<Material> material, float alpha, float duration);
/// Shakes the local position through about vibrato x duration random offsets, `strength`
/// the largest offset per axis (axes with 0 never move), each offset turned from the
/// reverse of the one before by up to `randomness` degrees; with `fadeOut` the offsets
/// shrink to nothing over the duration. Ends on the start position. Eases linearly unless
/// told otherwise. `snapping` rounds the positions in between to whole units.
Tween ShakePosition(Transform& target, float duration, const Vec3& strength, int vibrato = 10,
                    float randomness = 90, bool snapping = false, bool fadeOut = true);
/// World position to `to` with the ease, plus `numJumps` parabolic hops of height
/// `jumpPower` on y over the duration; ends exactly on `to`. `snapping` rounds the
/// positions in between to whole units.
Tween Jump(Transform& target, const Vec3& to, float jumpPower, int numJumps, float duration, bool snapping = false);
/// An empty sequence to append tweens, callbacks and intervals to.
::Sequence Sequence();
/// Ends every tween of `target` in the current service (see Tweens::Kill).
int Kill(const Transform& target, bool complete = false);
}  // namespace Tweening
