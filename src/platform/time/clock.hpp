#pragma once
// Frame and game time. The simulation steps at a fixed rate; game time advances by the
// step times the time scale, so a scale of 0 stops it (and every timed wait with it).

/// Due checks allow this much slack: game time is a sum of steps and waits are floats
/// (0.1f is a little over 0.1), so "start + wait" and "the frame's time" can differ in the
/// last bits. Far below one frame (1/30 s).
inline constexpr double kTimeSlack = 1e-5;

/// The simulation's fixed rate: the gameplay constants count steps of 1/30 s. The target
/// frame rate the game sets is kept but not read; the hosts' frame pacer steps at this rate.
inline constexpr int kStepsPerSecond = 30;

/// One run's clock. Game code reads it through the `Time` functions.
class Clock {
 public:
  static Clock* current();
  static void SetCurrent(Clock* c);

  /// Starts the next frame: advances the frame count and the game time.
  void BeginFrame();

  float fixedStep() const { return static_cast<float>(step_); }
  void SetFixedStep(double seconds) { step_ = seconds > 0 ? seconds : step_; }
  float deltaTime() const { return static_cast<float>(step_ * frameScale_); }
  float unscaledDeltaTime() const { return static_cast<float>(step_); }
  double time() const { return scaledSteps_ * step_; }
  double unscaledTime() const { return (frameCount_ + 1) * step_; }
  float timeScale() const { return timeScale_; }
  /// Negative or NaN values are refused (logged) and leave the scale unchanged.
  void SetTimeScale(float scale);
  /// Index of the current frame: 0 during the first frame, -1 before it.
  int frameCount() const { return frameCount_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

 private:
  double step_ = 1.0 / kStepsPerSecond;
  double scaledSteps_ = 0;  // sum of the scales of all frames; exact while the scale is 0 or 1
  float timeScale_ = 1;
  float frameScale_ = 1;  // the scale the current frame started with
  int frameCount_ = -1;
  int targetFrameRate_ = kStepsPerSecond;
};

namespace Time {
float deltaTime();
float unscaledDeltaTime();
/// Game time in seconds at the current frame.
float time();
double timeAsDouble();
/// Seconds of frames run, whatever the time scale.
double unscaledTimeAsDouble();
float timeScale();
void SetTimeScale(float scale);
int frameCount();
int targetFrameRate();
void SetTargetFrameRate(int fps);
}  // namespace Time
