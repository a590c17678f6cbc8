#pragma once
// The one way a host builds the engine and starts a match from its run options.
#include "hosts/common/run_options.hpp"
#include "platform/audio/clip_library.hpp"
#include "platform/engine/engine.hpp"
#include "platform/math/vec.hpp"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

/// What differs between hosts when a match starts; the run options give the rest.
struct HostSetup {
  /// The seed when the run options name none.
  std::uint64_t seed = 1;
  /// The data folder and the analytics file as the host resolved them (empty: in memory,
  /// the default name in the folder).
  std::filesystem::path dataDir, eventsFile;
  /// The screen that taps, presses and pointer pixels are given in.
  Vec2 screen;
  ClipLibrary::Sound sound = ClipLibrary::Sound::Heard;
  /// Where the engine has no thread for the floor splits, send them to the splits' worker
  /// (split_worker_client.hpp). Off for a run that never lets the worker's answers in (a
  /// page's whole match inside one call).
  bool splitWorker = true;
  /// The engine exists and its store holds what the data folder held; nothing is written yet.
  std::function<void(Engine&)> loaded;
  /// The run's level is stored and the scene is not built yet: audio, input and players are
  /// attached here, so that they see the scene's first frame.
  std::function<void(Engine&)> ready;
};

/// Builds the engine into `slot` (replacing any there), stores the run's level, then builds
/// the scene the run options choose. Returns the engine in `slot`.
Engine& StartMatch(std::optional<Engine>& slot, const RunOptions& run, const HostSetup& host);
