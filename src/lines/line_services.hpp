#pragma once
// What the cut lines of one match share: the crossing registry and the material drawn lines
// are drawn with. The match object carries it; lines find it as a scene object of this type
// and never include the folders above.
#include "lines/intersection_registry.hpp"
#include "platform/scene/material.hpp"
#include "platform/scene/not_copied.hpp"
#include "platform/time/routine.hpp"

#include <memory>

class LineServices : public Behaviour {
 public:
  /// The crossings of all logical lines. A copy starts empty: crossings belong to one match.
  NotCopied<IntersectionRegistry> intersections;
  std::shared_ptr<Material> blackMat;
};
