#pragma once
// A cut's floor split as a pure function of copies: what runs off the frame, on a thread or
// in a worker of its own, and gives the same result wherever it runs.
#include "platform/csg/csg.hpp"
#include "platform/log/debug.hpp"
#include "platform/math/vec.hpp"
#include "platform/mesh/mesh.hpp"

#include <cmath>
#include <memory>
#include <vector>

namespace Cutting {
/// Below this the loop holds no floor worth a piece (the check's own tolerance is 0.1).
constexpr float kNoFloor = 1e-3f;

/// What a split reads of the floor, copied so that it can run while the game goes on.
struct FloorCopy {
  Mesh mesh;
  Placement at;
  Vec3 localScale{1};
};

/// One measurement of a cut against a floor: the floor with the loop taken out, the piece
/// (the part of the loop that is still floor) and the areas that must agree.
struct Measure {
  bool ok = false;
  std::shared_ptr<Mesh> newMesh;
  std::shared_ptr<Mesh> piece;
  /// The hole's outline as the split made it, at the trail's height; empty when the split
  /// did not draw one (the trail itself is drawn then).
  std::vector<Vec3> outline;
  float pieceArea = 0, area0 = 0, area1 = 0, deltaArea = 0;
  /// What the split logged, written out when the result is taken.
  Debug::Capture::Lines log;

  bool Agrees() const { return ok && std::abs(deltaArea - pieceArea) <= 0.1f; }
  bool NoFloor() const { return ok && pieceArea <= kNoFloor && deltaArea <= 0.1f; }
  bool Accepted() const { return Agrees() && !NoFloor(); }
};

/// Cuts the prism of `cutter` (placed at `cutterAt`, drawn from `loop`) out of `floor`.
/// Reads only its arguments.
Measure MeasureCut(const FloorCopy& floor, const Mesh& cutter, const Placement& cutterAt, const std::vector<Vec3>& loop);

/// The floor a cut measured on `start` leaves for the next cut in flight: the new floor
/// when the cut is accepted, `start` otherwise.
FloorCopy FloorLeft(const FloorCopy& start, const Measure& m);

/// A split of a small floor of its own, so that the first real cut finds the code warm
/// (compiled, in a browser).
Measure WarmUpSplit();
}  // namespace Cutting
