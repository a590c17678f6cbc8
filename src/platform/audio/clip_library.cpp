#include "platform/audio/clip_library.hpp"

#include "platform/audio/synth.hpp"
#include "platform/log/debug.hpp"

#include <algorithm>
#include <utility>

namespace {
ClipLibrary* gCurrent = nullptr;

// Clips are immutable and the same for every run, so they are built once per process,
// on first use: engines made by the hundred in tests then cost nothing.
std::shared_ptr<const AudioClip> Cached(std::string_view name, int rate) {
  static std::map<std::pair<std::string, int>, std::shared_ptr<const AudioClip>> cache;
  auto key = std::make_pair(std::string(name), rate);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto built = Synth::Build(name, rate);
  auto clip = built ? std::make_shared<const AudioClip>(*built) : nullptr;
  cache.emplace(std::move(key), clip);
  return clip;
}
}  // namespace

ClipLibrary::ClipLibrary(int sampleRate) : sampleRate_(sampleRate) {}

ClipLibrary::~ClipLibrary() {
  if (gCurrent == this) gCurrent = nullptr;
}

ClipLibrary* ClipLibrary::current() { return gCurrent; }
void ClipLibrary::SetCurrent(ClipLibrary* library) { gCurrent = library; }

std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) const {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second;
  bool known = std::find(std::begin(Synth::kNames), std::end(Synth::kNames), name) != std::end(Synth::kNames);
  auto clip = known ? Cached(name, sampleRate_) : nullptr;
  if (!clip) {
    Debug::Log("Audio: no clip named '{0}'", name);
    return nullptr;
  }
  clips_.emplace(std::string(name), clip);
  return clip;
}
