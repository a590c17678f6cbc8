/*
 * Runs coroutines by turning each co_await into a wait recorded in the routine's State, which Step
 * checks once per frame. The await_transform overloads fill in the wait, Ready tests it, and
 * Resume clears it and runs the coroutine to its next suspension. Finish destroys the coroutine
 * frame and calls the handlers. Handles and the runner share the State, so a handle can still be
 * asked about a routine whose frame is gone.
 */
#include "platform/time/routine.hpp"

#include "platform/log/debug.hpp"
#include "platform/time/clock.hpp"
#include "platform/time/delayed_calls.hpp"

#include <algorithm>

using routinedetail::State;
using routinedetail::Wait;

namespace {
Routines* g_routines = nullptr;
int FrameNow() { return Time::frameCount(); }
}  // namespace

// ---- promise -------------------------------------------------------------------------

void Routine::promise_type::unhandled_exception() {
  // Rethrowing gives access to the current exception by type. It goes no further than the log, so
  // the coroutine reaches its final suspension and Resume finishes it as a normal end, with manual
  // false.
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::Log("Routine ended by an error: {0}", e.what());
  } catch (...) {
    Debug::Log("Routine ended by an unknown error");
  }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(NextFrame) {
  state->wait = Wait::Frame;
  state->waitFrame = FrameNow();
  return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSeconds w) {
  state->wait = Wait::Seconds;
  state->waitFrame = FrameNow();
  // Negative and NaN waits count as 0, yet still suspend: waitFrame holds the routine back until a
  // later frame.
  state->resumeAt = Time::timeAsDouble() + (w.seconds > 0 ? w.seconds : 0.0f);
  return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitSecondsRealtime w) {
  state->wait = Wait::Realtime;
  state->waitFrame = FrameNow();
  state->resumeAt = Time::unscaledTimeAsDouble() + (w.seconds > 0 ? w.seconds : 0.0f);
  return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitUntil w) {
  // An empty predicate cannot be called, so the routine carries on without suspending.
  if (!w.done) return {true};
  state->wait = Wait::Until;
  state->waitFrame = FrameNow();
  state->until = std::move(w.done);
  return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(const RoutineHandle& h) {
  if (!h.state() || h.state()->finished) return {true};
  state->wait = Wait::Routine;
  state->waitFrame = FrameNow();
  state->waitingOn = h.state();
  return {false};
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine&& nested) {
  // The nested routine shares the owner, so it stops with it.
  GameObject* owner = ObjectRegistry::Alive(state->owner) ? state->ownerObject : nullptr;
  // The nested routine runs up to its first suspension inside this call. If it has already ended
  // by then, awaiting its handle is ready at once and the outer routine does not lose a frame.
  RoutineHandle h = state->runner->Start(std::move(nested), owner, true);
  return await_transform(h);
}

// ---- handle --------------------------------------------------------------------------

bool RoutineHandle::Running() const { return s_ && s_->running; }
bool RoutineHandle::Paused() const { return s_ && s_->paused; }
void RoutineHandle::Pause() {
  // Pausing leaves resumeAt alone, so time keeps counting: a timed wait that falls due during the
  // pause ends in the first eligible Step after Unpause.
  if (s_ && s_->running) s_->paused = true;
}
void RoutineHandle::Unpause() {
  if (s_) s_->paused = false;
}
void RoutineHandle::Stop() {
  if (s_ && !s_->finished && s_->runner) s_->runner->Kill(s_, true);
}
void RoutineHandle::OnFinished(std::function<void(bool)> handler) {
  // A handler added after the end is dropped, not called.
  if (s_ && !s_->finished) s_->onFinished.push_back(std::move(handler));
}

// ---- runner --------------------------------------------------------------------------

Routines::Routines(Scene& scene) : scene_(scene) { scene_.AddListener(this); }

Routines::~Routines() {
  scene_.RemoveListener(this);
  // Handles may outlive the runner, so each State is marked finished and loses its runner pointer,
  // which turns a later Stop into a no-op. The finished handlers are not called here.
  for (auto& s : live_) {
    if (s->handle) s->handle.destroy();
    s->handle = nullptr;
    s->running = false;
    s->finished = true;
    s->runner = nullptr;
  }
  if (g_routines == this) g_routines = nullptr;
}

Routines* Routines::current() { return g_routines; }
void Routines::SetCurrent(Routines* r) { g_routines = r; }

RoutineHandle Routines::Start(Routine routine, GameObject* owner, bool now) {
  auto s = std::make_shared<State>();
  if (!routine.valid()) {
    s->running = false;
    s->finished = true;
    return RoutineHandle(s);
  }
  // Release hands the coroutine frame over to the State; otherwise the Routine parameter would
  // destroy it on return.
  s->handle = routine.Release();
  s->handle.promise().state = s.get();
  s->runner = this;
  s->owner = owner ? owner->instanceId() : 0;
  s->ownerObject = owner;
  live_.push_back(s);
  if (now) {
    Resume(s);
  } else {
    s->wait = Wait::Frame;
    // Ready asks for a frame later than this one, so the first step does not run in the current
    // frame.
    s->waitFrame = FrameNow();
  }
  return RoutineHandle(s);
}

void Routines::Resume(const std::shared_ptr<State>& s) {
  // The old wait is cleared before resuming because the coroutine records its next wait while it
  // runs.
  s->wait = Wait::None;
  s->until = nullptr;
  s->waitingOn.reset();
  s->resuming = true;
  s->handle.resume();
  s->resuming = false;
  // Tested before done(), so a routine that stops itself and then runs to its end still reports
  // manual = true.
  if (s->stopRequested) {
    Kill(s, true);
  } else if (s->handle.done()) {
    Finish(*s, false);
  }
}

void Routines::Finish(State& s, bool manual) {
  if (s.finished) return;
  // Marked finished before anything else, so a Stop made from a handler returns early. The
  // handlers are moved to a local list first for the same reason: they run after the State is
  // settled.
  s.finished = true;
  s.running = false;
  s.paused = false;
  if (s.handle) s.handle.destroy();
  s.handle = nullptr;
  auto handlers = std::move(s.onFinished);
  s.onFinished.clear();
  for (auto& h : handlers) h(manual);
}

void Routines::Kill(const std::shared_ptr<State>& s, bool manual) {
  if (s->finished) return;
  if (s->resuming) {
    // A routine cannot be torn down from inside itself: finish once it suspends.
    s->stopRequested = true;
    s->running = false;
    return;
  }
  Finish(*s, manual);
}

void Routines::StopAll(const GameObject& owner) { StopOwnedBy(owner, false); }

void Routines::StopOwnedBy(const GameObject& go, bool includeChildren) {
  // Collected first, because Kill runs handlers that may start routines and so reallocate live_
  // during the loop.
  std::vector<std::shared_ptr<State>> doomed;
  for (auto& s : live_) {
    if (s->finished || s->owner == 0) continue;
    if (s->owner == go.instanceId()) {
      doomed.push_back(s);
      continue;
    }
    if (!includeChildren) continue;
    // Owned by a descendant of go?
    std::vector<const Transform*> stack(go.transform().children().begin(), go.transform().children().end());
    while (!stack.empty()) {
      const Transform* t = stack.back();
      stack.pop_back();
      if (t->gameObject().instanceId() == s->owner) {
        doomed.push_back(s);
        break;
      }
      for (const Transform* c : t->children()) stack.push_back(c);
    }
  }
  for (auto& s : doomed) Kill(s, true);
}

// Deactivating an object also stops the routines of its descendants, while removal stops just
// those of the object itself.
void Routines::OnDeactivated(GameObject& go) { StopOwnedBy(go, true); }
void Routines::OnRemoving(GameObject& go) { StopOwnedBy(go, false); }

bool Routines::Ready(const State& s, int frame, double now, double unscaledNow, bool timedPass) const {
  // The resuming check keeps a routine that is running right now from being entered again. The
  // slack below makes a wait until 1.1 due at 1.099999.
  if (s.finished || s.paused || s.resuming || s.waitFrame >= frame) return false;
  if (timedPass)
    return (s.wait == Wait::Seconds && now + kTimeSlack >= s.resumeAt) ||
           (s.wait == Wait::Realtime && unscaledNow + kTimeSlack >= s.resumeAt);
  switch (s.wait) {
    case Wait::Frame: return true;
    case Wait::Until: return s.until && s.until();
    case Wait::Routine: return !s.waitingOn || s.waitingOn->finished;
    default: return false;
  }
}

void Routines::Step() {
  int frame = FrameNow();
  double now = Time::timeAsDouble();
  double unscaledNow = Time::unscaledTimeAsDouble();
  auto snapshot = live_;  // routines started during this phase first run next frame
  // The first pass serves frame, predicate and routine waits, the second timed ones. A routine
  // resumed in the first pass cannot run again in the second, as its new wait began in this frame.
  // One waiting on a routine that ends in the second pass goes on in the next frame.
  for (bool timedPass : {false, true}) {
    for (auto& s : snapshot) {
      if (s->finished) continue;
      if (s->owner != 0 && !ObjectRegistry::Alive(s->owner)) {
        Kill(s, true);
        continue;
      }
      if (Ready(*s, frame, now, unscaledNow, timedPass)) Resume(s);
    }
  }
  // Finished routines leave the list only here, so count() includes them until then.
  std::erase_if(live_, [](const std::shared_ptr<State>& s) { return s->finished; });
}

// ---- behaviour -----------------------------------------------------------------------

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  Routines* r = Routines::current();
  // Without a runner or on an inactive object the routine never starts, and the returned handle is
  // empty.
  if (!r || !gameObject().activeInHierarchy()) return RoutineHandle();
  return r->Start(std::move(routine), &gameObject(), true);
}

void Behaviour::StopAllCoroutines() {
  if (Routines* r = Routines::current()) r->StopAll(gameObject());
}

void Behaviour::Invoke(std::function<void()> fn, float seconds) {
  // Tied to the component's own id, not to that of its game object.
  if (DelayedCalls* d = DelayedCalls::current()) d->Invoke(std::move(fn), Time::timeAsDouble(), seconds, instanceId());
}
