// The floor mesh stays clean under many small cuts: few triangles, none needlessly thin.
#include "cutting/floor_chain.hpp"

#include <gtest/gtest.h>

TEST(FloorQuality, TwoHundredSmallCutsAtLevel15_StayUnder1500TrianglesAndAbove2Degrees) {
  for (std::uint64_t seed : {1, 2, 3}) {
    SCOPED_TRACE(seed);
    floorchain::Chain chain(seed);
    const double start = chain.figures().area;
    double removed = 0;
    for (int i = 0; i < 200; ++i) {
      const double before = chain.figures().area;
      if (chain.CutOnce()) removed += before - chain.figures().area;
    }
    const floorchain::Figures f = chain.figures();
    EXPECT_GT(f.accepted, 150) << "most loops land on floor";
    EXPECT_LT(f.triangles, 1500);
    EXPECT_GE(f.minFreeAngle, 2.0);
    EXPECT_NEAR(f.area, start - removed, 1e-3 * start);
  }
}

TEST(FloorQuality, Measure_TellsAForcedCornerFromANeedlessSliver) {
  // A 1-degree spike of floor: its corner forces the thin angle.
  const float t = std::tan(1.0f * 3.14159265f / 180);
  Mesh spike;
  spike.SetVertices({{0, 0, 0}, {10, 0, 0}, {10, 0, 10 * t}});
  spike.SetTriangles({0, 2, 1});
  floorchain::Figures f = floorchain::Measure(spike);
  EXPECT_NEAR(f.minAngle, 1.0, 1e-3);
  EXPECT_NEAR(f.minFreeAngle, 89.0, 1e-3) << "the thin angle is forced; the others are 90 and 89";
  // The same sliver inside a square: nothing forces it.
  Mesh square;
  square.SetVertices({{0, 0, 0}, {10, 0, 0}, {10, 0, 10 * t}, {10, 0, 10}, {0, 0, 10}});
  square.SetTriangles({0, 2, 1, 0, 3, 2, 0, 4, 3});
  f = floorchain::Measure(square);
  EXPECT_NEAR(f.minFreeAngle, 1.0, 1e-3);
}
