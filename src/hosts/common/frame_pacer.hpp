#pragma once
// Turns the real time between renders into whole simulation steps at a fixed rate, and
// says how far the render lies between the last two steps.
class FramePacer {
 public:
  /// `maxSteps` caps the catch-up after a stall: time beyond it is dropped rather than
  /// run as a burst of frames.
  explicit FramePacer(double step = 1.0 / 30.0, int maxSteps = 3);

  /// Adds `seconds` of real time (negative or NaN counts as none) and returns how many
  /// steps are due now, at most maxSteps.
  int Advance(double seconds);
  /// Fraction of a step since the last one, in [0, 1): the render's interpolation factor.
  float alpha() const;
  /// Forgets the time gathered so far (after a pause, so the game does not rush ahead).
  void Reset() { accumulated_ = 0; }
  double step() const { return step_; }

 private:
  double step_;
  int maxSteps_;
  double accumulated_ = 0;
};
