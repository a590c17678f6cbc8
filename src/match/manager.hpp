#pragma once
// The match: reads the stored level, generates it, watches for the end, and holds the
// scene-wide references other components read (materials, the crossing registry).
#include "lines/intersection_registry.hpp"
#include "platform/scene/material.hpp"
#include "platform/time/routine.hpp"

#include <memory>

class Manager : public Behaviour {
 public:
  /// The crossings of all logical lines (created empty with the match).
  IntersectionRegistry intersections;
  std::shared_ptr<Material> whiteMat;
  std::shared_ptr<Material> blackMat;
  bool finished = false;

  Manager() = default;
  // Copies start with an empty registry: crossings belong to one match.
  Manager(const Manager& o) : Behaviour(o), whiteMat(o.whiteMat), blackMat(o.blackMat) {}
};
