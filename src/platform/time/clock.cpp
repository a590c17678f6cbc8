/*
 * Counts frames, adds up the time scale of each one, and forwards the Time functions to the
 * installed clock, or to a function-local default clock while none is set.
 */
#include "platform/time/clock.hpp"

#include "platform/log/debug.hpp"

#include <cmath>

namespace {
Clock* g_clock = nullptr;
Clock& Fallback() {
  static Clock c;
  return c;
}
Clock& Cur() { return g_clock ? *g_clock : Fallback(); }
}  // namespace

Clock* Clock::current() { return g_clock; }
void Clock::SetCurrent(Clock* c) { g_clock = c; }

void Clock::BeginFrame() {
  ++frameCount_;
  // The scale is fixed for the frame here, so a SetTimeScale call in mid-frame changes deltaTime()
  // and time() only from the next BeginFrame on.
  frameScale_ = timeScale_;
  scaledSteps_ += frameScale_;
}

void Clock::SetTimeScale(float scale) {
  // Written as a negated comparison because NaN fails every comparison; a plain scale < 0 would
  // let it through.
  if (!(scale >= 0) || !std::isfinite(scale)) {
    Debug::Log("Time scale {0} refused: it must be a finite number of at least 0", scale);
    return;
  }
  timeScale_ = scale;
}

float Time::deltaTime() { return Cur().deltaTime(); }
float Time::unscaledDeltaTime() { return Cur().unscaledDeltaTime(); }
float Time::time() { return static_cast<float>(Cur().time()); }
double Time::timeAsDouble() { return Cur().time(); }
double Time::unscaledTimeAsDouble() { return Cur().unscaledTime(); }
float Time::timeScale() { return Cur().timeScale(); }
void Time::SetTimeScale(float scale) { Cur().SetTimeScale(scale); }
int Time::frameCount() { return Cur().frameCount(); }
int Time::targetFrameRate() { return Cur().targetFrameRate(); }
void Time::SetTargetFrameRate(int fps) { Cur().SetTargetFrameRate(fps); }
