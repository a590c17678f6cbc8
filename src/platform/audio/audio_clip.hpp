#pragma once
// A sound: mono float samples at 44.1 or 48 kHz, shared read-only by whatever plays it. A run
// nobody hears keeps only each clip's length: it plays, loops and ends on time in silence.
#include <string>
#include <vector>

class AudioClip {
 public:
  /// Throws std::invalid_argument for a sample rate other than 44100 or 48000. Samples
  /// that are not numbers become 0; the rest are clamped to [-1, 1].
  AudioClip(std::string name, int sampleRate, std::vector<float> samples);
  /// A clip `frames` long that holds no samples and mixes as silence (negative counts as 0).
  static AudioClip Silent(std::string name, int sampleRate, int frames);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  /// Empty for a silent clip.
  const std::vector<float>& samples() const { return samples_; }
  bool silent() const { return samples_.empty(); }
  int frames() const { return frames_; }
  /// Length in seconds.
  float length() const { return static_cast<float>(frames_) / static_cast<float>(sampleRate_); }

 private:
  std::string name_;
  int sampleRate_;
  std::vector<float> samples_;
  int frames_ = 0;
};
