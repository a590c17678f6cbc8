/*
 * Navigation meshes are built straight from vertex and triangle lists, without a scene, then asked
 * for nearest points and paths. The plates span -5 to 5 in x and z, and the walkable area ends an
 * agent's radius inside their edges. A failed build returns null and explains itself in the error
 * string.
 */
#include "platform/navigation/nav_mesh.hpp"

#include "platform/mesh/primitives.hpp"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {
// A 10 x 10 plate of unit cells at height 0, with the squares `skip` names left out.
std::unique_ptr<NavMesh> Plate(const std::function<bool(int, int)>& skip = nullptr) {
  auto m = Primitives::Plate(10, 10, skip);
  std::string error;
  auto nav = NavMesh::Build(m->vertices(), m->triangles(), NavMeshSettings{}, error);
  EXPECT_TRUE(nav) << error;
  return nav;
}

float Length(const std::vector<Vec3>& corners) {
  float d = 0;
  // Starting at 1 makes an empty or single-point path 0 long.
  for (std::size_t i = 1; i < corners.size(); ++i) d += glm::distance(corners[i - 1], corners[i]);
  return d;
}
}  // namespace

TEST(NavMesh, SamplePositionFindsTheNearestPointWithinTheDistance) {
  auto nav = Plate();
  ASSERT_TRUE(nav);
  EXPECT_GT(nav->polygonCount(), 0);
  struct Case {
    const char* name;
    Vec3 p;
    float maxDistance;
    bool found;
  } cases[] = {
      {"on the plate", {1, 0, 1}, 1, true},
      {"above it", {1, 3, 1}, 4, true},
      {"above it, out of reach", {1, 3, 1}, 2, false},
      {"beside the plate", {8, 0, 0}, 100, true},
      {"beside the plate, out of reach", {8, 0, 0}, 1, false},
      {"not a number", {NAN, 0, 0}, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts far off the plate, so a hit reported without being written fails the checks below.
    Vec3 hit(99);
    EXPECT_EQ(nav->SamplePosition(c.p, c.maxDistance, hit), c.found);
    if (c.found) {
      EXPECT_NEAR(hit.y, 0, 0.15f);
      // From x = 8 the nearest walkable point is at about 4.7, some 3.3 away: within 100 but not
      // within 1.
      EXPECT_LE(std::abs(hit.x), 5 - 0.3f) << "kept an agent's radius from the edge";
    }
  }
}

TEST(NavMesh, PathOnOpenGroundIsStraight) {
  auto nav = Plate();
  ASSERT_TRUE(nav);
  std::vector<Vec3> corners;
  ASSERT_TRUE(nav->CalculatePath({-3, 0, -3}, {3, 0, 2}, corners));
  // Just the start and the end: open ground must add no corners between cells.
  ASSERT_EQ(corners.size(), 2u);
  EXPECT_NEAR(corners.front().x, -3, 0.1f);
  EXPECT_NEAR(corners.back().x, 3, 0.1f);
  EXPECT_NEAR(corners.back().z, 2, 0.1f);
}

TEST(NavMesh, PathGoesAroundAHole) {
  // A wall of missing squares across the middle, open only at the +x end.
  auto nav = Plate([](int i, int j) { return j == 5 && i < 8; });
  ASSERT_TRUE(nav);
  std::vector<Vec3> corners;
  // Start and end lie on opposite sides of the missing row. Squares 8 and 9 remain in it, from x =
  // 3 to 5, so the way leads from x = -3 past 3 and back, at least 6 units each way.
  ASSERT_TRUE(nav->CalculatePath({-3, 0, -2}, {-3, 0, 2.5f}, corners));
  EXPECT_GT(corners.size(), 2u);
  EXPECT_GT(Length(corners), 2 * 6.0f) << "out to the gap near x = 3.5 and back";
  bool throughGap = false;
  for (const Vec3& c : corners) throughGap = throughGap || c.x > 2.5f;
  EXPECT_TRUE(throughGap);
}

TEST(NavMesh, UnwalkableOrEmptyGroundBuildsNothing) {
  std::string error;
  EXPECT_FALSE(NavMesh::Build({}, {}, NavMeshSettings{}, error));
  EXPECT_NE(error, "");
  struct Case {
    const char* name;
    std::vector<Vec3> vertices;
  } walls[] = {
      {"a wall across x", {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}}},
      {"a wall leaning a little", {{0, 0, 0}, {0, 4, 0.5f}, {4, 4, 0.5f}, {4, 0, 0}}},
  };
  for (const auto& c : walls) {
    SCOPED_TRACE(c.name);
    // Cleared so that a message from the previous build cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(NavMesh::Build(c.vertices, {0, 1, 2, 0, 2, 3}, NavMeshSettings{}, error));
    EXPECT_NE(error.find("walkable"), std::string::npos) << error;
  }
  const std::vector<Vec3> wall = walls[0].vertices;
  // There are only four vertices, so index 9 is out of range. The wall is unwalkable too, so the
  // message must name the bad index and not just the slope.
  EXPECT_FALSE(NavMesh::Build(wall, {0, 1, 9}, NavMeshSettings{}, error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}
