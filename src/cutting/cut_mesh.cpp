// The hand-over from a character's loop to the floor cut.
#include "characters/control_move.hpp"

void ControlMove::CutMesh(const Loop& targetLoop) {
  loops = {targetLoop};
  ++cutsRequested;
  for (const Loop& loop : loops) StartCoroutine(CutCoroutine(loop, nullptr));
}
