#pragma once
// Feeds a script's commands into a run, frame by frame.
#include "hosts/common/script.hpp"
#include "platform/math/vec.hpp"

#include <string>
#include <vector>

class Engine;

class ScriptPlayer {
 public:
  ScriptPlayer(Script script, Engine& engine, Vec2 screenSize);

  /// Applies the commands of `frame`, the frame about to run.
  void BeforeFrame(int frame);
  /// Writes the snapshots asked for at `frame`, once it has run. Returns false on a write error.
  bool AfterFrame(int frame, std::string& error);
  /// True once every command has been applied.
  bool done() const { return next_ >= script_.commands.size() && pending_.empty(); }
  int lastFrame() const;

 private:
  struct Pointer {
    int frame;
    bool down;
    Vec3 world;
  };
  void Apply(const ScriptCommand& c);

  Script script_;
  Engine& engine_;
  Vec2 screen_;
  std::size_t next_ = 0;
  std::vector<Pointer> pending_;
  std::vector<std::string> statesDue_;
};
