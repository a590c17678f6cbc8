#pragma once
// One run of the game: the scene and every service it uses, and the frame that steps them.
#include "platform/analytics/analytics_client.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/audio/clip_library.hpp"
#include "platform/haptics/haptics.hpp"
#include "platform/input/input_state.hpp"
#include "platform/jobs/job_queue.hpp"
#include "platform/engine/pointer_dispatch.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/scene.hpp"
#include "platform/store/store.hpp"
#include "platform/time/clock.hpp"
#include "platform/time/delayed_calls.hpp"
#include "platform/time/routine.hpp"
#include "platform/tween/tweens.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

struct EngineConfig {
  std::uint64_t seed = 1;
  /// Where the store and analytics files live; empty keeps both in memory only.
  std::filesystem::path dataDir;
  /// Analytics file; empty means the default name in dataDir.
  std::filesystem::path eventsFile;
  /// Silent for a run that nobody hears: clips keep only their lengths, so sounds still
  /// start, loop and end on the same frames, but no samples are synthesised.
  ClipLibrary::Sound sound = ClipLibrary::Sound::Heard;
  /// Where heavy pure work (the floor's split) runs; the match is the same either way.
  JobQueue::Mode jobs = JobQueue::Mode::Worker;
};

class Engine {
 public:
  static constexpr int kAudioRate = 48000;

  /// Creates the services and makes them the current ones for game code.
  explicit Engine(std::uint64_t seed = 1);
  explicit Engine(const EngineConfig& config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* current();
  void MakeCurrent();

  Scene& scene() { return scene_; }
  Clock& clock() { return clock_; }
  Routines& routines() { return routines_; }
  Tweens& tweens() { return tweens_; }
  DelayedCalls& delayedCalls() { return delayedCalls_; }
  InputState& input() { return input_; }
  Store& store() { return *store_; }
  AnalyticsClient& analytics() { return *analytics_; }
  AudioMixer& mixer() { return mixer_; }
  ClipLibrary& clips() { return clips_; }
  Haptics& haptics() { return haptics_; }
  Physics& physics() { return physics_; }
  JobQueue& jobs() { return *jobs_; }
  /// A host with a sound device pulls the mixer itself; without one each frame advances it
  /// by a frame's worth of samples so sounds still end on time.
  void SetAudioDevice(bool present) { audioDevice_ = present; }

  /// One simulation frame: clock, input (and pointer presses to the object under the
  /// pointer), physics, Start, Update, routines, tweens, delayed calls, end-of-frame removals.
  void Frame();


 private:

  Scene scene_;
  Clock clock_;
  InputState input_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<AnalyticsClient> analytics_;
  ClipLibrary clips_;
  AudioMixer mixer_{kAudioRate};
  Haptics haptics_;
  bool audioDevice_ = false;
  DelayedCalls delayedCalls_;
  Routines routines_;
  Tweens tweens_;
  Physics physics_{scene_};
  PointerDispatch pointer_;
  std::unique_ptr<JobQueue> jobs_;
};
