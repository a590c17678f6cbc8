/*
 * Checks the mining scene in two ways: built whole in an engine, where the walker, its zones and
 * the navigation mesh must be found and wired up, and as bare terrain, where the height function
 * and the three ground meshes must agree on one shape.
 */
#include "content/mining.hpp"

#include "platform/engine/engine.hpp"
#include "platform/navigation/nav_mesh_surface.hpp"
#include "prototype/player_ctrl_saw.hpp"

#include <gtest/gtest.h>

#include <algorithm>

TEST(MiningScene, BuildsTheWalkerItsTrainTwoZonesAndTheNavigationMesh) {
  Engine engine;
  engine.scene().Build(Content::BuildMining);
  EXPECT_EQ(engine.scene().name(), "Mining");
  PlayerCTRLSaw* walker = engine.scene().FindObjectOfType<PlayerCTRLSaw>();
  ASSERT_NE(walker, nullptr);
  // The walker starts with a full train.
  EXPECT_EQ(walker->CartCount(), walker->maxCart);
  ASSERT_EQ(walker->layerActions.size(), 2u);
  EXPECT_EQ(walker->layerActions[PlayerCTRLSaw::Action::Dig]->gameObject().name, "DigZone");
  EXPECT_EQ(walker->layerActions[PlayerCTRLSaw::Action::Trade]->gameObject().name, "TradeZone");
  const NavMesh* nav = NavMeshSurface::Find(engine.scene());
  ASSERT_NE(nav, nullptr);
  // The plateau is on it at its height.
  Vec3 hit;
  // The query point is one unit above the plateau, whose height is 2, so the mesh has to be found
  // below it.
  ASSERT_TRUE(nav->SamplePosition({0, 3, 8}, 2, hit));
  EXPECT_NEAR(hit.y, Content::MiningGroundHeight(0, 8), 0.2f);
}

TEST(MiningScene, GroundHasTwoSlopesAroundAPlateau) {
  // The first three points climb along z at x = 0 (0, 1, 2); the last two go down along x at z = 8
  // (1, 0). The points of height 1 are halfway up a slope.
  struct Case {
    float x, z, height;
  } cases[] = {{0, -12, 0}, {0, -1, 1}, {0, 8, 2}, {11, 8, 1}, {17, 8, 0}};
  for (const auto& c : cases) EXPECT_NEAR(Content::MiningGroundHeight(c.x, c.z), c.height, 1e-5f) << c.x << ", " << c.z;
  int triangles = 0;
  for (auto part : {Content::GroundPart::Low, Content::GroundPart::Slope, Content::GroundPart::Plateau}) {
    auto mesh = Content::MakeMiningTerrain(part);
    // Each part carries the full grid of 41 x 41 vertices; the parts differ in which triangles
    // they use.
    EXPECT_EQ(mesh->vertexCount(), 41 * 41);
    EXPECT_GT(mesh->triangleCount(), 0);
    triangles += mesh->triangleCount();
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
      // The y of this cross product is positive only for a triangle wound to face up, so one with
      // no area fails as well.
      ASSERT_GT(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y, 0) << "every triangle faces up";
      const float lo = std::min({v[t[i]].y, v[t[i + 1]].y, v[t[i + 2]].y});
      const float hi = std::max({v[t[i]].y, v[t[i + 1]].y, v[t[i + 2]].y});
      if (part == Content::GroundPart::Slope) continue;
      ASSERT_EQ(lo, hi) << "flat parts are flat";
      ASSERT_EQ(lo, part == Content::GroundPart::Plateau ? 2 : 0);
    }
  }
  // 40 x 40 cells of two triangles make 3200 in total; a cell left out or given to two parts would
  // change the sum.
  EXPECT_EQ(triangles, 2 * 40 * 40) << "the parts tile the ground";
}
