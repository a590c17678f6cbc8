#pragma once
// A saw trail: the ordered points of a line renderer plus the bookkeeping of its decay.
// Logical lines are invisible and coarse, visual lines black and fine; a line let go of by
// its character waits `decayTime` and then shrinks from its head until it is gone.
#include "platform/scene/line_renderer.hpp"
#include "platform/time/routine.hpp"

#include <limits>

class ControlMove;
class Manager;

class CutLine : public Behaviour {
 public:
  bool visual = false;
  float decayTime = 5;
  /// Game time at which the line was let go of; infinity while a character owns it.
  double spawnTime = std::numeric_limits<double>::infinity();
  int remain = 0;
  /// The first character in the scene when the line was made (not necessarily its owner).
  Ref<ControlMove> cm;
  Ref<LineRenderer> line;
  Ref<Manager> mg;
  /// The decay pace, copied from `cm` at creation so it outlives that character.
  int step = 10;

  void Awake() override;
  void Start() override;
  void Update() override;
  bool attached() const { return spawnTime == std::numeric_limits<double>::infinity(); }
};
