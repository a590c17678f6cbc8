#include "hosts/desktop/audio_device.hpp"

#include "platform/audio/audio_mixer.hpp"

#if defined(__linux__)
#include <dlfcn.h>
#endif

namespace {
#if defined(__linux__)
extern "C" void SilentAlsa(const char*, int, const char*, int, const char*, ...) {}

// With no sound card ALSA prints a screenful of its own complaints to standard error;
// the one line the host logs says it all.
void QuietAlsa() {
  void* lib = dlopen("libasound.so.2", RTLD_LAZY);
  if (!lib) return;  // stays loaded: SDL opens the same library after us
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  auto set = reinterpret_cast<int (*)(Handler)>(dlsym(lib, "snd_lib_error_set_handler"));
  if (set) set(&SilentAlsa);
}
#else
void QuietAlsa() {}
#endif
}  // namespace

AudioDevice::~AudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool AudioDevice::Open(AudioMixer& mixer, int rate, std::string& reason) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
    return false;
  }
  initialised_ = true;
  mixer_ = &mixer;
  SDL_AudioSpec want{}, have{};
  want.freq = rate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 512;  // about 10 ms: short enough for hits to feel immediate
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  // SDL converts to whatever the card runs at, so the mixer keeps its own rate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    reason = SDL_GetError();
    return false;
  }
  channels_ = have.channels;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioDevice::SetPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioDevice::Callback(void* user, Uint8* stream, int bytes) {
  auto* self = static_cast<AudioDevice*>(user);
  int frames = bytes / static_cast<int>(sizeof(float)) / self->channels_;
  self->mixer_->Mix(reinterpret_cast<float*>(stream), frames, self->channels_);
}
