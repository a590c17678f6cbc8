#pragma once
// Calls scheduled a number of seconds of game time ahead (they wait while the time scale
// is 0). A call tied to an object is dropped if the object is gone when it falls due.
#include "platform/scene/object.hpp"

#include <cstdint>
#include <functional>
#include <vector>

class GameObject;

class DelayedCalls {
 public:
  static DelayedCalls* current();
  static void SetCurrent(DelayedCalls* d);

  /// Schedules fn at game time `now + seconds`; `owner` 0 ties it to nothing.
  void Invoke(std::function<void()> fn, double now, float seconds, ObjectId owner = 0);
  /// Runs, in order of due time then scheduling, the calls due at `now`. Calls scheduled
  /// while these run wait for a later frame.
  void Step(double now);
  void CancelOwnedBy(ObjectId owner);
  std::size_t pending() const { return calls_.size(); }

 private:
  struct Call {
    double due;
    std::uint64_t seq;
    ObjectId owner;
    std::function<void()> fn;
  };
  std::vector<Call> calls_;
  std::uint64_t nextSeq_ = 0;
};

namespace Time {
/// Calls fn after `seconds` of game time (tied to no object).
void Invoke(std::function<void()> fn, float seconds);
}

/// Removes `go` at the end of the frame in which `seconds` of game time have passed.
void DestroyAfter(GameObject& go, float seconds);
