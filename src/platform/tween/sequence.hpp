#pragma once
// A tween made of other tweens, callbacks and pauses laid out on one time line. The
// tweens added to it are driven by it from then on, not on their own. Its own ease maps
// its time line; unset, a sequence runs linearly (its tweens keep their own eases).
#include "platform/tween/tween.hpp"

#include <functional>
#include <memory>

class Sequence : public Tween {
 public:
  /// A handle naming no sequence: adding to it does nothing.
  Sequence() = default;
  /// Wraps a sequence's state; any other tween gives an inert sequence handle.
  explicit Sequence(std::shared_ptr<TweenCore> core);

  /// Adds `tween` at the end of the time line. Ignored once the sequence has started, and
  /// for a tween that has ended, is already in a sequence, or would contain this one.
  Sequence& Append(const Tween& tween);
  /// Adds `tween` beside the last tween appended, starting at the same time.
  Sequence& Join(const Tween& tween);
  /// Adds a call at the end of the time line (on forward passes only).
  Sequence& AppendCallback(std::function<void()> fn);
  /// Adds a pause of `seconds` at the end of the time line.
  Sequence& AppendInterval(float seconds);
};

/// The state behind a Sequence.
std::shared_ptr<TweenCore> MakeSequenceCore();
