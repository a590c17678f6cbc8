/*
 * Forwards playback calls to whichever mixer is current at the time of the call and keeps just
 * voice ids: one for the main clip, a list for the one-shots. With no mixer the calls do nothing
 * and isPlaying answers false. A one-shot's id stays listed after its voice ends, until a later
 * PlayOneShot prunes it or Stop clears the list.
 */
#include "platform/audio/audio_source.hpp"

#include <algorithm>

namespace {
AudioMixer* Mixer() { return AudioMixer::current(); }
}  // namespace

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Prune() {
  AudioMixer* m = Mixer();
  // Paused shots stay listed, or UnPause could no longer reach them.
  std::erase_if(shots_, [&](VoiceId id) { return !m || (!m->IsPlaying(id) && !m->IsPaused(id)); });
}

void AudioSource::Play() {
  AudioMixer* m = Mixer();
  if (!m || !clip) return;
  if (main_) m->Stop(main_);
  main_ = m->Play(clip, volume, loop);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> c, float volumeScale) {
  AudioMixer* m = Mixer();
  if (!m || !c) return;
  Prune();
  if (VoiceId id = m->Play(std::move(c), volume * volumeScale, false)) shots_.push_back(id);
}

void AudioSource::Pause() {
  AudioMixer* m = Mixer();
  if (!m) return;
  m->Pause(main_);
  for (VoiceId id : shots_) m->Pause(id);
}

void AudioSource::UnPause() {
  AudioMixer* m = Mixer();
  if (!m) return;
  m->Resume(main_);
  for (VoiceId id : shots_) m->Resume(id);
}

void AudioSource::Stop() {
  AudioMixer* m = Mixer();
  if (!m) return;
  m->Stop(main_);
  for (VoiceId id : shots_) m->Stop(id);
  shots_.clear();
  main_ = VoiceId();
}

bool AudioSource::isPlaying() const {
  AudioMixer* m = Mixer();
  if (!m) return false;
  if (m->IsPlaying(main_)) return true;
  return std::any_of(shots_.begin(), shots_.end(), [&](VoiceId id) { return m->IsPlaying(id); });
}
