/*
 * Checks what breaking a flat piece does to the scene: the piece loses its mesh, renderer and
 * collider, and new splinter objects with bodies take its place. Most tests build a piece with the
 * fixture's helper, adjust its Shatter settings, call Break and inspect the returned objects. The
 * top faces of the splinters must add up to the piece's area, which shows that the cut neither
 * loses nor doubles anything. Where motion matters, the engine is stepped frame by frame; the cut
 * can also be made ahead of time with PreCalculate and used by a later Break.
 */
#include "platform/shatter/shatter.hpp"

#include "piece_meshes.hpp"
#include "platform/engine/engine.hpp"
#include "platform/math/random.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/convex_hull_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/rigidbody.hpp"
#include "platform/scene/layers.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"

#include <gtest/gtest.h>

namespace shatter_test {
namespace {

class ShatterTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so the engine still exists while Layers is
  // reset.
  void TearDown() override { Layers::Reset(); }

  /// A piece as the cut makes it: at the origin, on layer "Hole", drawn and solid.
  Shatter& Piece(const std::vector<Vec3>& corners, int countX, int countZ) {
    // The filter has its mesh before the collider is added, and the collider is given none of its
    // own here. Layer 9 has to match the mask 1u << 9 used for the raycasts below.
    GameObject& go = engine.scene().CreateObject("PlaneObject");
    go.layer = 9;
    go.AddComponent<MeshFilter>().mesh = MeshOf(corners);
    go.AddComponent<MeshRenderer>().SetMaterial(material);
    go.AddComponent<MeshCollider>();
    auto& shatter = go.AddComponent<Shatter>();
    shatter.countX = countX;
    shatter.countZ = countZ;
    return shatter;
  }

  // TopArea counts upward faces and leaves out sides and bottoms, so the sum can be compared
  // directly with the area of the flat piece.
  static double SplinterTops(const std::vector<GameObject*>& splinters) {
    double sum = 0;
    for (GameObject* s : splinters) sum += TopArea(*s->GetComponent<MeshFilter>()->mesh);
    return sum;
  }

  Engine engine;
  std::shared_ptr<Material> material = Material::Make("white", {1, 1, 1, 1});
};

TEST_F(ShatterTest, Break_ThreeByTwoPieceGivesSixSplintersWithTheWholeArea) {
  Shatter& piece = Piece(Rectangle(0, 0, 3, 2), 3, 2);
  auto splinters = piece.Break();
  ASSERT_EQ(splinters.size(), 6u);
  EXPECT_NEAR(SplinterTops(splinters), 6, 1e-4);
}

TEST_F(ShatterTest, Break_RemovesThePiecesMeshRendererAndCollider) {
  Shatter& piece = Piece(Rectangle(-1, -1, 1, 1), 2, 2);
  GameObject& go = piece.gameObject();
  RaycastHit hit;
  const unsigned holeLayer = 1u << 9;
  // This hit before the break gives the later miss its meaning: the same ray, from one unit above
  // the piece, must find something first.
  ASSERT_TRUE(engine.physics().Raycast({0.5f, 1, 0.5f}, Vectors::down, 5, hit, holeLayer));
  auto splinters = piece.Break();
  EXPECT_EQ(go.GetComponent<MeshFilter>()->mesh, nullptr);
  EXPECT_EQ(go.GetComponent<MeshRenderer>(), nullptr);
  // Asks for the base type, so a collider of another kind left on the piece would be found too.
  EXPECT_EQ(go.GetComponent<Collider>(), nullptr);
  EXPECT_TRUE(go.alive());  // the piece itself stays, empty
  EXPECT_TRUE(piece.broken());
  // Nothing on the piece's layer is left to stand on; the splinters are on their own layer.
  EXPECT_FALSE(engine.physics().Raycast({0.5f, 1, 0.5f}, Vectors::down, 5, hit, holeLayer));
  EXPECT_EQ(splinters.size(), 4u);
}

TEST_F(ShatterTest, Break_SplintersAreBodiesDrawnLikeThePieceOnTheirLayer) {
  Shatter& piece = Piece(Rectangle(0, 0, 2, 1), 2, 1);
  // 12 differs both from the piece's layer 9 and from the default 0, so a splinter on 12 can only
  // have it from this setting.
  piece.splinterLayer = 12;
  auto* pieceRenderer = piece.GetComponent<MeshRenderer>();
  // Changed after the piece was built and before Break, so the splinters must take the flags as
  // they stand at the moment of breaking.
  pieceRenderer->drawRim = true;
  pieceRenderer->castShadows = false;
  auto splinters = piece.Break();
  ASSERT_EQ(splinters.size(), 2u);
  for (GameObject* s : splinters) {
    EXPECT_EQ(s->name, "Splinter");
    EXPECT_EQ(s->layer, 12);
    EXPECT_TRUE(s->GetComponent<MeshRenderer>()->drawRim);
    EXPECT_FALSE(s->GetComponent<MeshRenderer>()->castShadows);
    EXPECT_TRUE(s->activeInHierarchy());
    EXPECT_EQ(s->GetComponent<MeshRenderer>()->sharedMaterial, material);
    ASSERT_NE(s->GetComponent<ConvexHullCollider>(), nullptr);
    EXPECT_TRUE(s->GetComponent<ConvexHullCollider>()->inWorld());
    ASSERT_NE(s->GetComponent<Rigidbody>(), nullptr);
    // The test asks that there is some spin, not how much or about which axis.
    EXPECT_GT(glm::length(s->GetComponent<Rigidbody>()->angularVelocity()), 0);
  }
}

TEST_F(ShatterTest, Break_WithoutASplinterLayerSetUsesTheDefaultLayer) {
  // The piece itself is on layer 9, so a result of 0 shows that splinters do not inherit its
  // layer.
  auto splinters = Piece(Rectangle(0, 0, 1, 1), 1, 1).Break();
  ASSERT_EQ(splinters.size(), 1u);
  EXPECT_EQ(splinters[0]->layer, 0);
}

TEST_F(ShatterTest, Break_SplintersFallUnderGravity) {
  auto splinters = Piece(Rectangle(-2, -2, 2, 2), 4, 4).Break();
  ASSERT_EQ(splinters.size(), 16u);
  std::vector<float> start;
  // Heights are taken per splinter right after the break, before a frame has run. With 4.9 down
  // and at most 1 up, the fall is at least 3.9, which leaves 0.4 of slack against the bound of
  // 3.5.
  for (GameObject* s : splinters) start.push_back(s->transform().position().y);
  for (int i = 0; i < 30; ++i) engine.Frame();
  // A second of falling: at least 4.9 down less the push of up to 1 unit per second.
  for (std::size_t i = 0; i < splinters.size(); ++i) EXPECT_LT(splinters[i]->transform().position().y, start[i] - 3.5f);
}

TEST_F(ShatterTest, Break_WhoeverStandsOnThePieceFalls) {
  Shatter& piece = Piece(Rectangle(-3, -3, 3, 3), 6, 6);
  GameObject& rider = engine.scene().CreateObject("Rider");
  rider.transform().SetPosition({0.2f, 1, 0.2f});
  // Inactive while the mover is added and its center set, so that it becomes active with its final
  // shape.
  rider.SetActive(false);
  rider.AddComponent<CharacterMover>().center = Vec3(0, 1, 0);
  rider.SetActive(true);
  for (int i = 0; i < 30; ++i) engine.Frame();
  // The rider must have come to rest first; otherwise a fall after the break would prove nothing
  // about the piece having held it.
  ASSERT_TRUE(rider.GetComponent<CharacterMover>()->isGrounded());
  // Splinters are bodies; movers are stopped by static things and other movers only.
  piece.Break();
  for (int i = 0; i < 15; ++i) engine.Frame();
  EXPECT_LT(rider.transform().position().y, -0.5f);
}

TEST_F(ShatterTest, Break_PlaysTheBreakSoundFromThePiece) {
  Shatter& piece = Piece(Rectangle(0, 0, 1, 1), 1, 1);
  piece.breakSoundName = "Window";
  std::vector<GameObject*> heardFrom;
  piece.onBreakSound = [&](GameObject& from) { heardFrom.push_back(&from); };
  piece.Break();
  // The second call must be silent: the list below holds exactly one entry, the piece's own
  // object.
  piece.Break();
  EXPECT_EQ(heardFrom, std::vector<GameObject*>{&piece.gameObject()});
}

TEST_F(ShatterTest, Break_SecondCallReturnsNothing) {
  Shatter& piece = Piece(Rectangle(0, 0, 2, 2), 2, 2);
  EXPECT_EQ(piece.Break().size(), 4u);
  EXPECT_TRUE(piece.Break().empty());
}

TEST_F(ShatterTest, Break_PieceWithAHole) {
  auto splinters = Piece(Frame(4, 2), 4, 4).Break();
  // 16 - 4 = 12 unit cells have area. This is a lower bound because grid lines that move off the
  // hole's edges let the middle cells catch strips of the frame as well.
  EXPECT_GE(splinters.size(), 12u);
  EXPECT_NEAR(SplinterTops(splinters), 12, 1e-3);
}

TEST_F(ShatterTest, Break_ZeroCountsGiveOneSplinter) {
  // Counts of 0 act as 1, so a single cell holds the whole 0.5 x 3 = 1.5.
  auto splinters = Piece(Rectangle(0, 0, 0.5f, 3), 0, 0).Break();
  ASSERT_EQ(splinters.size(), 1u);
  EXPECT_NEAR(SplinterTops(splinters), 1.5, 1e-4);
}

TEST_F(ShatterTest, Break_PieceWithoutMeshGivesNoSplintersButStillGoes) {
  Shatter& piece = Piece(Rectangle(0, 0, 1, 1), 1, 1);
  // A mesh without triangles leaves nothing to cut, yet the renderer and collider must still go,
  // or an invisible piece would stay solid.
  piece.GetComponent<MeshFilter>()->mesh = std::make_shared<Mesh>("empty");
  EXPECT_TRUE(piece.Break().empty());
  EXPECT_EQ(piece.GetComponent<MeshRenderer>(), nullptr);
  EXPECT_EQ(piece.GetComponent<Collider>(), nullptr);
}

TEST_F(ShatterTest, PreCalculate_AtStartWhenAskedAndKeptWhileThePieceOnlyMoves) {
  // Both halves start from the same seed, so the two pieces are cut alike and their splinters can
  // be compared index by index.
  Random::InitState(3);
  Shatter& moved = Piece(Rectangle(0, 0, 3, 3), 3, 3);
  moved.preCalculate = true;
  // The first frame starts the component, and that is when preCalculate takes effect.
  engine.Frame();
  ASSERT_TRUE(moved.preCalculated());
  // A shake moves the piece before it breaks; the splinters move with it.
  moved.transform().SetPosition({0.25f, 0, -0.5f});
  EXPECT_TRUE(moved.preCalculated());
  auto shifted = moved.Break();

  Random::InitState(3);
  Shatter& still = Piece(Rectangle(0, 0, 3, 3), 3, 3);
  still.PreCalculate();
  auto original = still.Break();
  ASSERT_EQ(shifted.size(), original.size());
  for (std::size_t i = 0; i < shifted.size(); ++i) {
    // No frame runs after either Break, so gravity and spin have not moved anything and the
    // difference is purely the shift of the piece.
    const Vec3 d = shifted[i]->transform().position() - original[i]->transform().position();
    EXPECT_NEAR(d.x, 0.25f, 1e-5f);
    EXPECT_NEAR(d.z, -0.5f, 1e-5f);
  }
}

TEST_F(ShatterTest, PreCalculate_IsRedoneWhenTheMeshChanged) {
  Shatter& piece = Piece(Rectangle(0, 0, 3, 2), 3, 2);
  piece.PreCalculate();
  ASSERT_TRUE(piece.preCalculated());
  // Putting another mesh in the filter is enough to make the prepared cut stale; no call on the
  // Shatter is needed. Using the old cut would give an area of 6 instead of 1 x 2 = 2.
  piece.GetComponent<MeshFilter>()->mesh = MeshOf(Rectangle(0, 0, 1, 2));
  EXPECT_FALSE(piece.preCalculated());
  auto splinters = piece.Break();
  EXPECT_EQ(splinters.size(), 6u);  // still 3 x 2 cells, over the new mesh
  EXPECT_NEAR(SplinterTops(splinters), 2, 1e-4);
}

TEST_F(ShatterTest, ClonedShatterCopiesItsSettingsNotItsSplinters) {
  GameObject& prefab = engine.scene().CreateTemplate("Piece");
  // The template has no renderer and no collider, so Break also has to work on a piece without
  // them.
  prefab.AddComponent<MeshFilter>().mesh = MeshOf(Rectangle(0, 0, 2, 2));
  auto& shatter = prefab.AddComponent<Shatter>();
  shatter.countX = 2;
  shatter.countZ = 1;
  shatter.thickness = 0.3f;
  shatter.breakSoundName = "Window";
  GameObject& copy = engine.scene().Instantiate(prefab, {5, 0, 0}, Quat(1, 0, 0, 0));
  auto* s = copy.GetComponent<Shatter>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->breakSoundName, "Window");
  EXPECT_FALSE(s->preCalculated());
  auto splinters = s->Break();
  ASSERT_EQ(splinters.size(), 2u);
  // The copy's mesh spans x from 5 to 7 in the world, so a splinter left at the template's place
  // would fail here.
  EXPECT_GT(splinters[0]->transform().position().x, 5);
  const Bounds& b = splinters[0]->GetComponent<MeshFilter>()->mesh->bounds();
  // The splinter's height is the thickness, which shows that the copied 0.3 was used for the cut.
  EXPECT_NEAR(b.size().y, 0.3f, 1e-5f);
}

}  // namespace
}  // namespace shatter_test
