/*
 * These tests run an agent inside a whole engine: terrain objects supply the ground, a surface
 * component turns them into a navigation mesh, and the agent walks it frame by frame. Tests that
 * need ground create it before Build, so that the terrain exists when the surface is made.
 */
#include "platform/navigation/nav_mesh_agent.hpp"

#include "platform/engine/engine.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/navigation/nav_mesh_surface.hpp"
#include "platform/navigation/terrain.hpp"
#include "platform/scene/mesh_filter.hpp"

#include <gtest/gtest.h>

namespace {
class AgentTest : public ::testing::Test {
 protected:
  void Ground(float height = 0) {
    GameObject& g = scene.CreateObject("Ground");
    g.transform().SetPosition({0, height, 0});
    g.AddComponent<MeshFilter>().mesh = Primitives::Plate(20, 20);
    g.AddComponent<Terrain>();
  }
  void Build() {
    scene.Build([&](Scene& s) {
      s.CreateObject("NavMesh").AddComponent<NavMeshSurface>();
      GameObject& a = s.CreateObject("Agent");
      agent = &a.AddComponent<NavMeshAgent>();
    });
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame();
  }
  Engine engine;
  // Refers into engine, so engine must stay declared before it.
  Scene& scene = engine.scene();
  NavMeshAgent* agent = nullptr;
};
}  // namespace

TEST_F(AgentTest, WalksToItsDestinationAtItsSpeedAndStops) {
  Ground();
  Build();
  ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
  EXPECT_TRUE(agent->hasPath());
  Frames(30);  // one second at 3.5 units per second
  EXPECT_NEAR(agent->transform().position().x, 3.5f, 0.05f);
  EXPECT_NEAR(agent->remainingDistance(), 2.5f, 0.1f);
  EXPECT_NEAR(Rotation::EulerAngles(agent->transform().rotation()).y, 90, 1) << "faces +x, the way it goes";
  // The remaining 2.5 units take about 0.7 seconds, so another second is enough to arrive.
  Frames(30);
  EXPECT_NEAR(agent->transform().position().x, 6, 0.05f);
  EXPECT_FALSE(agent->hasPath());
}

TEST_F(AgentTest, SurfaceBuildsFromTerrainsWithTheirPlacement) {
  Ground(3);
  // A drawn mesh without Terrain is no ground.
  GameObject& deco = scene.CreateObject("Deco");
  deco.transform().SetPosition({0, 10, 0});
  deco.AddComponent<MeshFilter>().mesh = Primitives::Plate(20, 20);
  Build();
  const NavMesh* nav = NavMeshSurface::Find(scene);
  ASSERT_NE(nav, nullptr);
  Vec3 hit;
  // From height 5 the ground at 3 is 2 away. Both the deco at 10 and a ground wrongly left at 0
  // would be 5 away, beyond the reach of 4.
  ASSERT_TRUE(nav->SamplePosition({0, 5, 0}, 4, hit));
  EXPECT_NEAR(hit.y, 3, 0.15f);
}

TEST_F(AgentTest, WithoutGroundThereIsNoWay) {
  Build();
  // The surface component does exist here; without terrain Find still gives null.
  EXPECT_EQ(NavMeshSurface::Find(scene), nullptr);
  EXPECT_FALSE(agent->SetDestination({1, 0, 1}));
  EXPECT_FALSE(agent->hasPath());
  Frames(5);
  EXPECT_EQ(agent->transform().position(), Vec3(0));
}
