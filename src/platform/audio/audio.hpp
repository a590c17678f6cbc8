#pragma once
// Game code's view of sound: clips by name from `ClipLibrary::current()`, voices on
// `AudioMixer::current()`. With neither set, nothing plays and every query reads false.
#include "platform/audio/audio_mixer.hpp"

#include <memory>
#include <string_view>

namespace Audio {
std::shared_ptr<const AudioClip> Clip(std::string_view name);
VoiceId Play(std::shared_ptr<const AudioClip> clip, float volume = 1.0f, bool loop = false);
void Stop(VoiceId id);
void Pause(VoiceId id);
void Resume(VoiceId id);
void SetVolume(VoiceId id, float volume);
void SetLoop(VoiceId id, bool loop);
bool IsPlaying(VoiceId id);
bool IsPaused(VoiceId id);
}  // namespace Audio
