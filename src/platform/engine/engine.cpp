#include "platform/engine/engine.hpp"

#include "platform/math/random.hpp"

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(std::uint64_t seed) : routines_(scene_) {
  Random::InitState(seed);
  MakeCurrent();
}

Engine::~Engine() {
  // Objects go first, while the services their OnDestroy may call still exist.
  scene_.Clear();
  if (g_engine == this) {
    g_engine = nullptr;
    Clock::SetCurrent(nullptr);
    DelayedCalls::SetCurrent(nullptr);
    Routines::SetCurrent(nullptr);
  }
}

Engine* Engine::current() { return g_engine; }

void Engine::MakeCurrent() {
  g_engine = this;
  scene_.MakeCurrent();
  Clock::SetCurrent(&clock_);
  DelayedCalls::SetCurrent(&delayedCalls_);
  Routines::SetCurrent(&routines_);
}

void Engine::AddPhase(Phase phase, std::function<void(float)> step) { phases_.emplace_back(phase, std::move(step)); }

void Engine::RunPhase(Phase p, float dt) {
  for (auto& [phase, step] : phases_)
    if (phase == p) step(dt);
}

void Engine::Frame() {
  clock_.BeginFrame();
  float dt = clock_.deltaTime();
  RunPhase(Phase::Input, clock_.unscaledDeltaTime());
  RunPhase(Phase::Physics, dt);
  scene_.RunStarts();
  scene_.RunUpdates();
  routines_.Step();
  RunPhase(Phase::Tweens, dt);
  delayedCalls_.Step(clock_.time());
  scene_.ProcessRemovals();
}
