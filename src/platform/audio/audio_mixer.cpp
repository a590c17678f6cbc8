#include "platform/audio/audio_mixer.hpp"

#include "platform/log/debug.hpp"

#include <algorithm>
#include <cmath>

namespace {
AudioMixer* gCurrent = nullptr;

constexpr std::uint32_t kSlotBits = 8;
constexpr std::uint32_t kSlotMask = (1u << kSlotBits) - 1;
static_assert(AudioMixer::kMaxVoices <= kSlotMask + 1);

int CheckedRate(int rate) {
  if (rate > 0) return rate;
  Debug::Log("Audio: output rate {0} is not positive; mixing at 48000", rate);
  return 48000;
}

// A voice that is stopping already counts as gone: no call can bring it back.
template <class Voices>
auto* FindVoice(Voices& voices, VoiceId id) {
  std::uint32_t slot = id.value & kSlotMask;
  auto* v = id && slot < voices.size() ? &voices[slot] : nullptr;
  return v && v->active && !v->stopping && v->generation == id.value >> kSlotBits ? v : nullptr;
}

float Volume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

float MoveTowards(float from, float to, float step) {
  return std::fabs(to - from) <= step ? to : from + (to > from ? step : -step);
}

// Linear up to the knee, then a tanh curve that meets it with the same slope and never
// goes past 1: loud moments bend instead of clipping.
float SoftLimit(float x) {
  constexpr float knee = AudioMixer::kLimiterKnee;
  float a = std::fabs(x);
  if (a <= knee) return x;
  return std::copysign(knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee)), x);
}
}  // namespace

AudioMixer::AudioMixer(int outputRate)
    : outputRate_(CheckedRate(outputRate)), rampStep_(1.0f / std::max(1.0f, kRampSeconds * outputRate_)) {}

AudioMixer::~AudioMixer() {
  if (gCurrent == this) gCurrent = nullptr;
}

AudioMixer* AudioMixer::current() { return gCurrent; }
void AudioMixer::SetCurrent(AudioMixer* mixer) { gCurrent = mixer; }

AudioMixer::Voice* AudioMixer::Find(VoiceId id) { return FindVoice(voices_, id); }
const AudioMixer::Voice* AudioMixer::Find(VoiceId id) const { return FindVoice(voices_, id); }

VoiceId AudioMixer::Play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
  if (!clip || clip->frames() == 0) {
    Debug::Log("Audio: nothing to play ({0})", clip ? "empty clip '" + clip->name() + "'" : std::string("no clip"));
    return {};
  }
  std::shared_ptr<const AudioClip> released;  // an old clip is let go outside the lock
  VoiceId id;
  {
    std::lock_guard lock(mutex_);
    auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; });
    if (free == voices_.end()) {
      Debug::Log("Audio: all {0} voices busy; '{1}' not played", kMaxVoices, clip->name());
      return {};
    }
    Voice& v = *free;
    released = std::move(v.clip);
    std::uint32_t generation = (v.generation + 1) & (~0u >> kSlotBits);
    v = Voice{};
    v.generation = generation == 0 ? 1 : generation;
    v.clip = clip;
    v.active = true;
    v.loop = loop;
    v.volume = Volume(volume);
    v.step = static_cast<double>(clip->sampleRate()) / outputRate_;
    id.value = v.generation << kSlotBits | static_cast<std::uint32_t>(free - voices_.begin());
  }
  if (played_.size() >= 2 * kPlayedKept) {
    played_.erase(played_.begin(), played_.begin() + kPlayedKept);
    playedDropped_ += kPlayedKept;
  }
  played_.push_back({clip->name(), frame_});
  return id;
}

void AudioMixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->stopping = true;
}

void AudioMixer::Pause(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->paused = true;
}

void AudioMixer::Resume(VoiceId id) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->paused = false;
}

void AudioMixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->volume = Volume(volume);
}

void AudioMixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->loop = loop;
}

void AudioMixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) v.stopping = true;
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && !v->paused;
}

bool AudioMixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v && v->paused;
}

int AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active && !v.stopping; }));
}

void AudioMixer::Mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
  std::fill(out, out + count, 0.0f);
  {
    std::lock_guard lock(mutex_);
    Render(out, frames, channels);
  }
  for (std::size_t i = 0; i < count; ++i) out[i] = SoftLimit(out[i]);
}

void AudioMixer::Advance(int frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.active && !AdvanceVoice(v, frames)) v.active = false;
}

// What RenderVoice does without output, in a few steps where it can: once the ramp has
// settled, a voice stepping through its clip one sample at a time from a whole position (a
// clip at the output rate) moves by whole samples, exactly, so its position after n steps
// is known at once. Anything else takes the steps one by one.
bool AudioMixer::AdvanceVoice(Voice& v, int frames) {
  const float target = v.paused || v.stopping ? 0.0f : 1.0f;
  int done = 0;
  for (; done < frames && v.ramp != target; ++done)
    if (!RenderVoice(v, nullptr, 1, 1)) return false;
  if (done == frames) return true;
  if (target == 0) return RenderVoice(v, nullptr, frames - done, 1);  // silent from here: at once
  const double length = static_cast<double>(v.clip->frames());
  if (v.step != 1.0 || v.position != std::floor(v.position) || !(length < 9.0e15))
    return RenderVoice(v, nullptr, frames - done, 1);
  const double end = v.position + static_cast<double>(frames - done);
  if (end < length) {
    v.position = end;
    return true;
  }
  if (!v.loop) return false;
  v.position = std::fmod(end, length);
  return true;
}

void AudioMixer::Render(float* out, int frames, int channels) {
  for (Voice& v : voices_) {
    if (v.active && !RenderVoice(v, out, frames, channels)) v.active = false;
  }
}

// Adds one voice into `out` (or only advances it when `out` is null); false once it has ended.
bool AudioMixer::RenderVoice(Voice& v, float* out, int frames, int channels) {
  const std::vector<float>& s = v.clip->samples();
  const double length = static_cast<double>(v.clip->frames());
  if (s.empty()) out = nullptr;  // a silent clip only keeps time
  for (int i = 0; i < frames; ++i) {
    const float target = v.paused || v.stopping ? 0.0f : 1.0f;
    v.ramp = MoveTowards(v.ramp, target, rampStep_);
    if (v.ramp == 0 && target == 0) return !v.stopping;  // silent: paused voices hold their place
    if (out) {
      const std::size_t at = static_cast<std::size_t>(v.position);
      const float frac = static_cast<float>(v.position - static_cast<double>(at));
      const float next = at + 1 < s.size() ? s[at + 1] : (v.loop ? s[0] : 0.0f);
      const float x = (s[at] + (next - s[at]) * frac) * v.volume * v.ramp;
      for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(i) * channels + c] += x;
    }
    v.position += v.step;
    if (v.position >= length) {
      if (!v.loop) return false;
      v.position = std::fmod(v.position, length);
    }
  }
  return true;
}
