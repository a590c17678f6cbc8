/*
 * Keeps a list of pending calls stamped with a due game time; Step takes out the due ones, sorts
 * them and runs them.
 */
#include "platform/time/delayed_calls.hpp"

#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"

#include <algorithm>

namespace {
DelayedCalls* g_calls = nullptr;
}

DelayedCalls* DelayedCalls::current() { return g_calls; }
void DelayedCalls::SetCurrent(DelayedCalls* d) { g_calls = d; }

void DelayedCalls::Invoke(std::function<void()> fn, double now, float seconds, ObjectId owner) {
  double delay = seconds > 0 ? static_cast<double>(seconds) : 0.0;  // NaN and negatives: next due check
  calls_.push_back({now + delay, nextSeq_++, owner, std::move(fn)});
}

void DelayedCalls::Step(double now) {
  // Due calls leave the list before they run, since a call may schedule another and the push would
  // invalidate an iterator into calls_.
  std::vector<Call> due;
  for (auto it = calls_.begin(); it != calls_.end();) {
    if (it->due <= now + kTimeSlack) {
      due.push_back(std::move(*it));
      it = calls_.erase(it);
    } else {
      ++it;
    }
  }
  // std::sort is not stable, so seq settles equal due times.
  std::sort(due.begin(), due.end(),
            [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (Call& c : due) {
    if (c.owner != 0 && !ObjectRegistry::Alive(c.owner)) continue;
    c.fn();
  }
}

void DelayedCalls::CancelOwnedBy(ObjectId owner) {
  std::erase_if(calls_, [&](const Call& c) { return c.owner == owner; });
}

void Time::Invoke(std::function<void()> fn, float seconds) {
  if (DelayedCalls* d = DelayedCalls::current()) d->Invoke(std::move(fn), Time::timeAsDouble(), seconds);
}

void DestroyAfter(GameObject& go, float seconds) {
  // The Ref yields null if the object has gone sooner, and the call then does nothing.
  Ref<GameObject> ref(go);
  Time::Invoke(
      [ref] {
        if (GameObject* g = ref.get()) g->scene().Destroy(*g);
      },
      seconds);
}
