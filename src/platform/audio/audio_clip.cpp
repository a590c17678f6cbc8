/*
 * Builds clips whose rate is checked and whose samples are bounded, so the mixer can use both
 * unchecked.
 */
#include "platform/audio/audio_clip.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), samples_(std::move(samples)) {
  if (sampleRate != 44100 && sampleRate != 48000) {
    throw std::invalid_argument(fmt::format("AudioClip '{}': sample rate {} is not 44100 or 48000", name_, sampleRate));
  }
  // NaN is tested first because clamp's comparisons are false for it and would let it through.
  for (float& s : samples_) s = std::isnan(s) ? 0.0f : std::clamp(s, -1.0f, 1.0f);
  frames_ = static_cast<int>(samples_.size());
}

AudioClip AudioClip::Silent(std::string name, int sampleRate, int frames) {
  AudioClip clip(std::move(name), sampleRate, {});
  // Set afterwards, since the constructor counts 0 frames from the empty sample list.
  clip.frames_ = std::max(frames, 0);
  return clip;
}
