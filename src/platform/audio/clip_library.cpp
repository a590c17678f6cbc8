/*
 * Resolves a clip name in two steps: the library's own map, then a process-wide cache keyed by
 * name, rate and sound, which asks Synth on a miss. Libraries with the same rate and sound thus
 * share one clip object. A static pointer, which owns nothing, holds the current library.
 */
#include "platform/audio/clip_library.hpp"

#include "platform/audio/synth.hpp"
#include "platform/log/debug.hpp"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

namespace {
ClipLibrary* gCurrent = nullptr;

// Clips are immutable and the same for every run, so they are built once per process,
// on first use: engines made by the hundred in tests then cost nothing.
std::shared_ptr<const AudioClip> Cached(std::string_view name, int rate, ClipLibrary::Sound sound) {
  static std::map<std::tuple<std::string, int, ClipLibrary::Sound>, std::shared_ptr<const AudioClip>> cache;
  auto key = std::make_tuple(std::string(name), rate, sound);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::optional<AudioClip> built;
  if (sound == ClipLibrary::Sound::Heard) {
    built = Synth::Build(name, rate);
  } else if (auto frames = Synth::Frames(name, rate)) {
    // "Drop" at 48000 Hz gives 0.7 * 48000 = 33600 silent frames.
    built = AudioClip::Silent(std::string(name), rate, *frames);
  }
  auto clip = built ? std::make_shared<const AudioClip>(std::move(*built)) : nullptr;
  cache.emplace(std::move(key), clip);
  return clip;
}
}  // namespace

ClipLibrary::ClipLibrary(int sampleRate, Sound sound) : sampleRate_(sampleRate), sound_(sound) {}

ClipLibrary::~ClipLibrary() {
  // Another library may have become current since, and its pointer must survive this one.
  if (gCurrent == this) gCurrent = nullptr;
}

ClipLibrary* ClipLibrary::current() { return gCurrent; }
void ClipLibrary::SetCurrent(ClipLibrary* library) { gCurrent = library; }

std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  // Checked before Cached, which would otherwise store a null entry for each unknown name.
  bool known = std::find(std::begin(Synth::kNames), std::end(Synth::kNames), name) != std::end(Synth::kNames);
  auto clip = known ? Cached(name, sampleRate_, sound_) : nullptr;
  if (!clip) {
    // Misses are not stored, so asking again logs again.
    Debug::Log("Audio: no clip named '{0}'", name);
    return nullptr;
  }
  clips_.emplace(std::string(name), clip);
  return clip;
}
