// The hand-over from a character's loop to the floor cut.
#include "characters/control_move.hpp"
#include "cutting/mesh_utils.hpp"
#include "platform/log/debug.hpp"

#include <cmath>

void ControlMove::CutMesh(const Loop& targetLoop) {
  loops = {targetLoop};
  ++cutsRequested;
  // The floor cut takes it from here once it exists; until then the loop is only reported.
  Debug::Log("Cut requested: {0} points, area {1}", targetLoop.size(), std::abs(Utils::CalculateArea(targetLoop)));
}
