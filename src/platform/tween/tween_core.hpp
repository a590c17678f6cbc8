#pragma once
// The shared state behind a Tween handle: its settings, its play state and the time line
// that turns seconds into loops and eased progress. Each kind of tween derives from it.
#include "platform/scene/object.hpp"
#include "platform/tween/easing.hpp"

#include <functional>
#include <memory>

class GameObject;

enum class LoopType {
  Restart,      ///< every loop starts again from the first loop's start values
  Yoyo,         ///< every other loop plays backwards
  Incremental,  ///< every loop carries on from where the one before ended
};

class TweenCore {
 public:
  TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;
  virtual ~TweenCore() = default;

  /// Below this many seconds from its end a time line counts as ended, so that sums of
  /// frame steps land on the frame a duration names.
  static constexpr double kTimeEpsilon = 1e-6;

  // Settings, fixed by the factories and the handle's setters.
  float duration = 0;  ///< seconds of one loop; never negative or NaN
  Ease ease = Ease::Unset;
  int loops = 1;  ///< -1 plays forever
  LoopType loopType = LoopType::Restart;
  float delay = 0;  ///< seconds before the first run
  std::function<void()> onComplete;
  ObjectId link = 0;  ///< an object the tween ends with, besides its target (0: none)

  // Play state.
  bool playing = true;
  bool started = false;   ///< has read its start values from the target
  bool complete = false;  ///< reached its end (inside a sequence: in the sequence's current loop)
  bool finished = false;  ///< over for good, completed or killed; never touches anything again
  bool nested = false;    ///< driven by a sequence rather than on its own
  bool frozen = false;    ///< laid out in a sequence: delay and loops no longer change
  std::weak_ptr<TweenCore> parent;  ///< the sequence driving it
  double elapsed = 0;     ///< seconds played on its own, delay included
  double position = 0;    ///< seconds into its loops, delay excluded
  long long loop = 0;     ///< the loop being shown

  /// Seconds of one loop.
  virtual double LoopLength() const { return duration; }
  /// -1 for forever; inside a sequence at least 1 (a sequence cannot hold an endless tween).
  int LoopCount() const;
  /// The delay and every loop: infinity when it loops forever.
  double TotalLength() const;

  /// Plays on by dt seconds; at the end shows the end values, runs OnComplete and finishes.
  void Advance(double dt);
  /// Shows the tween `time` seconds after its start (delay included). The first time it
  /// gets past its delay it reads its start values from the target.
  void Drive(double time);
  /// Shows the end, runs OnComplete and finishes; a tween whose targets are gone just ends.
  void Complete();
  /// Ends now; with `complete` the end is shown and OnComplete runs first.
  void Kill(bool complete);
  /// Ends for good without touching anything.
  void Finish();
  /// Back to the start of the first loop, keeping the start values read before.
  virtual void Rewind() = 0;
  /// Fixes delay and loops (and a sequence's layout) for a sequence that is about to start.
  virtual void Freeze() { frozen = true; }

  /// Whether everything the tween writes to still exists.
  virtual bool TargetsAlive() const;
  /// Whether the tween writes to `go` or is linked to it.
  virtual bool Targets(const GameObject& go) const;

 protected:
  /// Reads the start values from the target.
  virtual void Capture() {}
  /// Shows loop k at `time` seconds into it.
  virtual void RenderLoop(long long k, double time) = 0;
  /// Loop k begins: the one before has been shown to its end, or the time line went back.
  virtual void EnterLoop(long long) {}
  /// The tween has ended for good.
  virtual void OnFinished() {}

 private:
  void GotoPosition(double q);
  void Goto(long long k, double time);
};

/// A tween that writes values of one target. Apply gets the loop's raw progress t (already
/// reversed on the backward loops of Yoyo), its eased value e, and for Incremental loops
/// the number of loops played before this one.
class PropertyTween : public TweenCore {
 public:
  void Rewind() override;

 protected:
  virtual void Apply(float t, float e, long long cycle) = 0;
  void RenderLoop(long long k, double time) override;
};
