#pragma once
// Records a session's input, simulation frame by simulation frame, as an input script that
// every host replays with --script (the window records with --record, the page always): the
// keyboard axes the game read (as `axes` lines, when they change), the stick (`stick`), key
// presses (`key`), clicks of the game's buttons (`click`) and pointer presses and releases
// in game-screen pixels (`press`, `release`). Commands of a script being replayed pass
// through as they are.
#include "hosts/common/script.hpp"
#include "platform/input/steering.hpp"
#include "platform/math/vec.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class InputRecorder {
 public:
  /// `host` names who recorded, in the script's comment ("the desktop host", "the page").
  explicit InputRecorder(std::string host = "the desktop host") : host_(std::move(host)) {}

  /// How a recording starts and how long it ran, as its comment lines say.
  struct Header {
    std::uint64_t seed = 0;
    int level = 1;
    std::optional<int> frames;  ///< the frames played, when the recording says
  };
  /// The header of a script's text: nullopt when it has no well-formed seed line.
  static std::optional<Header> ReadHeader(std::string_view text);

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
  /// Frames played so far (one more than the last frame AfterFrame saw).
  int framesPlayed() const { return played_; }
  /// The whole script: comment lines (how to replay it, how many frames, what it holds) and
  /// one command a line.
  std::string Text() const;
  /// Writes Text() to `path`; false (and `error` set) when it cannot.
  bool Save(const std::string& path, std::string& error) const;

  /// True for key names that only steer the keyboard axes (arrows and WASD).
  static bool IsAxisKey(std::string_view name);

 private:
  std::string host_;
  std::vector<ScriptCommand> pending_;
  std::vector<ScriptCommand> commands_;
  Steering stick_;
  Steering axes_;
  struct Start {
    std::uint64_t seed;
    int level;
  };
  std::optional<Start> start_;
  int played_ = 0;
};
