/*
 * Forwards handle calls to the TweenCore that the copies share, so a change made through one copy
 * shows through the others. An empty handle is tested for first and gives a no-op, zero or false.
 * Settings that shape the time line are refused once it is frozen, and a nested tween leaves
 * playing and pausing to its parent.
 */
#include "platform/tween/tween.hpp"

#include "platform/scene/game_object.hpp"

#include <cmath>
#include <limits>

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (core_ && !core_->finished && !core_->frozen) {
    core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    core_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (core_ && !core_->started && !core_->frozen) core_->delay = seconds > 0 ? seconds : 0.0f;
  return *this;
}

Tween& Tween::SetLink(const GameObject& go) {
  if (core_ && !core_->finished) core_->link = go.instanceId();
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_ && !core_->finished) core_->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::Play() {
  if (core_ && !core_->finished && !core_->nested) core_->playing = true;
  return *this;
}

Tween& Tween::Pause() {
  if (core_ && !core_->finished && !core_->nested) core_->playing = false;
  return *this;
}

void Tween::Kill(bool complete) {
  if (!core_) return;
  auto keep = core_;  // OnComplete may drop the last other handle
  keep->Kill(complete);
}

bool Tween::IsActive() const { return core_ && !core_->finished; }

bool Tween::IsPlaying() const {
  if (!core_ || core_->finished) return false;
  if (!core_->nested) return core_->playing;
  // The nested tween's own flag is not looked at: the question climbs to the outermost sequence,
  // and an expired parent counts as not playing.
  auto p = core_->parent.lock();
  return p && Tween(p).IsPlaying();
}

bool Tween::IsComplete() const { return core_ && core_->complete; }

float Tween::Duration(bool includeLoops) const {
  if (!core_) return 0;
  double len = core_->LoopLength();
  if (!includeLoops) return static_cast<float>(len);
  int n = core_->LoopCount();
  if (n < 0) return len > 0 ? std::numeric_limits<float>::infinity() : 0.0f;
  return static_cast<float>(len * n);
}

float Tween::Elapsed(bool includeLoops) const {
  if (!core_) return 0;
  double q = core_->position;
  if (includeLoops) return static_cast<float>(q);
  double len = core_->LoopLength();
  if (!(len > 0)) return 0;
  // At the end of three 2-second loops position is 6 and loop is 2, which gives 2; a plain
  // remainder would give 0.
  double inLoop = q - static_cast<double>(core_->loop) * len;
  return static_cast<float>(std::fmin(std::fmax(inLoop, 0.0), len));
}

WaitUntil Tween::Completion() const {
  if (!core_ || core_->finished) return WaitUntil{};
  // The lambda holds the core, so the wait still works after the handles are dropped.
  return WaitUntil{[core = core_] { return core->finished; }};
}
