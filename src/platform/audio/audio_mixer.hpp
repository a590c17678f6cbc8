#pragma once
// Plays clips on a fixed set of voices and mixes them for the host's audio device.
// Control calls come from the game's thread; `Mix` runs on the host's audio thread, so
// the voices sit behind a mutex and `Mix` never allocates.
#include "platform/audio/audio_clip.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

/// A playing (or finished) voice. A stale id stays detectable: once its voice ends or is
/// reused, every call with it does nothing and `IsPlaying` reads false.
struct VoiceId {
  std::uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const VoiceId&) const = default;
};

/// One entry of the record of what was started.
struct PlayedSound {
  std::string clip;
  std::int64_t frame = 0;
  bool operator==(const PlayedSound&) const = default;
};

class AudioMixer {
 public:
  static constexpr int kMaxVoices = 32;
  /// Starts, stops and pauses ramp over this long so that none of them clicks.
  static constexpr float kRampSeconds = 0.003f;
  /// The soft limiter leaves levels up to this untouched and bends louder ones toward 1.
  static constexpr float kLimiterKnee = 0.8f;

  /// `outputRate` is the device's frames per second; clips at other rates are resampled.
  explicit AudioMixer(int outputRate = 48000);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;
  ~AudioMixer();

  /// Starts the clip on a free voice at `volume` (clamped to [0, 1], NaN as 0). Returns no
  /// id, with a log line, for a null clip or when every voice is busy.
  VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false);
  void Stop(VoiceId id);
  void Pause(VoiceId id);
  void Resume(VoiceId id);
  void SetVolume(VoiceId id, float volume);
  void SetLoop(VoiceId id, bool loop);
  void StopAll();
  /// True from `Play` until the voice ends or is stopped, except while it is paused.
  bool IsPlaying(VoiceId id) const;
  bool IsPaused(VoiceId id) const;
  /// Voices that are playing or paused.
  int VoiceCount() const;

  /// Audio thread: writes `frames` interleaved frames of `channels` samples (mono voices on
  /// every channel), overwriting `out`, and advances every voice.
  void Mix(float* out, int frames, int channels);
  /// Advances every voice as `Mix` would, without sound. A host with no audio device calls
  /// it once per frame with outputRate / frame rate frames, so one-shots end and
  /// `IsPlaying` reads as it would with sound.
  void Advance(int frames);

  /// The frame number stamped on what starts from now on; the engine sets it every frame.
  void SetFrame(std::int64_t frame) { frame_ = frame; }
  /// The record keeps at least this many of the latest starts (at most twice as many), so
  /// a long run does not grow it without end.
  static constexpr std::size_t kPlayedKept = 256;
  /// The latest clips started, in order, with the frame each started on.
  const std::vector<PlayedSound>& played() const { return played_; }
  /// How many earlier starts the record has let go of.
  std::int64_t playedDropped() const { return playedDropped_; }
  void ClearPlayed() {
    playedDropped_ += static_cast<std::int64_t>(played_.size());
    played_.clear();
  }
  int outputRate() const { return outputRate_; }

  /// The mixer game code reaches through `Audio`; set by the engine, may be null.
  static AudioMixer* current();
  static void SetCurrent(AudioMixer* mixer);

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    std::uint32_t generation = 0;
    bool active = false;
    bool loop = false;
    bool paused = false;
    bool stopping = false;
    float volume = 1;
    float ramp = 0;
    double position = 0;
    double step = 1;
  };

  Voice* Find(VoiceId id);
  const Voice* Find(VoiceId id) const;
  void Render(float* out, int frames, int channels);
  bool RenderVoice(Voice& v, float* out, int frames, int channels);
  bool AdvanceVoice(Voice& v, int frames);

  const int outputRate_;
  const float rampStep_;
  mutable std::mutex mutex_;
  std::array<Voice, kMaxVoices> voices_{};
  // Touched by control calls only, never by the audio thread.
  std::vector<PlayedSound> played_;
  std::int64_t playedDropped_ = 0;
  std::int64_t frame_ = 0;
};
