/*
 * Tests the Physics world through its queries and its stepping. Many tests place a floor or a few
 * colliders and compare a ray's hit with where the geometry must be; others count objects or
 * substeps, or let bodies fall. A moved transform shows up in queries after SyncTransforms or a
 * frame, so tests sync in between unless the delay is the point, whereas SetActive(false) and
 * DestroyImmediate take colliders out at once.
 */
#include "physics_fixture.hpp"

#include "platform/physics/sphere_collider.hpp"

#include <cmath>
#include <limits>

namespace physics_test {
namespace {

// Triangle of GridPlate(10, 10) under the point (x, z): square (i, j) holds 2 (10 j + i) for
// the half above its diagonal (toward -x +z) and that plus one below it.
int GridTriangleAt(float x, float z) {
  // Adding 5 moves the plate's corner to the origin, and with squares 1 wide the whole part is the
  // square and the rest is the place inside it. (0.25, 0.75) gives square (5, 5), u 0.25, w 0.75:
  // above the diagonal, triangle 2 * 55 = 110. (0.75, 0.25) gives 111.
  const int i = static_cast<int>(std::floor(x + 5)), j = static_cast<int>(std::floor(z + 5));
  const float u = x + 5 - static_cast<float>(i), w = z + 5 - static_cast<float>(j);
  return 2 * (j * 10 + i) + (w > u ? 0 : 1);
}

struct TriangleCase {
  float x, z;
};
void PrintTo(const TriangleCase& c, std::ostream* os) { *os << "(" << c.x << ", " << c.z << ")"; }

class PhysicsRayGridTest : public PhysicsTest, public ::testing::WithParamInterface<TriangleCase> {};

TEST_P(PhysicsRayGridTest, Raycast_HitsTheGridTriangleUnderThePoint) {
  GameObject& floor = Floor(GridPlate(10, 10));
  const auto [x, z] = GetParam();
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({x, 3, z}, Vectors::down, 10, hit, "Board"));
  EXPECT_EQ(hit.triangleIndex, GridTriangleAt(x, z));
  EXPECT_EQ(hit.gameObject, &floor);
  EXPECT_EQ(hit.collider, floor.GetComponent<MeshCollider>());
  EXPECT_EQ(hit.rigidbody, nullptr);
  EXPECT_NEAR(hit.distance, 3, 1e-5f);
  EXPECT_NEAR(hit.point.y, 0, 1e-5f);
  EXPECT_NEAR(hit.point.x, x, 1e-5f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-5f);
}

// Points inside one triangle: on the diagonal two triangles share, either would be a right hit.
INSTANTIATE_TEST_SUITE_P(Points, PhysicsRayGridTest,
                         ::testing::Values(TriangleCase{-4.9f, -4.7f}, TriangleCase{-4.2f, -4.8f},
                                           TriangleCase{0.25f, 0.75f}, TriangleCase{0.75f, 0.25f},
                                           TriangleCase{4.9f, 4.1f}, TriangleCase{4.1f, 4.9f},
                                           TriangleCase{-2.5f, 3.3f}, TriangleCase{3.7f, -1.6f}));

TEST_F(PhysicsTest, Raycast_FindsOnlyLayersInTheMask) {
  GameObject& floor = Floor(GridPlate(10, 10));
  GameObject& piece = Floor(GridPlate(2, 2), kHole, "Piece");
  piece.transform().SetPosition({0, 0.5f, 0});
  // The piece was moved after its collider joined the world; until this sync it would be hit at
  // its old height, 0, level with the floor.
  physics().SyncTransforms();
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0.2f, 5, 0.2f}, Vectors::down, 10, hit));
  EXPECT_EQ(hit.gameObject, &piece);  // nearest of all layers
  ASSERT_TRUE(physics().Raycast({0.2f, 5, 0.2f}, Vectors::down, 10, hit, "Board"));
  EXPECT_EQ(hit.gameObject, &floor);
  ASSERT_TRUE(physics().Raycast({0.2f, 5, 0.2f}, Vectors::down, 10, hit, Layers::Mask({"Hole"})));
  EXPECT_EQ(hit.gameObject, &piece);
  EXPECT_FALSE(physics().Raycast({0.2f, 5, 0.2f}, Vectors::down, 10, hit, "Character"));
  // An unknown name matches nothing, like the empty mask below, and does not fall back to all
  // layers.
  EXPECT_FALSE(physics().Raycast({0.2f, 5, 0.2f}, Vectors::down, 10, hit, "NoSuchLayer"));
  EXPECT_FALSE(physics().Raycast({0.2f, 5, 0.2f}, Vectors::down, 10, hit, 0u));
}

TEST_F(PhysicsTest, Raycast_IsFilteredBothWays) {
  // Rays travel as the Default layer: a layer set not to collide with it is not hit either.
  Floor(GridPlate(10, 10));
  // The ray's mask still names Board, so a miss shows that the layer pairs are asked as well;
  // turning the pair back on restores the hit without a step.
  physics().SetLayerCollision(0, kBoard, false);
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit, "Board"));
  physics().SetLayerCollision(0, kBoard, true);
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit, "Board"));
}

TEST_F(PhysicsTest, Raycast_StopsAtMaxDistance) {
  Floor(GridPlate(10, 10));
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::down, 4.99f, hit));
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, Vectors::down, 5.01f, hit));
  // Infinity is a valid length, unlike NaN in the bad-input cases below.
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, Vectors::down, std::numeric_limits<float>::infinity(), hit));
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::up, 100, hit));
  EXPECT_FALSE(physics().Raycast({6, 5, 0}, Vectors::down, 100, hit));  // past the edge
}

struct BadRay {
  const char* name;
  Vec3 origin, direction;
  float distance;
};
void PrintTo(const BadRay& r, std::ostream* os) { *os << r.name; }

class PhysicsBadRayTest : public PhysicsTest, public ::testing::WithParamInterface<BadRay> {};

TEST_P(PhysicsBadRayTest, Raycast_FindsNothingForBadInput) {
  // The floor lies 5 below the good origins and within reach of the good lengths, so the one bad
  // value in the case is what makes the ray miss.
  Floor(GridPlate(10, 10));
  const BadRay& r = GetParam();
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast(r.origin, r.direction, r.distance, hit));
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// The names become part of the test names, where GoogleTest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Inputs, PhysicsBadRayTest,
                         ::testing::Values(BadRay{"ZeroDirection", {0, 5, 0}, {0, 0, 0}, 10},
                                           BadRay{"NaNDirection", {0, 5, 0}, {0, kNaN, 0}, 10},
                                           BadRay{"NaNOrigin", {kNaN, 5, 0}, {0, -1, 0}, 10},
                                           BadRay{"NegativeDistance", {0, 5, 0}, {0, -1, 0}, -10},
                                           BadRay{"ZeroDistance", {0, 5, 0}, {0, -1, 0}, 0},
                                           BadRay{"NaNDistance", {0, 5, 0}, {0, -1, 0}, kNaN}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, Raycast_HitsTriggersUnlessTold) {
  GameObject& zone = Box({0, 1, 0}, {2, 2, 2}, 0, true, "Zone");
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));
  EXPECT_EQ(hit.gameObject, &zone);
  // From 5 down to the zone's top at 2.
  EXPECT_NEAR(hit.distance, 3, 1e-4f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
  // A box has no mesh triangle to name, so the index is -1.
  EXPECT_EQ(hit.triangleIndex, -1);
  physics().queriesHitTriggers = false;
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));
}

TEST_F(PhysicsTest, CollidersFollowTheirTransformAtTheNextSync) {
  GameObject& box = Box({0, 0, 0}, {1, 1, 1});
  box.transform().SetPosition({3, 0, 0});
  RaycastHit hit;
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));  // not synced yet
  physics().SyncTransforms();
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));
  EXPECT_TRUE(physics().Raycast({3, 5, 0}, Vectors::down, 10, hit));
  box.transform().SetPosition({-3, 0, 0});
  // A frame brings colliders up to date too, without an explicit sync.
  Frames(1);
  EXPECT_TRUE(physics().Raycast({-3, 5, 0}, Vectors::down, 10, hit));
}

TEST_F(PhysicsTest, DeactivatedObjectsLeaveTheWorldAndComeBack) {
  GameObject& parent = scene().CreateObject("Parent");
  GameObject& box = Box({0, 0, 0}, {1, 1, 1});
  box.transform().SetParent(&parent.transform());
  RaycastHit hit;
  parent.SetActive(false);  // the child goes with it, at once
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));
  // No frame or sync has run since SetActive.
  EXPECT_EQ(physics().objectCount(), 0);
  parent.SetActive(true);
  physics().SyncTransforms();
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));
  EXPECT_EQ(hit.gameObject, &box);
}

TEST_F(PhysicsTest, RemovedCollidersLeaveTheWorld) {
  GameObject& box = Box({0, 0, 0}, {1, 1, 1});
  GameObject& other = Box({0, -3, 0}, {1, 1, 1});
  ASSERT_EQ(physics().objectCount(), 2);
  scene().DestroyImmediate(*box.GetComponent<BoxCollider>());
  EXPECT_EQ(physics().objectCount(), 1);
  scene().Destroy(other);
  Frames(1);
  EXPECT_EQ(physics().objectCount(), 0);
  RaycastHit hit;
  // Length 20 reaches from 5 to -15, past where both boxes stood.
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::down, 20, hit));
}

TEST_F(PhysicsTest, ColliderSwitchedOffLeavesAtTheNextSync) {
  GameObject& box = Box({0, 0, 0}, {1, 1, 1});
  box.GetComponent<BoxCollider>()->enabled = false;
  // Unlike SetActive, the flag is checked after a frame, when the step has had a chance to read
  // it.
  Frames(1);
  RaycastHit hit;
  EXPECT_FALSE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));
  box.GetComponent<BoxCollider>()->enabled = true;
  Frames(1);
  EXPECT_TRUE(physics().Raycast({0, 5, 0}, Vectors::down, 10, hit));
}

TEST_F(PhysicsTest, ClonedCollidersBuildTheirOwnShapes) {
  GameObject& prefab = scene().CreateTemplate("Prop");
  auto& sphere = prefab.AddComponent<SphereCollider>();
  sphere.radius = 0.25f;
  sphere.isTrigger = true;
  GameObject& a = scene().Instantiate(prefab, {-2, 0, 0}, Quat(1, 0, 0, 0));
  GameObject& b = scene().Instantiate(prefab, {2, 0, 0}, Quat(1, 0, 0, 0));
  // Two clones and no third object: the template itself stays out of the world.
  EXPECT_EQ(physics().objectCount(), 2);
  RaycastHit hit;
  ASSERT_TRUE(physics().Raycast({-2, 5, 0}, Vectors::down, 10, hit));
  EXPECT_EQ(hit.gameObject, &a);
  // 5 minus the cloned radius of 0.25, so the clone's shape was built from the copied fields.
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
  ASSERT_TRUE(physics().Raycast({2, 5, 0}, Vectors::down, 10, hit));
  EXPECT_EQ(hit.gameObject, &b);
  EXPECT_TRUE(b.GetComponent<SphereCollider>()->isTrigger);
}

TEST_F(PhysicsTest, CapsuleCast_MeetsTheFloor) {
  Floor(GridPlate(10, 10));
  RaycastHit hit;
  // The point is the capsule's centre and 2 its full height, caps included: the lowest point
  // starts at 2 and travels 2 to the floor, which 1.9 cannot cover.
  ASSERT_TRUE(physics().CapsuleCast({0.3f, 3, 0.3f}, 0.5f, 2, Vectors::down, 10, hit));
  EXPECT_NEAR(hit.distance, 2, 2e-3f);
  EXPECT_NEAR(hit.normal.y, 1, 1e-3f);
  EXPECT_FALSE(physics().CapsuleCast({0.3f, 3, 0.3f}, 0.5f, 2, Vectors::down, 1.9f, hit));
}

TEST_F(PhysicsTest, Step_UsesSubstepsOfAtMostASixtiethOfASecond) {
  struct Case {
    float dt;
    int steps;
  };
  // 0.05 s is three sixtieths, so 3; 1/30 gives 2. Zero, negative and NaN times take no substep at
  // all.
  for (Case c : {Case{1.0f / 30, 2}, Case{1.0f / 60, 1}, Case{0.05f, 3}, Case{0, 0}, Case{-1, 0}, Case{kNaN, 0}}) {
    const int before = physics().stepCount();
    physics().Step(c.dt);
    EXPECT_EQ(physics().stepCount() - before, c.steps) << "dt " << c.dt;
  }
}

TEST_F(PhysicsTest, NothingMovesWhileTimeStands) {
  Rigidbody& body = Body({0, 5, 0}, {1, 1, 1});
  engine.clock().SetTimeScale(0);
  Frames(10);
  // Compared exactly: with time stopped the position may not change even by a rounding.
  EXPECT_EQ(body.transform().position(), Vec3(0, 5, 0));
}

TEST_F(PhysicsTest, RemovesWhatFallsBelowTheLimit) {
  Ref<GameObject> body(Body({0, -45, 0}, {1, 1, 1}).gameObject());
  Ref<GameObject> character(Character({3, -45, 0}).gameObject());
  // Starts 15 lower than the two that fall, yet it does not move and is left alone.
  Ref<GameObject> still(Box({6, -60, 0}, {1, 1, 1}));  // static colliders stay
  Frames(10);
  // A third of a second in, the fall has not yet reached the limit; by two seconds it has.
  EXPECT_TRUE(body);
  Frames(50);
  EXPECT_FALSE(body);
  EXPECT_FALSE(character);
  EXPECT_TRUE(still);
}

}  // namespace
}  // namespace physics_test
