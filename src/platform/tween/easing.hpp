#pragma once
// Easing curves: progress t in [0, 1] mapped to eased progress, 0 at 0 and 1 at 1.

enum class Ease {
  Unset,  ///< the default ease, OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

namespace Easing {
/// The ease every tween gets when none is set.
inline constexpr Ease kDefault = Ease::OutQuad;

/// Eased progress for t, clamped to [0, 1] first (NaN counts as 0). The ends are exact:
/// 0 gives 0 and 1 gives 1 for every ease; back and elastic eases overshoot in between.
float Evaluate(Ease ease, float t);
}  // namespace Easing
