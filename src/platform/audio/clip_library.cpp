#include "platform/audio/clip_library.hpp"

#include "platform/audio/synth.hpp"
#include "platform/log/debug.hpp"

namespace {
ClipLibrary* gCurrent = nullptr;
}

ClipLibrary::ClipLibrary(int sampleRate) : sampleRate_(sampleRate) {
  for (std::string_view name : Synth::kNames) {
    clips_.emplace(std::string(name), std::make_shared<const AudioClip>(*Synth::Build(name, sampleRate)));
  }
}

ClipLibrary::~ClipLibrary() {
  if (gCurrent == this) gCurrent = nullptr;
}

ClipLibrary* ClipLibrary::current() { return gCurrent; }
void ClipLibrary::SetCurrent(ClipLibrary* library) { gCurrent = library; }

std::shared_ptr<const AudioClip> ClipLibrary::Get(std::string_view name) const {
  auto it = clips_.find(name);
  if (it == clips_.end()) {
    Debug::Log("Audio: no clip named '{0}'", name);
    return nullptr;
  }
  return it->second;
}
