#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning `Routine`
// that suspends with:
//   co_await NextFrame{};          // resume in the next frame
//   co_await WaitSeconds{s};       // resume once s seconds of game time have passed
//   co_await WaitSecondsRealtime{s};  // ... of unscaled time: runs on through a pause
//   co_await WaitUntil{pred};      // resume in the first later frame where pred() holds
//   co_await handle;               // resume once another started routine has ended
//   co_await SomeRoutine();        // start a nested routine now and resume when it ends
// The runner resumes routines once per frame, after the components' updates.
#include "platform/scene/scene.hpp"
#include "platform/time/coroutine_compat.hpp"

#include <exception>
#include <functional>
#include <memory>
#include <vector>

struct NextFrame {};
struct WaitSeconds {
  float seconds = 0;
};
/// Counts unscaled time, so it runs on while the time scale is 0.
struct WaitSecondsRealtime {
  float seconds = 0;
};
struct WaitUntil {
  std::function<bool()> done;
};

class Routines;
class RoutineHandle;

namespace routinedetail {
struct State;
}

/// The return type of a routine function. Holds the suspended routine until it is started.
class Routine {
 public:
  struct promise_type;
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = nullptr;
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  bool valid() const { return static_cast<bool>(h_); }
  Handle Release() {
    Handle h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  Handle h_;
};

/// A started routine. Copies share the routine; the handle never keeps it alive past its end.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<routinedetail::State> s) : s_(std::move(s)) {}

  /// True from the start until the routine has ended or was stopped.
  bool Running() const;
  bool Paused() const;
  /// Ends the routine where it waits; it never resumes. Finished handlers get manual = true.
  void Stop();
  void Pause();
  void Unpause();
  /// Called once when the routine ends: manual is true when it was stopped.
  void OnFinished(std::function<void(bool manual)> handler);
  bool valid() const { return static_cast<bool>(s_); }
  const std::shared_ptr<routinedetail::State>& state() const { return s_; }

 private:
  std::shared_ptr<routinedetail::State> s_;
};

namespace routinedetail {
enum class Wait { None, Frame, Seconds, Realtime, Until, Routine };

struct State {
  Routine::Handle handle;
  Routines* runner = nullptr;
  ObjectId owner = 0;  // 0: tied to no object
  GameObject* ownerObject = nullptr;  // valid while `owner` is alive
  Wait wait = Wait::None;
  int waitFrame = 0;        // frame in which the wait began
  double resumeAt = 0;      // game time for Wait::Seconds, unscaled time for Wait::Realtime
  std::function<bool()> until;
  std::shared_ptr<State> waitingOn;
  std::vector<std::function<void(bool)>> onFinished;
  bool running = true;
  bool paused = false;
  bool finished = false;
  bool resuming = false;
  bool stopRequested = false;
  bool deferFirstStep = false;
};
}  // namespace routinedetail

struct Routine::promise_type {
  routinedetail::State* state = nullptr;

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  coro::suspend_always initial_suspend() noexcept { return {}; }
  coro::suspend_always final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception();

  struct Awaiter {
    bool ready;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(coro::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };
  Awaiter await_transform(NextFrame);
  Awaiter await_transform(WaitSeconds w);
  Awaiter await_transform(WaitSecondsRealtime w);
  Awaiter await_transform(WaitUntil w);
  Awaiter await_transform(const RoutineHandle& h);
  Awaiter await_transform(Routine&& nested);
};

/// Runs all started routines of a scene. Routines owned by an object stop silently when the
/// object is removed or deactivated; routines tied to no object run until they end.
class Routines : private Scene::Listener {
 public:
  explicit Routines(Scene& scene);
  ~Routines() override;
  Routines(const Routines&) = delete;
  Routines& operator=(const Routines&) = delete;

  static Routines* current();
  static void SetCurrent(Routines* r);

  /// Starts `routine` owned by `owner` (or by no object). With `now` its first step runs
  /// before this returns; otherwise it first runs in the next routine phase.
  RoutineHandle Start(Routine routine, GameObject* owner = nullptr, bool now = true);
  /// Stops every routine owned by `owner`.
  void StopAll(const GameObject& owner);
  /// The routine phase of the frame: frame waits first, then timed waits that are due.
  void Step();
  std::size_t count() const { return live_.size(); }

 private:
  friend struct Routine::promise_type;
  friend class RoutineHandle;
  void OnDeactivated(GameObject& go) override;
  void OnRemoving(GameObject& go) override;
  void StopOwnedBy(const GameObject& go, bool includeChildren);
  void Resume(const std::shared_ptr<routinedetail::State>& s);
  void Finish(routinedetail::State& s, bool manual);
  void Kill(const std::shared_ptr<routinedetail::State>& s, bool manual);
  bool Ready(const routinedetail::State& s, int frame, double now, double unscaledNow, bool timedPass) const;

  Scene& scene_;
  std::vector<std::shared_ptr<routinedetail::State>> live_;
};

/// A component that can run routines and delayed calls tied to its object.
class Behaviour : public Component {
 public:
  RoutineHandle StartCoroutine(Routine routine);
  void StopAllCoroutines();
  /// Calls fn after `seconds` of game time unless this component has been removed by then.
  void Invoke(std::function<void()> fn, float seconds);
};
