/*
 * Checks a component that cuts holes in a flat floor mesh along a ring of picked points. A pick
 * takes a nearby vertex or splits the triangle it hits, then reworks triangles until an edge joins
 * it to the pick before; a cut removes what lies inside the ring. The fixture builds a plate with
 * filter, collider and cutter, and its tests read back the mesh edited in place, the list of picks
 * and the log lines. Other tests call the search and mesh-forming helpers directly, without a
 * floor.
 */
#include "cutting/cut_hole.hpp"

#include "geometry/areas.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {
// A 2 x 2 plate of unit cells centred on the origin. Vertex (i, j) is number 3 j + i at
// (i - 1, 0, j - 1); each cell holds (v00, v01, v11) and (v00, v11, v10).
//
//   6 --- 7 --- 8
//   |  /  |  /  |
//   3 --- 4 --- 5
//   |  /  |  /  |
//   0 --- 1 --- 2
class HoleCutterTest : public ::testing::Test {
 protected:
  // Default member initialisers run before this body, so log already holds its sink when AddSink
  // takes it.
  HoleCutterTest() : floor(engine.scene().CreateObject("Plane")) {
    auto& filter = floor.AddComponent<MeshFilter>();
    filter.mesh = Primitives::Plate(2, 2);
    floor.AddComponent<MeshCollider>();
    hole = &floor.AddComponent<CutHole>();
    engine.physics().SyncTransforms();
    Debug::AddSink(log);
  }
  ~HoleCutterTest() override { Debug::RemoveSink(log); }

  // Takes world coordinates and hands Split a point one unit above the floor plane. The sync lets
  // the next pick meet the triangles this one left.
  void Pick(float x, float z) {
    hole->Split(Vec3(x, 0, z) + Vectors::up);
    engine.physics().SyncTransforms();
  }
  Mesh& mesh() { return *floor.GetComponent<MeshFilter>()->mesh; }
  // The mesh is measured in its own frame, so a flat floor grows by the x and z scales only: area
  // 4 at scale 4.2 becomes 4 * 4.2 * 4.2 = 70.56.
  float Area() { return Utils::CalculateSurfaceArea(mesh()) * floor.transform().localScale().x * floor.transform().localScale().z; }
  // For (0, 3, 4) the sides are (0, 0, 1) and (1, 0, 1), whose cross product has y = 1. Zero fails
  // too, so a triangle squashed to a line is caught as well as one turned over.
  bool AllFaceUp() {
    const auto& v = mesh().vertices();
    const auto& t = mesh().triangles();
    for (std::size_t i = 0; i + 2 < t.size(); i += 3)
      if (glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).y <= 0) return false;
    return true;
  }

  Engine engine;
  GameObject& floor;
  CutHole* hole;
  std::shared_ptr<MemorySink> log = std::make_shared<MemorySink>();
};
}  // namespace

TEST_F(HoleCutterTest, PickNearACornerReusesIt) {
  // A copy, not a reference: the cutter edits this mesh in place, and a reference would compare
  // the new list with itself.
  const auto triangles = mesh().triangles();
  Pick(0.1f, -0.1f);  // 0.14 from vertex 4
  EXPECT_EQ(hole->holeIndices, (std::vector<int>{4}));
  EXPECT_EQ(mesh().vertexCount(), 9);
  EXPECT_EQ(mesh().uv().size(), 9u);
  EXPECT_EQ(mesh().triangles(), triangles) << "the hit triangle is not split";
}

TEST_F(HoleCutterTest, PickAwayFromCornersSplitsTheHitTriangleInThree) {
  Pick(0.6f, 0.2f);  // in (4, 8, 5)
  ASSERT_EQ(mesh().vertexCount(), 10);
  EXPECT_EQ(mesh().vertices()[9], Vec3(0.6f, 0, 0.2f));
  EXPECT_EQ(hole->holeIndices, (std::vector<int>{9}));
  EXPECT_EQ(mesh().triangleCount(), 10);
  // The mean is (0.833, 0.667); interpolating by position would give (0.8, 0.6), so the tolerance
  // tells the two apart.
  const Vec2 uv = mesh().uv()[9];
  EXPECT_NEAR(uv.x, (0.5f + 1 + 1) / 3, 1e-6f) << "the mean of the corners' texture coordinates";
  EXPECT_NEAR(uv.y, (0.5f + 1 + 0.5f) / 3, 1e-6f);
  EXPECT_NEAR(Area(), 4, 1e-5f);
  EXPECT_TRUE(AllFaceUp());
  auto around = hole->GetNeighborsAdj(9);
  std::sort(around.begin(), around.end());
  EXPECT_EQ(around, (std::vector<int>{4, 5, 8}));
}

TEST_F(HoleCutterTest, PicksOnAScaledFloorLandWhereTheRayHit) {
  floor.transform().SetLocalScale(Vec3(4.2f));
  engine.physics().SyncTransforms();
  Pick(4.2f * 0.6f, 4.2f * 0.2f);
  ASSERT_EQ(mesh().vertexCount(), 10);
  const Vec3 v = mesh().vertices()[9];
  EXPECT_NEAR(v.x, 0.6f, 1e-5f) << "stored in the floor's own frame";
  EXPECT_NEAR(v.z, 0.2f, 1e-5f);
  Pick(4.2f * 0.95f, 4.2f * 0.05f);  // 0.07 from vertex 5 in the floor's frame, 0.3 in the world
  EXPECT_EQ(hole->holeIndices.back(), 5);
}

TEST_F(HoleCutterTest, TwoPicksSharingAnEdgeChangeNoTriangle) {
  const auto triangles = mesh().triangles();
  Pick(-0.95f, -0.95f);  // vertex 0
  Pick(-0.05f, -0.95f);  // vertex 1
  EXPECT_EQ(hole->holeIndices, (std::vector<int>{0, 1}));
  EXPECT_EQ(mesh().triangles(), triangles);
  EXPECT_EQ(hole->CheckEdge(0, 1)[0], hole->CheckEdge(0, 1)[1]);
}

TEST_F(HoleCutterTest, PicksAtOppositeCornersFlipTheSharedEdge) {
  Pick(-0.05f, -0.95f);  // vertex 1
  Pick(-0.95f, -0.05f);  // vertex 3, across edge 0-4 from vertex 1
  const auto& t = mesh().triangles();
  ASSERT_EQ(t.size(), 24u);
  EXPECT_EQ(std::vector<int>(t.end() - 6, t.end()), (std::vector<int>{3, 4, 1, 3, 1, 0}))
      << "the pair (0, 3, 4), (0, 4, 1) becomes a fan from the newer pick across edge 1-3";
  // With no edge between 0 and 4, the last two entries name the edge that lies between them, here
  // the new diagonal 1-3.
  const auto across = hole->CheckEdge(0, 4);
  EXPECT_NE(across[0], across[1]) << "0 and 4 are no longer joined";
  EXPECT_EQ(across[2], 1);
  EXPECT_EQ(across[3], 3);
  EXPECT_NEAR(Area(), 4, 1e-5f);
  EXPECT_TRUE(AllFaceUp());
}

TEST_F(HoleCutterTest, RingAroundTheMiddleVertexRemovesItsFanAndTheVertexInside) {
  for (auto [x, z] : {std::pair{-0.95f, -0.95f}, {-0.05f, -0.95f}, {0.95f, -0.05f}, {0.95f, 0.95f}, {-0.05f, 0.95f},
                      {-0.95f, -0.05f}})
    Pick(x, z);
  // Each neighbouring pair, and 3 back to 0, is already an edge of the plate (1-5 and 3-7 are cell
  // diagonals), so only the cut changes triangles.
  EXPECT_EQ(hole->holeIndices, (std::vector<int>{0, 1, 5, 8, 7, 3}));
  hole->Cut();
  // Vertices 0 and 8 lose their last triangle too, but they lie on the ring and stay. Numbers
  // above 4 drop by one.
  EXPECT_EQ(mesh().vertexCount(), 8) << "vertex 4 was strictly inside";
  EXPECT_EQ(mesh().triangles(), (std::vector<int>{1, 4, 2, 3, 5, 6})) << "(1, 5, 2) and (3, 6, 7), renumbered";
  EXPECT_NEAR(Area(), 1, 1e-5f);
  EXPECT_TRUE(hole->holeIndices.empty());
  EXPECT_TRUE(mesh().IsValid());
}

TEST_F(HoleCutterTest, RingOfNewVerticesCutsOutExactlyItsArea) {
  // Vertex 4, then three picks in the triangles around it, each joined to the one before
  // across one edge.
  const std::vector<Vec3> ring{{0, 0, 0}, {0.5f, 0, 0.3f}, {0.3f, 0, 0.5f}, {-0.3f, 0, 0.5f}};
  // Joining 9 to 10 crosses edge 4-8, and 10 to 11 crosses 4-7. Vertex 11 already has an edge to
  // 4, which closes the ring.
  for (const Vec3& p : ring) Pick(p.x, p.z);
  EXPECT_EQ(hole->holeIndices, (std::vector<int>{4, 9, 10, 11}));
  hole->Cut();
  EXPECT_NEAR(Area(), 4 - std::abs(Utils::CalculateArea(ring)), 1e-5f);
  EXPECT_EQ(mesh().vertexCount(), 12) << "no vertex was strictly inside";
  EXPECT_TRUE(AllFaceUp());
  EXPECT_TRUE(mesh().IsValid());
}

// Picks far apart on a floor of many cells: the triangles between two picks are made again
// so that an edge joins them, and nothing is left lying over anything else; the cut then
// takes out exactly the ring's area. A pick whose segment runs through a corner of the floor
// cannot be joined in one patch and is refused, saying so, with the floor as it was.
TEST_F(HoleCutterTest, FarApartPicksAreJoinedWithoutOverlapsOrRefused) {
  auto plate = Primitives::Plate(10, 10);  // unit cells, x and z in [-5, 5], corners on whole numbers
  // Picks are (x, z) pairs. The closes flag is about the closing message alone: "through a corner"
  // has it true because its cut stops earlier, for want of a second pick.
  struct Case {
    const char* name;
    std::vector<Vec2> picks;
    std::size_t kept;  // picks that were joined to the one before
    bool closes;       // whether the cut could close the ring
  } cases[] = {
      {"across the floor", {{-3.6f, -2.7f}, {3.3f, 1.6f}}, 2, true},
      {"along a row", {{-4.4f, 0.3f}, {4.2f, 0.35f}}, 2, true},
      {"a far ring", {{-3.6f, -3.7f}, {3.4f, -3.2f}, {0.3f, 3.6f}}, 3, true},
      {"near steps, then far", {{-3.6f, -3.7f}, {-2.4f, -3.6f}, {-1.3f, -3.45f}, {-0.2f, -3.6f}, {0.9f, -3.3f},
                                {0.8f, -2.2f}, {0.7f, -1.1f}},
       7, true},
      {"through a corner", {{-2.5f, -2.3f}, {2.5f, 2.3f}}, 1, true},  // the segment meets (0, 0)
      {"closing through a corner", {{-2.5f, -2.3f}, {-1.4f, 1.3f}, {2.5f, 2.3f}}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Picks and cuts edit the mesh in place, so each case works on a copy and the plate stays
    // whole for the next.
    floor.GetComponent<MeshFilter>()->mesh = std::make_shared<Mesh>(*plate);
    floor.GetComponent<MeshCollider>()->ClearMesh();
    floor.GetComponent<MeshCollider>()->SetMesh(floor.GetComponent<MeshFilter>()->mesh);
    engine.physics().SyncTransforms();
    log->lines.clear();
    for (const Vec2& p : c.picks) {
      const std::size_t before = hole->holeIndices.size();
      Pick(p.x, p.y);
      EXPECT_NEAR(Area(), 100, 1e-3f) << "after the pick at " << p.x << ", " << p.y;
      EXPECT_TRUE(AllFaceUp());
      EXPECT_TRUE(mesh().IsValid());
      if (hole->holeIndices.size() == before) {
        EXPECT_TRUE(log->Contains("Developer cutter: that pick is too far from the last one to join them in one "
                                  "patch; pick closer"));
      } else if (before > 0) {
        const std::array<int, 4> e = hole->CheckEdge(hole->holeIndices.back(), hole->holeIndices[before - 1]);
        EXPECT_TRUE(e[0] == e[1] && e[0] != -1) << "joined by an edge";
      }
    }
    ASSERT_EQ(hole->holeIndices.size(), c.kept);
    std::vector<Vec3> ring;
    // Positions are read now because the cut empties the list and may renumber the vertices.
    for (int i : hole->holeIndices) ring.push_back(mesh().vertices()[static_cast<std::size_t>(i)]);
    hole->Cut();
    EXPECT_EQ(log->Contains("Developer cutter: the first and last picks are too far apart to close the ring in one "
                            "patch; nothing cut (pick once more, nearer the first)"),
              !c.closes);
    if (c.closes) {
      // For the far ring 0.5 * (7 * 7.3 - 0.5 * 3.9) = 24.575 goes, leaving 75.425. One or two
      // picks enclose nothing, so the area stays 100.
      EXPECT_NEAR(Area(), 100 - std::abs(Utils::CalculateArea(ring)), 1e-3f) << "the ring's area goes";
      EXPECT_EQ(hole->holeIndices.empty(), c.kept >= 2) << "a single pick waits for the next";
    } else {
      EXPECT_NEAR(Area(), 100, 1e-3f) << "nothing cut";
      EXPECT_EQ(hole->holeIndices.size(), c.kept) << "the picks stay for one more";
    }
    EXPECT_TRUE(AllFaceUp());
    EXPECT_TRUE(mesh().IsValid());
    // "Through a corner" leaves one pick behind. The next case brings a new mesh, on which picks
    // start over, so its first pick would leave the length at one again and be taken for a
    // refusal.
    hole->holeIndices.clear();
  }
}

TEST_F(HoleCutterTest, CutWithFewerThanTwoPicksDoesNothing) {
  const auto triangles = mesh().triangles();
  hole->Cut();
  EXPECT_EQ(mesh().triangles(), triangles);
  Pick(0.6f, 0.2f);
  const auto afterPick = mesh().triangles();
  hole->Cut();
  EXPECT_EQ(mesh().triangles(), afterPick);
  EXPECT_EQ(hole->holeIndices.size(), 1u) << "the pick stays for the next one";
  EXPECT_TRUE(log->Contains("Developer cutter: a ring needs two picks or more; nothing cut"));
}

TEST_F(HoleCutterTest, VertexStillUsedOutsideTheRingIsKept) {
  // A ring 0-2-7 around vertex 4 and a triangle (4, 5, 2) reaching from inside the ring to
  // vertex 5 outside it: the cut takes the fan, and vertex 4 must stay for that triangle.
  auto m = std::make_shared<Mesh>();
  m->SetVertices(mesh().vertices());
  m->SetTriangles({0, 2, 4, 2, 7, 4, 7, 0, 4, 4, 5, 2});
  floor.GetComponent<MeshFilter>()->mesh = m;
  hole->Split(Vec3(9, 1, 9));  // off the floor: picks nothing, but takes up the new mesh
  // Set after the Split, because taking up a new mesh drops the picks held until then.
  hole->holeIndices = {0, 2, 7};
  hole->Cut();
  ASSERT_TRUE(m->IsValid());
  ASSERT_EQ(m->triangleCount(), 1);
  // Checked by position, as a cut may renumber: the triangle left was (4, 5, 2), and vertex 4 lies
  // at the origin.
  EXPECT_EQ(m->vertices()[static_cast<std::size_t>(m->triangles()[0])], Vec3(0, 0, 0)) << "vertex 4 kept";
  EXPECT_EQ(m->vertexCount(), 9) << "4 is the only vertex inside, and it stays";
}

TEST_F(HoleCutterTest, FloorMeshReplacedByAGameCutRefreshesTheWorkingCopies) {
  Pick(0.6f, 0.2f);
  ASSERT_EQ(hole->holeIndices.size(), 1u);
  auto replaced = Primitives::Plate(2, 1);  // what a game cut would install: a new mesh
  floor.GetComponent<MeshFilter>()->mesh = replaced;
  floor.GetComponent<MeshCollider>()->SetMesh(replaced);
  engine.physics().SyncTransforms();
  Pick(0.6f, 0.2f);
  EXPECT_EQ(hole->mesh, replaced);
  // The new plate has four vertices, 0 to 3, so the split adds number 4; the first pick's 9 would
  // name nothing in it.
  EXPECT_EQ(hole->holeIndices, (std::vector<int>{4})) << "numbers of the new mesh; the old pick is gone";
  EXPECT_EQ(replaced->vertexCount(), 5);
  EXPECT_TRUE(log->Contains("the picks start over"));
}

TEST(CutHoleParts, OppositeEdgeIsTheOtherTwoCornersInOrder) {
  // In order means the smaller number first: taking 5 from 7, 3, 5 gives (3, 7). A number that is
  // no corner gives (-1, -1).
  struct Case {
    int a, p0, p1, p2;
    std::pair<int, int> edge;
  } cases[] = {{7, 7, 3, 5, {3, 5}}, {5, 7, 3, 5, {3, 7}}, {3, 7, 3, 5, {5, 7}}, {9, 7, 3, 5, {-1, -1}}};
  for (const auto& c : cases) EXPECT_EQ(CutHole::FindOppositeEdge(c.a, c.p0, c.p1, c.p2), c.edge) << c.a;
}

TEST(CutHoleParts, FindCutsAndFindTriangles) {
  // Two triangles across edge 0-2 of a unit square; the segment 1-3 crosses it.
  const std::vector<Vec3> v{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  const std::vector<int> t{0, 2, 1, 0, 3, 2};
  // The ends of the crossed edge come first, then the two ends of the segment.
  EXPECT_EQ(CutHole::FindCuts(v, t, 1, 3), (std::vector<int>{0, 2, 1, 3}));
  EXPECT_EQ(CutHole::FindCuts(v, t, 0, 1), (std::vector<int>{0, 1})) << "edges ending at n or m never count";
  // A triangle counts when all three of its corners are listed. The answer holds triangle numbers,
  // not positions in t, so the second triangle is 1 and not 3.
  EXPECT_EQ(CutHole::FindTriangles(t, {0, 2, 1}), (std::vector<int>{0}));
  EXPECT_EQ(CutHole::FindTriangles(t, {0, 1, 2, 3}), (std::vector<int>{0, 1}));
  EXPECT_TRUE(CutHole::FindTriangles(t, {0, 2}).empty());
}

TEST(CutHoleParts, FindNextAdjWalksBreadthFirst) {
  Scene scene;
  CutHole& hole = scene.CreateObject("Plane").AddComponent<CutHole>();
  hole.adjNodes = Utils::GetAdjNodes(std::vector<int>{0, 1, 2, 2, 1, 3, 3, 1, 4});
  // The path holds the start and the steps between, but not the goal: 0-1-4 comes back as 0, 1.
  // Without a way to the goal it is empty.
  EXPECT_EQ(hole.FindNextAdj(0, 1), (std::vector<int>{0}));
  EXPECT_EQ(hole.FindNextAdj(0, 3), (std::vector<int>{0, 1}));
  EXPECT_EQ(hole.FindNextAdj(0, 4), (std::vector<int>{0, 1}));
  EXPECT_TRUE(hole.FindNextAdj(0, 9).empty());
  EXPECT_TRUE(hole.GetNeighborsAdj(9).empty());
}

TEST(FormMesh, ClosedPrismWithEveryFaceOutward) {
  const std::vector<Vec3> square{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "clockwise loop" : "counter-clockwise loop");
    auto loop = square;
    if (reversed) std::reverse(loop.begin(), loop.end());
    auto m = CutHole::FormMesh(loop);
    // Two caps of four corners and a centre make 10 vertices. Each cap is a fan of 4 triangles and
    // each of the 4 sides takes 2, so 4 + 4 + 8 = 16.
    ASSERT_EQ(m->vertexCount(), 10);
    ASSERT_EQ(m->triangleCount(), 16);
    EXPECT_EQ(m->vertices()[4], Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(m->vertices()[9], Vec3(0.5f, -0.5f, 0.5f));
    EXPECT_FLOAT_EQ(Utils::CalculateSurfaceArea(*m), 6);
    const Vec3 centre(0.5f, 0, 0.5f);
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    for (std::size_t i = 0; i < t.size(); i += 3) {
      Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
      // The prism is convex around centre, so a normal points outward when it agrees with the
      // direction from centre to the triangle's middle.
      EXPECT_GT(glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0) << "triangle " << i / 3;
    }
    std::map<IndexEdge, int> uses;
    // Starting at zero makes an edge that GetEdges lists but no triangle uses fail as well. On a
    // closed surface two triangles meet at each edge: 48 triangle sides make 24 edges.
    for (const IndexEdge& e : Utils::GetEdges(*m)) uses[e] = 0;
    for (std::size_t i = 0; i < t.size(); i += 3)
      for (auto [p, q] : {std::pair{t[i], t[i + 1]}, {t[i + 1], t[i + 2]}, {t[i + 2], t[i]}}) ++uses[{std::min(p, q), std::max(p, q)}];
    for (const auto& [e, n] : uses) EXPECT_EQ(n, 2) << "edge " << e.first << "-" << e.second << ": closed";
  }
  EXPECT_EQ(CutHole::FormMesh({{0, 0, 0}, {1, 0, 0}})->vertexCount(), 0);
}

TEST_F(HoleCutterTest, ToggleKeySwitchesPickingOnAndOff) {
  EXPECT_FALSE(hole->developerCutter);
  for (bool expected : {true, false}) {
    engine.input().KeyDown("h");
    engine.Frame();
    engine.input().KeyUp("h");
    engine.Frame();
    EXPECT_EQ(hole->developerCutter, expected);
  }
  EXPECT_TRUE(log->Contains("Developer cutter on"));
  EXPECT_TRUE(log->Contains("Developer cutter off"));
}

TEST_F(HoleCutterTest, PointerPickLandsWhereThePointerShowsTheFloorThroughWhatIsOverIt) {
  GameObject& cam = engine.scene().CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.transform().SetPosition({0.6f, 6, -4});
  cam.transform().SetRotation(Rotation::Euler(50, 0, 0));
  Camera& camera = cam.AddComponent<Camera>();
  hole->cam = &camera;
  // The floor on a layer of its own, as in the arena, and a thin trigger over it on the
  // default layer, as the arena's tap area is.
  Layers::Define(8, "Board");
  floor.layer = 8;
  GameObject& taps = engine.scene().CreateObject("TapArea");
  auto& trigger = taps.AddComponent<BoxCollider>();
  trigger.isTrigger = true;
  // With the object at the origin the box spans y = -0.1 to 0.1, so a ray from above meets it
  // before the floor at 0.
  trigger.size = {20, 0.2f, 20};
  engine.physics().SyncTransforms();

  const Vec3 target(0.6f, 0, 0.2f);
  engine.input().SetScreenSize({540, 960});
  // The target is projected to a pixel and the pick must lead back to it, so this screen size has
  // to equal the one given to the input.
  const Vec3 px = camera.WorldToScreenPoint(target, {540, 960});
  engine.input().PointerMove({px.x, px.y});
  engine.input().BeginFrame(0);
  hole->SplitMouse();
  ASSERT_EQ(mesh().vertexCount(), 10);
  EXPECT_NEAR(mesh().vertices()[9].x, target.x, 1e-3f);
  EXPECT_NEAR(mesh().vertices()[9].z, target.z, 1e-3f);
}
