#pragma once
// Handle to a running tween. Copies share the tween; a default-constructed handle names
// none, and every call on it is safe (it is never active and its completion is ready).
#include "platform/time/routine.hpp"
#include "platform/tween/easing.hpp"
#include "platform/tween/tween_core.hpp"

#include <functional>
#include <memory>

class GameObject;

class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  /// Ease of each loop; Ease::Unset means the default (OutQuad).
  Tween& SetEase(Ease ease);
  /// Number of loops (-1: forever; 0 counts as 1) and how each loop begins.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// Seconds of game time before the first run; only before the tween has started.
  Tween& SetDelay(float seconds);
  /// Ties the tween to an object besides its target: once it is gone the tween ends
  /// without touching anything (use it for material tweens and callback sequences).
  Tween& SetLink(const GameObject& go);
  /// Runs once at the end, after the end values are shown and before the tween is
  /// deactivated. A killed tween does not run it (unless killed with complete).
  Tween& OnComplete(std::function<void()> fn);
  /// Resumes (or keeps) playing. A tween inside a sequence follows the sequence instead.
  Tween& Play();
  /// Holds the tween where it is. Paused right after creation it never moves until Play.
  Tween& Pause();
  /// Ends the tween; with `complete` it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);

  /// True until the tween has completed or was killed.
  bool IsActive() const;
  /// Active and not paused (inside a sequence: while the sequence plays).
  bool IsPlaying() const;
  /// True once the tween has reached its end (inside a sequence: in the sequence's current loop).
  bool IsComplete() const;
  /// Seconds of one loop, or of all loops (infinity when looping forever); the delay is not counted.
  float Duration(bool includeLoops = true) const;
  /// Seconds played since the delay ended: over all loops, or within the current one.
  float Elapsed(bool includeLoops = true) const;

  /// For routines: `co_await tween.Completion();` resumes once the tween has completed or
  /// was killed (a tween inside a sequence: once the sequence is over, or it was killed).
  WaitUntil Completion() const;

  bool valid() const { return static_cast<bool>(core_); }
  const std::shared_ptr<TweenCore>& core() const { return core_; }
  friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }

 protected:
  std::shared_ptr<TweenCore> core_;
};
