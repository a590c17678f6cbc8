#pragma once
// Records a session's input, simulation frame by simulation frame, as an input script that
// either host replays with --script: the keyboard axes the game read (as `axes` lines, when
// they change), the stick (`stick`), key presses (`key`) and pointer presses and releases
// in game-screen pixels (`press`, `release`). Commands of a script being replayed pass
// through as they are.
#include "hosts/common/script.hpp"
#include "platform/input/steering.hpp"
#include "platform/math/vec.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class InputRecorder {
 public:
  /// A key went down (keys that feed the axes are recorded through the axes instead).
  void Key(std::string name);
  void Press(Vec2 gamePixel);
  void Release(Vec2 gamePixel);
  /// A UI button was clicked; `path` finds its object in the scene ("Canvas/PauseButton").
  void Click(std::string path);
  /// The run's seed and starting level, which the script's first line gives so that a
  /// replay can start the same way.
  void SetStart(std::uint64_t seed, int level);
  /// A command of a replayed script that the axes and stick readings do not already cover.
  void Pass(const ScriptCommand& c);

  /// Before frame `frame` runs: what arrived since the last frame happens in this one, and
  /// the stick it will read is recorded when it changed.
  void BeforeFrame(int frame, Steering stick);
  /// After frame `frame` ran: the keyboard axes ("Horizontal", "Vertical") it read, recorded
  /// when they changed.
  void AfterFrame(int frame, Steering axes);

  const std::vector<ScriptCommand>& commands() const { return commands_; }
  /// The whole script: comment lines (how to replay it, what it holds) and one command a line.
  std::string Text() const;
  /// Writes Text() to `path`; false (and `error` set) when it cannot.
  bool Save(const std::string& path, std::string& error) const;

  /// True for key names that only steer the keyboard axes (arrows and WASD).
  static bool IsAxisKey(std::string_view name);

 private:
  std::vector<ScriptCommand> pending_;
  std::vector<ScriptCommand> commands_;
  Steering stick_;
  Steering axes_;
  struct Start {
    std::uint64_t seed;
    int level;
  };
  std::optional<Start> start_;
};
