#pragma once
// The desktop host's own command-line options, beside the common ones.
#include "hosts/common/run_options.hpp"

#include <optional>
#include <string>

struct DesktopOptions {
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  std::string screenshot;  // with --frames N: run N frames, render, write this PNG, exit
  std::string record;      // write the session's input as a script here on exit
  bool stats = false;      // print frame-time percentiles on exit
};

/// The window's debug log, in the data folder unless --log says otherwise.
inline constexpr const char* kDesktopLogFile = "pogosaw.log";

/// Registers --size, --fullscreen, --screenshot, --record and --stats writing into `o`.
void AddDesktopOptions(ArgParser& p, DesktopOptions& o);

struct WindowSize {
  int width = 0;
  int height = 0;
};
/// Parses "WIDTHxHEIGHT" with each side from kMinSide to kMaxSide pixels.
std::optional<WindowSize> ParseWindowSize(const std::string& text);
inline constexpr int kMinSide = 64;
inline constexpr int kMaxSide = 16384;
