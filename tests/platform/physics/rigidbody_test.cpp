/*
 * Drops, slides, teleports, clones and deactivates rigid bodies in a small world and checks where
 * they are after a number of simulated frames. Most tests take a box from `Body` and often a mesh
 * floor from `Floor`, step with `Frames` and then read the transform or velocity. Where colliders
 * or velocities must be in place before the body awakes, the object is deactivated first, filled
 * in, then activated. The parameterized tests swap the floor's mesh under a body in two ways, to
 * see that bodies near the change react and distant ones don't.
 */
#include "physics_fixture.hpp"

#include "platform/physics/convex_hull_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/sphere_collider.hpp"

#include <algorithm>
#include <limits>

namespace physics_test {
namespace {

class RigidbodyTest : public PhysicsTest {};

// Thirty frames make one second, so the speed should be 9.81 downward and the height 100 - 4.905 =
// 95.095. The position gets the wider tolerance because stepwise integration differs slightly from
// the exact formula.
TEST_F(RigidbodyTest, FallsUnderGravity) {
  Rigidbody& body = Body({0, 100, 0}, {1, 1, 1});
  Frames(30);  // one second
  EXPECT_NEAR(body.velocity().y, -9.81f, 0.01f);
  EXPECT_NEAR(body.transform().position().y, 100 - 0.5f * 9.81f, 0.1f);
  EXPECT_NEAR(body.transform().position().x, 0, 1e-5f);
}

TEST_F(RigidbodyTest, ComesToRestOnAFloorMesh) {
  Floor(GridPlate(10, 10));
  Rigidbody& body = Body({0.3f, 2, 0.3f}, {1, 1, 1});
  // Three seconds, though falling the 1.5 units to the floor takes only about 0.55 s; the rest is
  // for settling. A unit box at rest has its centre half an edge above the plate, hence 0.5.
  Frames(90);
  EXPECT_NEAR(body.transform().position().y, 0.5f, 0.02f);
  EXPECT_NEAR(glm::length(body.velocity()), 0, 0.05f);
}

// The plate is flat but made of many triangles. A contact that takes an inner edge for a real one
// would push the box up, so the test records the lowest and highest centre during the slide and
// allows them to differ by less than 0.01.
TEST_F(RigidbodyTest, SlidesAcrossSharedEdgesOfAFlatFloorWithoutHopping) {
  Floor(GridPlate(20, 20));
  Rigidbody& body = Body({-6, 0.5f, 0.35f}, {1, 1, 1});
  // Lets the box settle first, so that landing motion doesn't count towards the height range.
  Frames(5);
  body.SetVelocity({6, 0, 0});
  float lo = 10, hi = -10;
  Frames(30, [&] {
    lo = std::min(lo, body.transform().position().y);
    hi = std::max(hi, body.transform().position().y);
  });
  EXPECT_GT(body.transform().position().x, -4);  // it did slide over several edges
  EXPECT_LT(hi - lo, 0.01f);
}

// The velocities are set while the object is still inactive and must survive activation. Gravity
// and angular drag are off so that the expected values stay simple: 3 units per second for one
// second gives x = 3, and the spin stays at 2.
TEST_F(RigidbodyTest, VelocitySetBeforeAwakeIsItsStartingVelocity) {
  GameObject& go = scene().CreateObject("Thrown");
  go.SetActive(false);
  go.AddComponent<SphereCollider>();
  auto& body = go.AddComponent<Rigidbody>();
  body.useGravity = false;
  body.angularDrag = 0;
  body.SetVelocity({3, 0, 0});
  body.SetAngularVelocity({0, 2, 0});
  EXPECT_EQ(body.velocity(), Vec3(3, 0, 0));
  go.SetActive(true);
  Frames(30);
  EXPECT_NEAR(go.transform().position().x, 3, 0.01f);
  EXPECT_NEAR(body.angularVelocity().y, 2, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsItsTransform) {
  Rigidbody& body = Body({0, 5, 0}, {1, 1, 1});
  body.isKinematic = true;
  Frames(10);
  EXPECT_EQ(body.transform().position(), Vec3(0, 5, 0));
  body.transform().SetPosition({2, 5, 0});
  // One step lets the physics world take over the new transform before the ray is cast. The ray
  // goes down at x = 2, so it would miss a body still at x = 0.
  Frames(1);
  RaycastHit hit;
  EXPECT_TRUE(physics().Raycast({2, 10, 0}, Vectors::down, 10, hit));
  EXPECT_EQ(hit.rigidbody, &body);
}

// Moving the transform must move the body without stopping it. After 10 frames it falls at about
// 3.27 units per second, so the next frame takes it roughly 0.11 below 20, well inside the 19 to
// 20 window.
TEST_F(RigidbodyTest, TeleportedByItsTransformKeepsFallingFromThere) {
  Rigidbody& body = Body({0, 50, 0}, {1, 1, 1});
  Frames(10);
  body.transform().SetPosition({5, 20, 0});
  Frames(1);
  EXPECT_NEAR(body.transform().position().x, 5, 1e-4f);
  EXPECT_LT(body.transform().position().y, 20);
  EXPECT_GT(body.transform().position().y, 19);
}

// The floor changes as a cut changes it (cleared, then set at once) or by a new mesh alone.
class RigidbodyFloorChangeTest : public RigidbodyTest, public ::testing::WithParamInterface<bool> {
 protected:
  static void Change(GameObject& floor, std::shared_ptr<Mesh> mesh) {
    auto* collider = floor.GetComponent<MeshCollider>();
    if (GetParam()) collider->ClearMesh();
    collider->SetMesh(std::move(mesh));
  }
};

TEST_P(RigidbodyFloorChangeTest, SleepingBodyFallsWhenTheFloorUnderItChanges) {
  GameObject& floor = Floor(GridPlate(10, 10));
  Rigidbody& body = Body({0.5f, 0.6f, 0.5f}, {0.5f, 0.5f, 0.5f});
  // Five seconds, enough for the box to settle and fall asleep. The assertion after it matters: a
  // body still awake would fall through the hole without needing to be woken.
  Frames(150);
  ASSERT_TRUE(body.IsSleeping());
  Change(floor, GridPlate(10, 10, SquaresAround(10, 10, 0.5f, 0.5f, 1)));
  // In half a second free fall covers about 1.23 units, taking the centre from 0.25 to about
  // -0.98. A body left asleep would still be at 0.25.
  Frames(15);
  EXPECT_LT(body.transform().position().y, -0.5f);
}

// Here no mesh follows the clearing, so the removal alone has to wake the body.
TEST_F(RigidbodyTest, SleepingBodyFallsWhenTheFloorIsCleared) {
  GameObject& floor = Floor(GridPlate(10, 10));
  Rigidbody& body = Body({0.5f, 0.6f, 0.5f}, {0.5f, 0.5f, 0.5f});
  Frames(150);
  ASSERT_TRUE(body.IsSleeping());
  floor.GetComponent<MeshCollider>()->ClearMesh();
  Frames(15);
  EXPECT_LT(body.transform().position().y, -0.5f);
}

// The plate's tiles are 2.5 units square: a hole around (3.5, 3.5) leaves the tiles at the
// other corner as they were.
TEST_P(RigidbodyFloorChangeTest, SleepingBodyFarFromTheChangeStaysAsleepWhereItWas) {
  GameObject& floor = Floor(GridPlate(10, 10));
  Rigidbody& body = Body({-3.5f, 0.6f, -3.5f}, {0.5f, 0.5f, 0.5f});
  Frames(150);
  ASSERT_TRUE(body.IsSleeping());
  // Compared exactly below: even a tiny shift would show that the body had been woken or its
  // contacts solved again.
  const Vec3 rest = body.transform().position();
  Change(floor, GridPlate(10, 10, SquaresAround(10, 10, 3.5f, 3.5f, 1)));
  Frames(15);
  EXPECT_TRUE(body.IsSleeping());
  EXPECT_TRUE(Vectors::Exact(body.transform().position(), rest));
}

// A cut on one side of the plate is no reason for a splinter tumbling onto the other side
// to move any differently: it keeps its contacts with the tiles that stayed. (Taking every
// tile out and in again dropped them all and gave it another path.)
TEST_P(RigidbodyFloorChangeTest, SplinterFarFromTheChangeMovesAsIfNothingChanged) {
  const bool clearFirst = GetParam();
  // Plays the same scene in a fresh engine, with or without the cut, and returns the splinter's
  // position after each frame. Separate engines keep the runs from sharing state, so the cut is
  // the only difference between them.
  auto run = [clearFirst](bool cut) {
    Engine e;
    GameObject& floor = e.scene().CreateObject("Floor");
    floor.AddComponent<MeshFilter>().mesh = GridPlate(10, 10);
    auto& collider = floor.AddComponent<MeshCollider>();
    GameObject& go = e.scene().CreateObject("Splinter");
    go.transform().SetPosition({-2.4f, 0.3f, -2.6f});
    go.SetActive(false);
    go.AddComponent<ConvexHullCollider>().points = {{-0.3f, -0.05f, -0.3f}, {0.3f, -0.05f, -0.3f}, {0.3f, -0.05f, 0.3f},
                                                    {-0.3f, -0.05f, 0.3f},  {-0.3f, 0.05f, -0.3f}, {0.3f, 0.05f, -0.3f},
                                                    {0.3f, 0.05f, 0.3f},    {-0.3f, 0.05f, 0.3f}};
    go.AddComponent<Rigidbody>().SetAngularVelocity({2, 0, -1.5f});
    go.SetActive(true);
    std::vector<Vec3> trace;
    for (int i = 0; i < 40; ++i) {
      // The cut comes before the frame's step, so entries 0 to 11 precede it and entry 12 is the
      // first that could differ.
      if (cut && i == 12) {
        if (clearFirst) collider.ClearMesh();
        collider.SetMesh(GridPlate(10, 10, SquaresAround(10, 10, 3.5f, 3.5f, 1)));
      }
      e.Frame();
      trace.push_back(go.transform().position());
    }
    return trace;
  };
  const std::vector<Vec3> uncut = run(false), cut = run(true);
  ASSERT_EQ(uncut.size(), cut.size());
  EXPECT_NEAR(uncut.back().y, 0.05f, 0.03f);  // it did land
  // Exact equality is needed because a small difference in one contact grows as the splinter
  // tumbles, and a tolerance could hide its beginning.
  for (std::size_t i = 0; i < uncut.size(); ++i) EXPECT_TRUE(Vectors::Exact(uncut[i], cut[i])) << "frame " << i << ", off by " << glm::length(uncut[i] - cut[i]);
}

// Runs each parameterized test twice: `false` only sets the new mesh, `true` clears the old one
// first.
INSTANTIATE_TEST_SUITE_P(Installs, RigidbodyFloorChangeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ClearedThenSet" : "SetOnly"; });

TEST_F(RigidbodyTest, HullBodyFromPointsLandsOnIt) {
  Floor(GridPlate(10, 10));
  GameObject& go = scene().CreateObject("Splinter");
  go.transform().SetPosition({0.2f, 1, 0.2f});
  // Inactive while the points are filled in, so that the collider already has its hull when it
  // awakes. The hull is 0.1 thick, so lying flat its centre rests at 0.05.
  go.SetActive(false);
  go.AddComponent<ConvexHullCollider>().points = {{-0.5f, -0.05f, -0.5f}, {0.5f, -0.05f, -0.5f}, {0.5f, -0.05f, 0.5f},
                                                  {-0.5f, -0.05f, 0.5f}, {-0.5f, 0.05f, -0.5f}, {0.5f, 0.05f, -0.5f},
                                                  {0.5f, 0.05f, 0.5f},   {-0.5f, 0.05f, 0.5f}};
  go.AddComponent<Rigidbody>();
  go.SetActive(true);
  Frames(60);
  EXPECT_NEAR(go.transform().position().y, 0.05f, 0.03f);
}

TEST_F(RigidbodyTest, BodyWithoutCollidersFallsAndTouchesNothing) {
  Floor(GridPlate(10, 10));
  GameObject& go = scene().CreateObject("Ghost");
  go.transform().SetPosition({0, 1, 0});
  go.AddComponent<Rigidbody>();
  // Half a second of free fall from y = 1 ends near -0.23, below the floor at 0, which shows that
  // nothing stopped it.
  Frames(15);
  EXPECT_LT(go.transform().position().y, 0);
}

TEST_F(RigidbodyTest, ClonedBodyIsIndependent) {
  GameObject& prefab = scene().CreateTemplate("Crate");
  prefab.AddComponent<BoxCollider>();
  prefab.AddComponent<Rigidbody>().SetVelocity({0, 0, 2});
  GameObject& a = scene().Instantiate(prefab, {0, 10, 0}, Quat(1, 0, 0, 0));
  Frames(15);
  // The second clone is made after the first has fallen for half a second. It must start with the
  // template's velocity of 2 along z and no fall speed, while the first is already near -4.9. The
  // object count of 2 shows that the template itself puts nothing into the world.
  GameObject& b = scene().Instantiate(prefab, {5, 10, 0}, Quat(1, 0, 0, 0));
  EXPECT_NEAR(b.GetComponent<Rigidbody>()->velocity().z, 2, 1e-5f);
  EXPECT_NEAR(b.GetComponent<Rigidbody>()->velocity().y, 0, 1e-5f);
  EXPECT_LT(a.GetComponent<Rigidbody>()->velocity().y, -4);
  EXPECT_EQ(physics().objectCount(), 2);
}

// Two boxes, a trigger and a concave mesh share one object, but only the boxes join its body. A
// ray hit still names the single box it met, along with the common body.
TEST_F(RigidbodyTest, SolidCollidersOnItsObjectFormOneBody) {
  GameObject& go = scene().CreateObject("Dumbbell");
  go.transform().SetPosition({0, 10, 0});
  go.SetActive(false);
  auto& left = go.AddComponent<BoxCollider>();
  left.center = Vec3(-2, 0, 0);
  auto& right = go.AddComponent<BoxCollider>();
  right.center = Vec3(2, 0, 0);
  auto& sensor = go.AddComponent<SphereCollider>();
  sensor.isTrigger = true;
  sensor.radius = 0.25f;
  auto& mesh = go.AddComponent<MeshCollider>();
  mesh.SetMesh(GridPlate(1, 1));
  auto& body = go.AddComponent<Rigidbody>();
  body.useGravity = false;
  go.SetActive(true);
  EXPECT_EQ(left.attachedRigidbody(), &body);
  EXPECT_EQ(right.attachedRigidbody(), &body);
  EXPECT_EQ(sensor.attachedRigidbody(), nullptr);  // triggers stay apart, riding along
  EXPECT_EQ(mesh.attachedRigidbody(), nullptr);    // concave shapes cannot move as bodies
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({2, 20, 0}, Vectors::down, 20, hit));
  EXPECT_EQ(hit.collider, &right);
  EXPECT_EQ(hit.rigidbody, &body);
  EXPECT_EQ(hit.triangleIndex, -1);
  ASSERT_TRUE(physics().Raycast({-2, 20, 0}, Vectors::down, 20, hit));
  EXPECT_EQ(hit.collider, &left);

  // Pushed sideways, the trigger goes with the body.
  body.SetVelocity({3, 0, 0});
  // After one second at 3 units per second the object is at x = 3, with the box centres at 1 and
  // 5. A ray at x = 3 passes between them and meets the sphere in the middle.
  Frames(30);
  ASSERT_TRUE(physics().Raycast({3, 20, 0}, Vectors::down, 20, hit, 1u << 0));
  EXPECT_EQ(hit.collider, &sensor);
}

// One NaN or infinity would spread through the simulation into the transform. The spin must still
// be exactly zero, so the whole vector is turned down, not just its infinite component.
TEST_F(RigidbodyTest, NonFiniteVelocityIsRefused) {
  Rigidbody& body = Body({0, 10, 0}, {1, 1, 1});
  body.SetVelocity({std::numeric_limits<float>::quiet_NaN(), 0, 0});
  body.SetAngularVelocity({0, std::numeric_limits<float>::infinity(), 0});
  Frames(3);
  EXPECT_TRUE(std::isfinite(body.transform().position().x));
  EXPECT_EQ(body.angularVelocity(), Vec3(0));
}

TEST_F(RigidbodyTest, KeepsItsVelocityWhileDeactivated) {
  Rigidbody& body = Body({0, 100, 0}, {1, 1, 1});
  Frames(15);
  const Vec3 v = body.velocity();
  body.gameObject().SetActive(false);
  EXPECT_EQ(body.velocity(), v);
  body.gameObject().SetActive(true);
  Frames(1);
  // Falling goes on from the kept speed of about -4.9. Had the body restarted from rest, one frame
  // would give only about -0.33 and this would fail.
  EXPECT_LT(body.velocity().y, v.y);
}

}  // namespace
}  // namespace physics_test
