#pragma once
// A saw trail and the bookkeeping of its decay. A logical line (coarse, never drawn: what the
// crossing tests, the registry and the loop walk work on) keeps its points here; a drawn line
// (a visual line or a hole outline) keeps them in the line renderer beside it, which draws
// them. A line let go of by its character waits `decayTime` and then shrinks from its head
// until it is gone.
#include "lines/line_points.hpp"
#include "platform/time/routine.hpp"

#include <limits>

class LineRenderer;
class LineServices;

class CutLine : public Behaviour {
 public:
  bool visual = false;
  float decayTime = 5;
  /// Game time at which the line was let go of; infinity while a character owns it.
  double spawnTime = std::numeric_limits<double>::infinity();
  int remain = 0;
  /// A logical line's points (a drawn line's stay empty).
  LinePoints points;
  /// A drawn line's renderer, which holds its points (found at creation; none on a logical line).
  Ref<LineRenderer> drawn;
  /// The match's crossing registry and the drawn lines' material (found at creation).
  Ref<LineServices> mg;
  /// The decay pace: set by whoever makes the line, kept by the line so that it outlives
  /// the character that made it.
  int step = 10;

  void Awake() override;
  void Start() override;
  void Update() override;
  bool attached() const { return spawnTime == std::numeric_limits<double>::infinity(); }
  /// The points the line has, wherever they are kept.
  int positionCount() const;
};

namespace Lines {
/// Lets a line go: it moves to the scene root and starts its decay clock.
void Detach(CutLine* line);
}  // namespace Lines
