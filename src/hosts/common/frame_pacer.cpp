/*
 * Gathers real time, pays it out in whole steps and keeps the remainder for the next call and for
 * alpha.
 */
#include "hosts/common/frame_pacer.hpp"

#include <algorithm>
#include <cmath>

FramePacer::FramePacer(double step, int maxSteps)
    : step_(step > 0 ? step : 1.0 / 30.0), maxSteps_(std::max(maxSteps, 1)) {}

int FramePacer::Advance(double seconds) {
  if (std::isfinite(seconds) && seconds > 0) accumulated_ += seconds;
  int due = static_cast<int>(std::floor(accumulated_ / step_));
  if (due > maxSteps_) {
    due = maxSteps_;
    // Only the part step survives a stall: with step 0.5, a cap of 3 and 2.25 gathered, 4 are due,
    // 3 are returned and 0.25 stays.
    accumulated_ = std::fmod(accumulated_, step_);
  } else {
    accumulated_ -= due * step_;
  }
  // Rounding can leave a hair under zero or at a full step.
  accumulated_ = std::clamp(accumulated_, 0.0, std::nextafter(step_, 0.0));
  return due;
}

float FramePacer::alpha() const { return static_cast<float>(accumulated_ / step_); }
