#pragma once
// The cut of the floor along a closed loop: subtract, check, install, flash, shake, break.
#include "cutting/loop_shape.hpp"
#include "platform/math/vec.hpp"
#include "platform/scene/game_object.hpp"
#include "platform/scene/material.hpp"
#include "platform/time/routine.hpp"

#include <functional>
#include <memory>
#include <vector>

class AudioHolder;
class CutHole;

/// Everything a cut needs besides its loop, taken by value when it starts so that the cut
/// runs to its end whoever asked for it.
struct CutSettings {
  /// The floor to cut (found in the scene when empty).
  Ref<CutHole> floor;
  /// The piece flashes `flashLoop` times, `flashInterval` seconds to the colour and back.
  int flashLoop = 3;
  float flashInterval = 1;
  Color flashColor{1, 0, 0, 1};
  float shakeStrength = 0.5f;
  int shakeVibrato = 10;
  /// Keep the (hidden) cutter object afterwards, for looking at it.
  bool debug = false;
  /// The player's own cut: it is felt as haptic pulses.
  bool haptics = false;
  /// Template of the black outline left around the hole.
  Ref<GameObject> lineTemplate;
  /// Drawn on the loose piece (which flashes on its own copy).
  std::shared_ptr<Material> pieceMaterial;
  /// Plays the break sound.
  Ref<AudioHolder> sounds;
  /// Called with the piece just before it shatters.
  std::function<void(GameObject& piece)> beforeShatter;
};

namespace Cutting {
/// Steps from a cut's check, when its split is posted to the worker, to the step that takes
/// the result, calls back and changes the floor. Fixed, so that every host and machine
/// plays the same match. The slowest split seen in WebAssembly under Node took 33 ms on a
/// desktop; a phone four times slower needs 132 ms, and five steps give it 167 ms.
constexpr int kSplitSteps = 5;
/// A hidden split of a small floor on the job queue, so that the first cut finds the code
/// warm (compiled, in a browser); touches nothing of the game's, its random numbers included.
void WarmUp();
/// Cuts `loop` out of the floor; `callback` (may be empty) hears whether the cut was accepted.
/// The piece is the part of the loop that is still floor when the cut lands: a loop over an
/// old hole cuts what floor it holds, one that holds none is dropped.
Routine CutCoroutine(Scene& scene, CutSettings settings, std::vector<Vec3> loop, std::function<void(bool)> callback);
/// Starts CutCoroutine on the scene's routine runner, owned by the floor: the cut runs to
/// its end whatever becomes of whoever closed the loop, and stops with the level.
RoutineHandle StartCut(Scene& scene, CutSettings settings, std::vector<Vec3> loop,
                       std::function<void(bool)> callback = nullptr);
}  // namespace Cutting
