// Standing still long enough cuts a disc of floor around the character.
#include "characters/control_move.hpp"
#include "platform/log/debug.hpp"

void ControlMove::StartStayCut() {
  // The disc cut comes with the stay cut itself; until then the start is only reported.
  Debug::Log("Stay cut requested at {0}", transform().position());
}
