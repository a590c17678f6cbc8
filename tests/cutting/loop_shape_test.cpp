// The largest simple part of a trail that crosses itself.
#include "cutting/loop_shape.hpp"
#include "geometry/areas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// A 10 x 10 square whose top edge ties a small knot: the trail runs left along the top, loops
// up and back down through its own track at (6, 10), and leaves a notch on the way home.
//
//            (6,12)
//           /  |
//     (4,10)---+-------(10,10)
//     /        |          |
//  (0,10)   (6,8)         |
//     |                   |
//   (0,0)--------------(10,0)
//
// Cut at the crossing, the knot is a triangle of area 2; the outer part is the square less
// the notch (6,10)-(6,8)-(0,10) of area 6, and it keeps every corner the trail has outside
// the knot.
const std::vector<Vec3> kKnot = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {4, 0, 10}, {6, 0, 12}, {6, 0, 8}, {0, 0, 10}};
const std::vector<Vec3> kOuter = {{6, 0, 10}, {6, 0, 8}, {0, 0, 10}, {0, 0, 0}, {10, 0, 0}, {10, 0, 10}};

bool SameCorners(std::vector<Vec3> a, std::vector<Vec3> b) {
  auto order = [](const Vec3& p, const Vec3& q) { return p.x != q.x ? p.x < q.x : p.z < q.z; };
  std::sort(a.begin(), a.end(), order);
  std::sort(b.begin(), b.end(), order);
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const Vec3& p, const Vec3& q) {
           return std::abs(p.x - q.x) < 1e-4f && std::abs(p.z - q.z) < 1e-4f;
         });
}

TEST(LoopShape, TheOuterPartOfAKnottedTrailKeepsEveryCornerWhereverTheTrailStarts) {
  // Every starting corner puts the crossing at another place in the list, so the outer part
  // is gathered from both ends of it in a different split each time.
  for (std::size_t start = 0; start < kKnot.size(); ++start) {
    SCOPED_TRACE(testing::Message() << "trail starting at corner " << start);
    std::vector<Vec3> trail(kKnot.begin() + static_cast<std::ptrdiff_t>(start), kKnot.end());
    trail.insert(trail.end(), kKnot.begin(), kKnot.begin() + static_cast<std::ptrdiff_t>(start));
    for (bool reversed : {false, true}) {
      if (reversed) std::reverse(trail.begin(), trail.end());
      const std::vector<Vec3> part = Cutting::LargestSimplePart(trail);
      EXPECT_NEAR(std::abs(Utils::CalculateArea(part)), 94.0f, 1e-3f) << (reversed ? "reversed" : "forward");
      EXPECT_TRUE(SameCorners(part, kOuter)) << (reversed ? "reversed" : "forward");
      const auto parts = Cutting::SimpleParts(trail);
      float total = 0;
      for (const auto& p : parts) total += std::abs(Utils::CalculateArea(p));
      EXPECT_EQ(parts.size(), 2u);
      EXPECT_NEAR(total, 96.0f, 1e-3f) << "the knot's triangle is the other part";
    }
  }
}
}  // namespace
