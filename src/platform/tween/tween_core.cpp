#include "platform/tween/tween_core.hpp"

#include "platform/scene/game_object.hpp"

#include <cmath>
#include <limits>

namespace {
// A step that skips more loops than this only shows the last ones (a tiny loop length
// under a long step must not stall the frame).
constexpr long long kMaxPassedLoops = 1000;
}  // namespace

int TweenCore::LoopCount() const {
  if (loops < 0) return nested ? 1 : -1;
  return loops < 1 ? 1 : loops;
}

double TweenCore::TotalLength() const {
  int n = LoopCount();
  if (n < 0) return std::numeric_limits<double>::infinity();
  return static_cast<double>(delay) + LoopLength() * n;
}

void TweenCore::Advance(double dt) {
  if (finished || !playing || !(dt > 0)) return;
  elapsed += dt;
  double total = TotalLength();
  if (elapsed + kTimeEpsilon >= total) {
    elapsed = total;
    Complete();
  } else {
    Drive(elapsed);
  }
}

void TweenCore::Drive(double time) {
  if (finished) return;
  double q = time - delay;
  if (q < 0) {
    if (!started) return;
    q = 0;
  }
  if (!started) {
    started = true;
    Capture();
  }
  GotoPosition(q);
}

void TweenCore::GotoPosition(double q) {
  double len = LoopLength();
  int n = LoopCount();
  if (!(len > 0)) {
    // No length: every position is the end of the last loop.
    position = 0;
    Goto(n < 0 ? 0 : n - 1, 0);
    return;
  }
  double span = n < 0 ? std::numeric_limits<double>::infinity() : len * n;
  if (q + kTimeEpsilon >= span) {
    position = span;
    Goto(n - 1, len);
    return;
  }
  position = q;
  double k = std::floor(q / len);
  double time = q - k * len;
  if (time < 0) time = 0;
  if (time > len) time = len;
  Goto(static_cast<long long>(k), time);
}

void TweenCore::Goto(long long k, double time) {
  if (k < loop) {
    loop = k;
    EnterLoop(k);
  } else {
    if (k - loop > kMaxPassedLoops) {
      loop = k - kMaxPassedLoops;
      EnterLoop(loop);
    }
    while (loop < k) {
      // Show each loop to its end, so a sequence runs the callbacks and tweens it passes.
      RenderLoop(loop, LoopLength());
      if (finished) return;
      ++loop;
      EnterLoop(loop);
      if (finished) return;
    }
  }
  RenderLoop(k, time);
}

void TweenCore::Complete() {
  if (finished || complete) return;  // complete but not finished: inside its own OnComplete
  if (!TargetsAlive()) {
    Finish();
    return;
  }
  if (!started) {
    started = true;
    Capture();
  }
  int n = LoopCount();
  double len = LoopLength();
  Goto(n < 0 ? loop : n - 1, len > 0 ? len : 0);
  if (finished) return;
  position = n < 0 ? (loop + 1) * len : len * n;
  complete = true;
  if (onComplete) {
    auto fn = onComplete;  // the callback may replace it
    fn();
  }
  Finish();
}

void TweenCore::Kill(bool withComplete) {
  if (finished) return;
  if (withComplete && !complete) {
    Complete();
    return;
  }
  Finish();
}

void TweenCore::Finish() {
  if (finished) return;
  finished = true;
  playing = false;
  onComplete = nullptr;  // drops whatever the callback holds (it may hold this tween's handle)
  OnFinished();
}

bool TweenCore::TargetsAlive() const { return link == 0 || ObjectRegistry::Alive(link); }

bool TweenCore::Targets(const GameObject& go) const { return link != 0 && link == go.instanceId(); }

void PropertyTween::RenderLoop(long long k, double time) {
  double len = LoopLength();
  float t = len > 0 ? static_cast<float>(time / len) : 1.0f;
  if (time >= len) t = 1;
  if (loopType == LoopType::Yoyo && k % 2 == 1) t = 1 - t;
  float e = Easing::Evaluate(ease, t);
  Apply(t, e, loopType == LoopType::Incremental ? k : 0);
}

void PropertyTween::Rewind() {
  if (started && !finished) Apply(0, 0, 0);
  loop = 0;
  position = 0;
  complete = false;
}
