#pragma once
// The game's clips, built once at one sample rate and shared by name.
#include "platform/audio/audio_clip.hpp"

#include <map>
#include <memory>
#include <string>
#include <string_view>

class ClipLibrary {
 public:
  /// Whether the clips are heard: a library for a run without sound serves silent clips of
  /// the same lengths (see AudioClip::Silent) and synthesises nothing.
  enum class Sound { Heard, Silent };

  /// Serves every clip of `Synth::kNames` at `sampleRate` (44100 or 48000), built on first use.
  explicit ClipLibrary(int sampleRate = 48000, Sound sound = Sound::Heard);
  ClipLibrary(const ClipLibrary&) = delete;
  ClipLibrary& operator=(const ClipLibrary&) = delete;
  ~ClipLibrary();

  /// The clip of that name; null and one log line for a name the library does not hold.
  std::shared_ptr<const AudioClip> Get(std::string_view name) const;
  int sampleRate() const { return sampleRate_; }
  Sound sound() const { return sound_; }

  /// The library game code reaches through `Audio::Clip`; set by the engine, may be null.
  static ClipLibrary* current();
  static void SetCurrent(ClipLibrary* library);

 private:
  int sampleRate_;
  Sound sound_;
  mutable std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
};
