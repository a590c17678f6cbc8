/*
 * Casts rays down at floors to learn what shape a MeshCollider has put in the physics world. The
 * tests change the mesh, the position or the scale and then look either at once or after a frame,
 * because SetMesh and ClearMesh act immediately while edits to the mesh itself wait for the next
 * step. Unusable meshes and clones are covered too.
 */
#include "physics_fixture.hpp"

#include <limits>

namespace physics_test {
namespace {

class MeshColliderTest : public PhysicsTest {
 protected:
  // The ray runs from height 2 to -3, past plates at height 0 or 1, and sees just the Board layer.
  // `out` is written on a miss as well, so check the result before reading it.
  bool HitsBoard(float x, float z, RaycastHit* out = nullptr) {
    RaycastHit hit;
    bool found = physics().Raycast({x, 2, z}, Vectors::down, 5, hit, "Board");
    if (out) *out = hit;
    return found;
  }
};

TEST_F(MeshColliderTest, TakesTheMeshFilterMeshWhenNoneIsSet) {
  GameObject& floor = Floor(GridPlate(4, 4));
  EXPECT_EQ(floor.GetComponent<MeshCollider>()->sharedMesh(), floor.GetComponent<MeshFilter>()->mesh);
  EXPECT_TRUE(HitsBoard(0.5f, 0.5f));
}

TEST_F(MeshColliderTest, SetMesh_RebuildsAtOnce) {
  GameObject& floor = Floor(GridPlate(10, 10));
  floor.GetComponent<MeshCollider>()->SetMesh(GridPlate(10, 10, {{5, 5}}));
  EXPECT_FALSE(HitsBoard(0.5f, 0.5f));  // the square at (5, 5) spans 0..1 in x and z
  EXPECT_TRUE(HitsBoard(1.5f, 0.5f));
}

TEST_F(MeshColliderTest, ClearMesh_LeavesTheWorldUntilAMeshIsSetAgain) {
  GameObject& floor = Floor(GridPlate(10, 10));
  auto* collider = floor.GetComponent<MeshCollider>();
  collider->ClearMesh();
  EXPECT_FALSE(collider->inWorld());
  EXPECT_FALSE(HitsBoard(0.5f, 0.5f));
  // The MeshFilter still holds its mesh here; stepping must not make the collider take it up
  // again.
  Frames(2);
  EXPECT_FALSE(HitsBoard(0.5f, 0.5f));
  collider->SetMesh(GridPlate(10, 10));
  EXPECT_TRUE(collider->inWorld());
  EXPECT_TRUE(HitsBoard(0.5f, 0.5f));
}

// Tiles kept from before the clear are put where the object is now, not where it was.
TEST_F(MeshColliderTest, ClearedMovedAndSetAgain_StandsWhereItsObjectIsNow) {
  GameObject& floor = Floor(GridPlate(10, 10));
  auto* collider = floor.GetComponent<MeshCollider>();
  collider->ClearMesh();
  floor.transform().SetPosition({20, 0, 0});
  // No frame runs between the move and this call, so the new position has to be picked up here.
  // The plate then covers x 15 to 25, with the hole at 20 to 21.
  collider->SetMesh(GridPlate(10, 10, {{5, 5}}));
  EXPECT_FALSE(HitsBoard(-4.5f, -4.5f));
  EXPECT_TRUE(HitsBoard(15.5f, -4.5f));
  EXPECT_FALSE(HitsBoard(20.5f, 0.5f));  // the square at (5, 5)
}

TEST_F(MeshColliderTest, MeshChangedInPlaceIsRebuiltAtTheNextStep) {
  auto mesh = GridPlate(10, 10);
  Floor(mesh);
  auto raised = mesh->vertices();
  for (Vec3& v : raised) v.y = 1;
  // This edits the mesh the collider uses, without a call to the collider.
  mesh->SetVertices(raised);
  RaycastHit hit;
  ASSERT_TRUE(HitsBoard(0.5f, 0.5f, &hit));
  EXPECT_NEAR(hit.point.y, 0, 1e-5f);  // the old shape until the step
  Frames(1);
  ASSERT_TRUE(HitsBoard(0.5f, 0.5f, &hit));
  EXPECT_NEAR(hit.point.y, 1, 1e-5f);
}

TEST_F(MeshColliderTest, FollowsTheObjectsScale) {
  GameObject& floor = Floor(GridPlate(10, 10));
  floor.transform().SetLocalScale({3, 1, 3});
  Frames(1);
  RaycastHit hit;
  ASSERT_TRUE(HitsBoard(14, -14, &hit));
  // (14, -14) is (4.67, -4.67) in the mesh: square (9, 0), below its diagonal.
  EXPECT_EQ(hit.triangleIndex, 2 * 9 + 1);
  // The edge is at 5 * 3 = 15.
  EXPECT_FALSE(HitsBoard(16, 0));
}

struct BadMesh {
  const char* name;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
};
// GoogleTest finds this by argument-dependent lookup and prints the name in place of raw bytes.
void PrintTo(const BadMesh& m, std::ostream* os) { *os << m.name; }

// The parameter comes in through WithParamInterface because MeshColliderTest already derives from
// Test.
class MeshColliderBadMeshTest : public MeshColliderTest, public ::testing::WithParamInterface<BadMesh> {};

TEST_P(MeshColliderBadMeshTest, MeshWithNothingUsableStaysOutOfTheWorld) {
  auto mesh = std::make_shared<Mesh>("bad");
  mesh->SetVertices(GetParam().vertices);
  mesh->SetTriangles(GetParam().triangles);
  GameObject& floor = Floor(mesh);
  EXPECT_FALSE(floor.GetComponent<MeshCollider>()->inWorld());
  EXPECT_EQ(physics().objectCount(), 0);
  // A mover over it simply falls.
  CharacterMover& m = Character({0.2f, 1, 0.2f});
  Frames(20);
  EXPECT_FALSE(m.isGrounded());
  EXPECT_LT(m.transform().position().y, 0);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshColliderBadMeshTest,
    ::testing::Values(BadMesh{"Empty", {}, {}}, BadMesh{"NoTriangles", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {}},
                      BadMesh{"ZeroArea", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {0, 1, 2}},
                      BadMesh{"RepeatedCorner", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 2}},
                      BadMesh{"NaNCorner", {{0, 0, 0}, {kNaN, 0, 0}, {0, 0, 1}}, {0, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshColliderTest, TriangleIndexCountsTheTrianglesLeftOut) {
  // Triangle 0 has no area and is left out of the shape; hits on triangle 1 still say 1.
  auto mesh = std::make_shared<Mesh>("m");
  // Corners 0 to 2 lie on one line along x. Triangle 1 covers the half of the square from -1 to 1
  // where z is greater than x, so (-0.2, 0.5) is inside it. It is the first triangle the shape
  // keeps, so an index not mapped back to the mesh would read 0.
  mesh->SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}});
  mesh->SetTriangles({0, 1, 2, 3, 4, 5});
  Floor(mesh);
  RaycastHit hit;
  ASSERT_TRUE(HitsBoard(-0.2f, 0.5f, &hit));
  EXPECT_EQ(hit.triangleIndex, 1);
}

TEST_F(MeshColliderTest, ClonedFloorHasItsOwnShape) {
  GameObject& prefab = scene().CreateTemplate("Plate");
  prefab.layer = kBoard;
  prefab.AddComponent<MeshFilter>().mesh = GridPlate(2, 2);
  prefab.AddComponent<MeshCollider>();
  GameObject& a = scene().Instantiate(prefab, {-5, 0, 0}, Quat(1, 0, 0, 0));
  GameObject& b = scene().Instantiate(prefab, {5, 0, 0}, Quat(1, 0, 0, 0));
  RaycastHit hit;
  ASSERT_TRUE(HitsBoard(-5, 0.5f, &hit));
  EXPECT_EQ(hit.gameObject, &a);
  ASSERT_TRUE(HitsBoard(5, 0.5f, &hit));
  EXPECT_EQ(hit.gameObject, &b);
  // Had the clones shared one shape in the world, clearing b would take a's floor away too.
  b.GetComponent<MeshCollider>()->ClearMesh();
  EXPECT_FALSE(HitsBoard(5, 0.5f));
  EXPECT_TRUE(HitsBoard(-5, 0.5f));
}

}  // namespace
}  // namespace physics_test
