#pragma once
// The smallest scene the line code needs: the match's shared services (for the registry and
// the materials) and lines built from floor points given as (x, z) at the cut height.
#include "lines/cut_line.hpp"
#include "lines/line_services.hpp"
#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

inline Vec3 P(float x, float z) { return {x, 0.05f, z}; }

class LinesTest : public ::testing::Test {
 protected:
  LinesTest() { mg = &scene.CreateObject("Manager").AddComponent<LineServices>(); }

  // A logical line: a CutLine alone, which keeps its points itself.
  CutLine& MakeLine(std::vector<Vec3> points, const char* name = "Line") {
    GameObject& go = scene.CreateObject(name);
    auto& line = go.AddComponent<CutLine>();
    line.points.SetPositions(std::move(points));
    return line;
  }

  IntersectionRegistry& reg() { return mg->intersections; }
  std::vector<int> IndicesOf(const Vec3& key, const CutLine& l) {
    std::vector<int> out;
    if (const PairSet* s = reg().Find(key))
      for (const auto& p : *s)
        if (p.line.get() == &l) out.push_back(p.index);
    return out;
  }

  Engine engine;
  Scene& scene = engine.scene();
  LineServices* mg;
};
