#pragma once
// A sound: mono float samples at 44.1 or 48 kHz, shared read-only by whatever plays it.
#include <string>
#include <vector>

class AudioClip {
 public:
  /// Throws std::invalid_argument for a sample rate other than 44100 or 48000. Samples
  /// that are not numbers become 0; the rest are clamped to [-1, 1].
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  int frames() const { return static_cast<int>(samples_.size()); }
  /// Length in seconds.
  float length() const { return static_cast<float>(samples_.size()) / static_cast<float>(sampleRate_); }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
};
