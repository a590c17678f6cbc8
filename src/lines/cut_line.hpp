#pragma once
// A saw trail: the ordered points of a line renderer plus the bookkeeping of its decay.
// Logical lines are invisible and coarse, visual lines black and fine; a line let go of by
// its character waits `decayTime` and then shrinks from its head until it is gone.
#include "platform/scene/line_renderer.hpp"
#include "platform/time/routine.hpp"

#include <limits>

class MatchServices;

class CutLine : public Behaviour {
 public:
  bool visual = false;
  float decayTime = 5;
  /// Game time at which the line was let go of; infinity while a character owns it.
  double spawnTime = std::numeric_limits<double>::infinity();
  int remain = 0;
  Ref<LineRenderer> line;
  /// The match's shared registry and materials (found at creation).
  Ref<MatchServices> mg;
  /// The decay pace: set by whoever makes the line, kept by the line so that it outlives
  /// the character that made it.
  int step = 10;

  void Awake() override;
  void Start() override;
  void Update() override;
  bool attached() const { return spawnTime == std::numeric_limits<double>::infinity(); }
};

namespace Lines {
/// Lets a line go: it moves to the scene root and starts its decay clock.
void Detach(LineRenderer* line);
}  // namespace Lines
