#pragma once
// What a match has cost so far: the floor cut out and the riders gone, and how they went.
// The characters keep it; the state report reads it.
#include "platform/scene/component.hpp"

#include <string>
#include <vector>

class MatchTally : public Component {
 public:
  /// How a rider left the floor: on a piece cut along a closed trail, on the disc cut
  /// around a rider that stood still, or over the plate's edge or into an old hole.
  enum class Fall { cutOut, stayCut, edge };
  struct Gone {
    std::string name;
    bool npc = false;
    Fall how = Fall::edge;
    int frame = 0;
  };

  /// Loops and discs that the cut accepted.
  int loopCuts = 0;
  int stayCuts = 0;
  std::vector<Gone> falls;
};

/// The fall's name as the state report writes it.
const char* FallName(MatchTally::Fall how);
