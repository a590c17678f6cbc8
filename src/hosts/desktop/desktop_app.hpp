#pragma once
// The desktop game: window, frame loop, renderer, sound, input and the run's options.
#include "hosts/common/run_options.hpp"
#include "hosts/desktop/desktop_options.hpp"

#include <filesystem>
#include <memory>
#include <string>

union SDL_Event;

class DesktopApp {
 public:
  DesktopApp(RunOptions run, DesktopOptions desktop);
  ~DesktopApp();
  DesktopApp(const DesktopApp&) = delete;
  DesktopApp& operator=(const DesktopApp&) = delete;

  /// Plays until the window closes (or the frame count is reached); the process exit status.
  int Run();

 private:
  struct Session;

  /// Loads the script and the log, opens SDL, the window, the renderer, the engine, sound
  /// and input, and builds the scene. 0 when all are up, else the exit status.
  int Open();
  /// The debug log to --log, else to pogosaw.log in `dataDir`, and warnings to the terminal
  /// unless the log already goes there. False (with `error` set) when --log cannot be written.
  bool OpenLogs(const std::filesystem::path& dataDir, std::string& error);
  /// Handles the events that arrived; false once the window is asked to close.
  bool PumpEvents();
  /// While the start screen waits: the first key, click or touch starts play and, with its
  /// release, goes no further; nothing else reaches the game before. True when `e` is used up.
  bool Started(const SDL_Event& e);
  /// While paused: keeps the still frame on screen, marked as paused, and waits for events.
  void HoldStill();
  /// Runs the fixed-rate simulation steps that real time has made due; true once the
  /// frame limit is reached.
  bool StepDue();
  void Step();
  /// Draws the frame at `alpha` between the last two steps, timed for --stats.
  void Draw(float alpha, bool timed);
  /// Draws the frame, writes the screenshot once `done`, and shows the frame.
  void DrawAndShow(bool done);
  /// Without vsync: waits so as not to draw faster than the display shows.
  void WaitForDisplay();
  /// Writes the state file and the recorded script and prints the stats; the exit status.
  int Finish();

  RunOptions run_;
  DesktopOptions desktop_;
  std::unique_ptr<Session> s_;
};
