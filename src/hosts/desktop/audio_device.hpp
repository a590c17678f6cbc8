#pragma once
// The sound card: a float stereo stream at the mixer's rate whose callback pulls the mixer.
#include <SDL2/SDL.h>

#include <string>

class AudioMixer;

class AudioDevice {
 public:
  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  /// Closes the device before the mixer it pulls from can go.
  ~AudioDevice();

  /// Opens the default output and starts it. False with the reason when there is none.
  bool Open(AudioMixer& mixer, int rate, std::string& reason);
  void SetPaused(bool paused);
  bool open() const { return device_ != 0; }

 private:
  static void Callback(void* user, Uint8* stream, int bytes);
  SDL_AudioDeviceID device_ = 0;
  int channels_ = 2;
  AudioMixer* mixer_ = nullptr;
  bool initialised_ = false;
};
