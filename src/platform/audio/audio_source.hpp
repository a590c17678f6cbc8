#pragma once
// A sound source on a scene object: its own clip (looped or not) plus one-shots played over
// it. Voices are the mixer's; a removed source stops what it started.
#include "platform/audio/audio_mixer.hpp"
#include "platform/scene/component.hpp"

#include <memory>
#include <vector>

class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;

  /// Starts the source's clip from its beginning (one voice: a running one is restarted).
  void Play();
  /// Plays `c` once over whatever is playing.
  void PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale = 1);
  void Pause();
  void UnPause();
  void Stop();
  /// True while any of its voices plays (paused voices do not count).
  bool isPlaying() const;

  void Awake() override;
  void OnDestroy() override;

  AudioSource() = default;
  AudioSource(const AudioSource& o)
      : Component(o), clip(o.clip), volume(o.volume), loop(o.loop), playOnAwake(o.playOnAwake) {}

 private:
  void Prune();
  VoiceId main_;
  std::vector<VoiceId> shots_;
};
