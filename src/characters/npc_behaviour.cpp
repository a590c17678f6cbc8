// Rivals: escape pieces being cut away, wander, attack and circle their targets.
#include "characters/control_move.hpp"

void ControlMove::NPCStep() {
  // Rival decisions come with the rivals' behaviour; until then a rival waits (no decision yet).
}
