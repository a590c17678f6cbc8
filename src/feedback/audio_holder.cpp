/*
 * Keeps a sound player across scene loads and plays its clips by number; while no source is set,
 * playing and pausing do nothing.
 */
#include "feedback/audio_holder.hpp"

#include "platform/scene/scene.hpp"

void AudioHolder::Awake() {
  GameObject& go = gameObject();
  if (scene().FindGameObjectsWithTag("Audio").size() > 1) scene().Destroy(go);
  scene().DontDestroyOnLoad(go);
  source_ = GetComponent<AudioSource>();
}

void AudioHolder::PlaySound(SFX index, bool check) {
  AudioSource* s = source_.get();
  if (!s) return;
  if (check && s->isPlaying()) return;
  auto i = static_cast<std::size_t>(index);
  // A negative value turns into a huge size_t, so this one test rejects it too.
  if (i >= sounds.size()) return;
  s->PlayOneShot(sounds[i]);
}

void AudioHolder::Pause() {
  if (AudioSource* s = source_.get(); s && s->isPlaying()) s->Pause();
}
