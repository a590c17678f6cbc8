#pragma once
// One run of the game: the scene and every service it uses, and the frame that steps them.
#include "platform/scene/scene.hpp"
#include "platform/time/clock.hpp"
#include "platform/time/delayed_calls.hpp"
#include "platform/time/routine.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Engine {
 public:
  /// Creates the services and makes them the current ones for game code.
  explicit Engine(std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();
  void MakeCurrent();

  Scene& scene() { return scene_; }
  Clock& clock() { return clock_; }
  Routines& routines() { return routines_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }

  /// One simulation frame: clock, input, physics, Start, Update, routines, tweens,
  /// delayed calls, end-of-frame removals.
  void Frame();

  /// Phase hooks for services that live outside this module (input, physics, tweens).
  enum class Phase { Input, Physics, Tweens };
  void AddPhase(Phase phase, std::function<void(float dt)> step);

 private:
  void RunPhase(Phase p, float dt);

  Scene scene_;
  Clock clock_;
  DelayedCalls delayedCalls_;
  Routines routines_;
  std::vector<std::pair<Phase, std::function<void(float)>>> phases_;
};
