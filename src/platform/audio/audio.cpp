/*
 * Links game code to the current clip library and mixer, looked up on each call. Clip finds a
 * sound by name, Play starts it, and the VoiceId it returns is what the remaining calls take.
 */
#include "platform/audio/audio.hpp"

#include "platform/audio/clip_library.hpp"

std::shared_ptr<const AudioClip> Audio::Clip(std::string_view name) {
  ClipLibrary* library = ClipLibrary::current();
  return library ? library->Get(name) : nullptr;
}

VoiceId Audio::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  AudioMixer* mixer = AudioMixer::current();
  // The empty id has value 0 and tests false; a caller may keep it, since the mixer finds no voice
  // for it.
  return mixer ? mixer->Play(std::move(clip), volume, loop) : VoiceId{};
}

void Audio::Stop(VoiceId id) {
  if (AudioMixer* mixer = AudioMixer::current()) mixer->Stop(id);
}

void Audio::Pause(VoiceId id) {
  if (AudioMixer* mixer = AudioMixer::current()) mixer->Pause(id);
}

void Audio::Resume(VoiceId id) {
  if (AudioMixer* mixer = AudioMixer::current()) mixer->Resume(id);
}

void Audio::SetVolume(VoiceId id, float volume) {
  if (AudioMixer* mixer = AudioMixer::current()) mixer->SetVolume(id, volume);
}

void Audio::SetLoop(VoiceId id, bool loop) {
  if (AudioMixer* mixer = AudioMixer::current()) mixer->SetLoop(id, loop);
}

bool Audio::IsPlaying(VoiceId id) {
  AudioMixer* mixer = AudioMixer::current();
  return mixer && mixer->IsPlaying(id);
}

bool Audio::IsPaused(VoiceId id) {
  AudioMixer* mixer = AudioMixer::current();
  return mixer && mixer->IsPaused(id);
}
