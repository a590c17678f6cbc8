/*
 * Owns the services of one run, publishes them through each service's static current pointer, and
 * steps them in a fixed order every frame. Construction ends by making this engine current;
 * destruction withdraws the pointers only if it still is.
 */
#include "platform/engine/engine.hpp"

#include "platform/math/random.hpp"

namespace {
Engine* g_engine = nullptr;

EngineConfig Seeded(std::uint64_t seed) {
  EngineConfig config;
  config.seed = seed;
  return config;
}
}  // namespace

Engine::Engine(std::uint64_t seed) : Engine(Seeded(seed)) {}

Engine::Engine(const EngineConfig& config)
    : clips_(kAudioRate, config.sound),
      routines_(scene_),
      tweens_(scene_),
      jobs_(std::make_unique<JobQueue>(config.jobs)) {
  Random::InitState(config.seed);
  store_ = config.dataDir.empty() ? std::make_unique<Store>() : std::make_unique<Store>(config.dataDir);
  std::filesystem::path events = config.eventsFile;
  // An explicit events file wins over the default name in dataDir; with neither set, the client
  // gets no path.
  if (events.empty() && !config.dataDir.empty()) events = config.dataDir / AnalyticsClient::kFileName;
  analytics_ = events.empty() ? std::make_unique<AnalyticsClient>() : std::make_unique<AnalyticsClient>(events);
  // The clock is read when the stamp is asked for, not now. The captured pointer stays valid
  // because an Engine cannot be copied.
  analytics_->SetStamp([this] { return AnalyticsStamp{clock_.frameCount(), clock_.time()}; });
  // Must follow the creation of the store and analytics client, whose raw pointers would otherwise
  // be published as null.
  MakeCurrent();
}

Engine::~Engine() {
  // Objects go first, while the services their OnDestroy may call still exist.
  scene_.Clear();
  // If another engine has become current since, the pointers are its own and must stay.
  if (g_engine == this) {
    g_engine = nullptr;
    Clock::SetCurrent(nullptr);
    DelayedCalls::SetCurrent(nullptr);
    Routines::SetCurrent(nullptr);
    Tweens::SetCurrent(nullptr);
    InputState::SetCurrent(nullptr);
    Store::SetCurrent(nullptr);
    AnalyticsClient::SetCurrent(nullptr);
    AudioMixer::SetCurrent(nullptr);
    ClipLibrary::SetCurrent(nullptr);
    Haptics::SetCurrent(nullptr);
    Physics::SetCurrent(nullptr);
    JobQueue::SetCurrent(nullptr);
  }
}

Engine* Engine::current() { return g_engine; }

void Engine::MakeCurrent() {
  g_engine = this;
  scene_.MakeCurrent();
  Clock::SetCurrent(&clock_);
  DelayedCalls::SetCurrent(&delayedCalls_);
  Routines::SetCurrent(&routines_);
  Tweens::SetCurrent(&tweens_);
  InputState::SetCurrent(&input_);
  Store::SetCurrent(store_.get());
  AnalyticsClient::SetCurrent(analytics_.get());
  AudioMixer::SetCurrent(&mixer_);
  ClipLibrary::SetCurrent(&clips_);
  Haptics::SetCurrent(&haptics_);
  Physics::SetCurrent(&physics_);
  JobQueue::SetCurrent(jobs_.get());
}


void Engine::Frame() {
  clock_.BeginFrame();
  float dt = clock_.deltaTime();
  // Mixer and haptics get the new frame number before any game code runs, so requests made during
  // this frame carry it.
  mixer_.SetFrame(clock_.frameCount());
  haptics_.SetFrame(clock_.frameCount());
  input_.BeginFrame(clock_.unscaledDeltaTime());
  pointer_.Step(input_, physics_);
  physics_.Step(dt);
  scene_.RunStarts();
  scene_.RunUpdates();
  routines_.Step();
  tweens_.Step(dt);
  delayedCalls_.Step(clock_.time());
  scene_.ProcessRemovals();
  // With a device the host already pulls samples, and advancing here as well would consume them
  // twice.
  if (!audioDevice_) mixer_.Advance(kAudioRate / kStepsPerSecond);
}
