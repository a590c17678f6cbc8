#pragma once
// The game's sound effects, built from oscillators and noise at start-up: no asset files,
// and the same samples on every run.
#include "platform/audio/audio_clip.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace Synth {
/// The clip names, in the order of the game's sound list.
inline constexpr std::array<std::string_view, 5> kNames = {"Saw", "Window", "Drop", "Smoke", "Refuse"};
/// Their lengths in seconds, in the same order.
inline constexpr std::array<double, 5> kSeconds = {1.0, 0.8, 0.7, 0.5, 0.2};

/// A buzzing saw, exactly 1 s, seamless when looped.
AudioClip Saw(int sampleRate);
/// Glass breaking: a bright noisy burst with a few tinkles, 0.8 s.
AudioClip Window(int sampleRate);
/// A splash into water: a filtered noise whoosh with a low plop, 0.7 s.
AudioClip Drop(int sampleRate);
/// A soft puff, 0.5 s.
AudioClip Smoke(int sampleRate);
/// "Not now": two short low blips, the second lower, 0.2 s.
AudioClip Refuse(int sampleRate);

/// The clip of that name, or nothing for a name not in `kNames`.
std::optional<AudioClip> Build(std::string_view name, int sampleRate);
/// The length in frames `Build` gives that clip, without building it; nothing for a name
/// not in `kNames`.
std::optional<int> Frames(std::string_view name, int sampleRate);
}  // namespace Synth
