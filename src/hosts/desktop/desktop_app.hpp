#pragma once
// The desktop game: window, frame loop, renderers, sound, input and the run's options.
#include "hosts/common/run_options.hpp"
#include "hosts/desktop/desktop_options.hpp"

class DesktopApp {
 public:
  DesktopApp(RunOptions run, DesktopOptions desktop) : run_(std::move(run)), desktop_(std::move(desktop)) {}
  /// Plays until the window closes (or the frame count is reached); the process exit status.
  int Run();

 private:
  RunOptions run_;
  DesktopOptions desktop_;
};
