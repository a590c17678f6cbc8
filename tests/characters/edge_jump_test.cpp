/*
 * Checks what happens to a rider standing on a piece at the moment it breaks, and how the landing
 * point for its hop is found. The break tests measure the time from cut to break on a probe cut
 * far away, repeat the cut under the rider, and apply a push for just the breaking frame. The
 * landing tests skip the cutting and hand EdgeJumps::FindLanding a hand-made piece over the real
 * floor. Both build on a fixture without rivals, whose player never cuts by standing still.
 */
#include "arena_fixture.hpp"
#include "characters/edge_landing.hpp"
#include "cutting/cut_coroutine.hpp"
#include "cutting/mesh_builders.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/shatter/shatter.hpp"

#include <algorithm>
#include <string>

namespace {
constexpr int kFps = 30;

// The four corners in order round the square, with (x, z) as the lowest one and no repeat of the
// first. Square(-6, -6, 4) spans -6 to -2 on both axes.
Loop Square(float x, float z, float side) {
  return {{x, 0.05f, z}, {x + side, 0.05f, z}, {x + side, 0.05f, z + side}, {x, 0.05f, z + side}};
}

class EdgeJumpFixture : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);  // the level is generated: the plate spans -15..15
    for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
    player().transform().SetPosition({10, 0.26f, 10});
    player().stayMax = 1 << 30;  // the rider waits on the piece: no disc cut of its own
    Run(1);
  }
  // Pieces that have already broken are passed over, so the probe's remains are not taken for the
  // piece under the rider. Gives null if no whole piece exists.
  Shatter* PieceShatter() {
    for (GameObject* go : engine.scene().objects())
      if (go->name == "PlaneObject")
        if (auto* s = go->GetComponent<Shatter>(); s && !s->broken()) return s;
    return nullptr;
  }
  // Frames from handing a loop to the cut to the frame its piece breaks, measured on a
  // cut of its own far from the rider.
  int FramesToBreak() {
    // Spans x 8 to 11 and z -12 to -9, while the rider waits at z = 10.
    player().CutMesh(Square(8, -12, 3));
    // The cut takes one frame plus its split steps before there is a piece to look for.
    const int land = 1 + Cutting::kSplitSteps;
    Run(land);
    Shatter* s = PieceShatter();
    // A missing piece gives -1, which fails the caller's lower bound on the break time.
    if (!s) return -1;
    int frames = land;
    // The cap of 600 frames ends the loop if the piece never breaks. The count returned includes
    // the frame in which it does.
    while (!s->broken() && frames < 20 * kFps) {
      Run(1);
      ++frames;
    }
    return frames;
  }
  bool OverFloor(const Vec3& p) {
    RaycastHit hit;
    // The ray starts one unit above the point, since a point at floor height could otherwise miss
    // the surface it lies on. Only the Board layer counts, so a piece lying there is no floor.
    return engine.physics().Raycast(p + Vec3(0, 1, 0), Vectors::down, 1000, hit, "Board");
  }
  int Count(const std::string& name) {
    int n = 0;
    for (GameObject* go : engine.scene().objects()) n += go->name == name;
    return n;
  }
};

struct PushCase {
  const char* name;
  float stickVertical, stickHorizontal;
  float keysVertical, keysHorizontal;
  // Whether the rider should hop clear. A push up counts as well, though the nearest edge is to
  // the right, while a push left, away from that edge, does not.
  bool saved;
};
// Makes the test framework print the case name instead of the bytes of the struct.
void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class EdgeJumpAtTheBreakTest : public EdgeJumpFixture, public ::testing::WithParamInterface<PushCase> {};
}  // namespace

// The piece spans x, z in [-6, -2]; the rider stands 1.2 from its edge at x = -2, farther
// from the others, and past that edge lies floor.
TEST_P(EdgeJumpAtTheBreakTest, APushAtTheBreakHopsTheRiderOntoTheFloorAndNoPushDropsIt) {
  const PushCase& c = GetParam();
  // Measured rather than assumed, because the push below has to arrive in exactly the breaking
  // frame.
  const int toBreak = FramesToBreak();
  ASSERT_GT(toBreak, 6 * kFps) << "the probe cut broke its piece";
  Run(kFps);  // its splinters are on their way

  player().transform().SetPosition({-3.2f, 0.26f, -4});
  Run(2);
  // Turns false when the rider is destroyed, which is how both outcomes below are told apart.
  Ref<GameObject> rider = &player().gameObject();
  const float standing = rider->transform().position().y;
  player().CutMesh(Square(-6, -6, 4));
  // Stops one frame short of the break, so that the next single frame holds both the push and the
  // break.
  Run(toBreak - 1);
  Shatter* shatter = PieceShatter();
  ASSERT_NE(shatter, nullptr);
  ASSERT_FALSE(shatter->broken());
  // The push comes at the break, as a player reacting to the flashing would give it.
  engine.input().SetStick({.horizontal = c.stickHorizontal, .vertical = c.stickVertical});
  engine.input().SetAxisOverride("Vertical", c.keysVertical);
  engine.input().SetAxisOverride("Horizontal", c.keysHorizontal);
  Run(1);
  ASSERT_TRUE(shatter->broken()) << "the break came a frame later than measured";
  // The push is let go after its one frame, so that whatever happens next is the hop or the fall
  // and not ordinary steering.
  engine.input().SetStick({});
  engine.input().SetAxisOverride("Vertical", 0);
  engine.input().SetAxisOverride("Horizontal", 0);

  if (!c.saved) {
    EXPECT_TRUE(player().enableMove) << "no edge jump";
    float last = standing;
    for (int i = 0; i < 3 * kFps && rider; ++i) {
      // Read before each frame, so once the rider is gone this still holds its height from the
      // frame before.
      last = rider->transform().position().y;
      Run(1);
    }
    EXPECT_FALSE(rider) << "it fell with the piece";
    EXPECT_GT(last, -5) << "and the water took it";
    return;
  }

  EXPECT_FALSE(player().enableMove);
  float top = standing;
  bool capsuleOff = true;
  for (int i = 0; i < 40; ++i) {  // the turn away, the hop and the turn back: 1.3 s
    Run(1);
    ASSERT_TRUE(rider);
    top = std::max(top, rider->transform().position().y);
    // Checked only while control is off, as the capsule comes back together with it on landing.
    if (!player().enableMove) capsuleOff = capsuleOff && !player().ctrl->enabled;
  }
  EXPECT_GT(top, standing + 0.8f) << "a hop one can see";
  EXPECT_TRUE(capsuleOff) << "no capsule while the rider is in the air";
  EXPECT_TRUE(player().enableMove);
  EXPECT_TRUE(player().ctrl->enabled);

  Vec3 p = rider->transform().position();
  EXPECT_GT(p.x, -2 + 0.3f) << "past the nearest edge, clear of it";
  EXPECT_LT(p.x, -2 + 1.0f) << "and only just";
  EXPECT_NEAR(p.z, -4, 0.5f);
  EXPECT_TRUE(OverFloor(p));

  // Three more seconds are long enough for a rider without floor under it to fall and be removed.
  Run(3 * kFps);
  ASSERT_TRUE(rider) << "saved";
  EXPECT_NEAR(rider->transform().position().y, standing, 0.05f) << "standing on the floor";
  EXPECT_TRUE(player().ctrl->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Pushes, EdgeJumpAtTheBreakTest,
                         ::testing::Values(PushCase{"StickRight", 0, 1, 0, 0, true},
                                           PushCase{"StickUp", 1, 0, 0, 0, true},
                                           PushCase{"KeysRight", 0, 0, 0, 1, true},
                                           PushCase{"KeysUp", 0, 0, 1, 0, true},
                                           PushCase{"StickLeftBeatsTheKeys", 0, -1, 0, 1, false},
                                           PushCase{"KeysLeft", 0, 0, 0, -1, false},
                                           PushCase{"NoPush", 0, 0, 0, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {
// A still piece of the given outline lying over the whole floor: beyond its edges is floor
// wherever the plate goes on.
class EdgeLandingTest : public EdgeJumpFixture {
 protected:
  // The piece gets a mesh but no collider and no Shatter, so it neither holds anything up nor
  // breaks.
  GameObject& Piece(Loop loop) {
    GameObject& piece = engine.scene().CreateObject("PlaneObject");
    piece.AddComponent<MeshFilter>().mesh = Utils::MakePlaneMesh(loop);
    return piece;
  }
};
}  // namespace

TEST_F(EdgeLandingTest, LandsJustPastTheNearestEdgeThatHasFloorBeyondIt) {
  GameObject& piece = Piece(Square(-6, -6, 4));
  // From x = -2.5 the right edge is 0.5 away, the lower and upper ones 2 and the left one 3.5, so
  // the landing is at -2 + 0.5 = -1.5. A start on the edge has distance zero, so the line from
  // start to edge gives no direction to go in.
  struct Case {
    const char* what;
    Vec3 from, expected;
  } cases[] = {
      {"nearest edge to the right", {-2.5f, 0.26f, -4}, {-1.5f, 0, -4}},
      {"nearest edge below", {-4, 0.26f, -5}, {-4, 0, -6.5f}},
      {"on the edge: straight across it", {-2, 0.26f, -3}, {-1.5f, 0, -3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto landing = EdgeJumps::FindLanding(piece, c.from, 0.5f, engine.physics());
    ASSERT_TRUE(landing);
    EXPECT_TRUE(landing->onFloor);
    EXPECT_NEAR(landing->point.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(landing->point.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(landing->point.z, c.expected.z, 1e-3f);
  }
}

TEST_F(EdgeLandingTest, SkipsAnEdgeWithWaterBeyondIt) {
  // Along the plate's own edge at x = 15: beyond it is water, so the hop goes inwards.
  GameObject& piece = Piece(Square(11, -2, 4));
  // The edge at x = 15 is only 0.5 away, but 15.5 is over water. The side edges at z = -2 and 2
  // are both 2 away, so either may win and only the size of z is checked.
  auto landing = EdgeJumps::FindLanding(piece, {14.5f, 0.26f, 0}, 0.5f, engine.physics());
  ASSERT_TRUE(landing);
  EXPECT_TRUE(landing->onFloor);
  EXPECT_TRUE(OverFloor(landing->point));
  EXPECT_LT(landing->point.x, 15);
  EXPECT_NEAR(landing->point.x, 14.5f, 1e-3f) << "across the nearer of the side edges";
  EXPECT_NEAR(std::abs(landing->point.z), 2.5f, 1e-3f);
}

TEST_F(EdgeLandingTest, WithoutFloorAnywhereItHeadsForTheNearestEdgeAndSaysSo) {
  GameObject& piece = Piece(Square(-6, -6, 4));
  GameObject& floor = *manager().plane;
  // Removed at once and not at the end of a frame, because no frame runs before the search for
  // floor.
  engine.scene().DestroyImmediate(floor);
  auto landing = EdgeJumps::FindLanding(piece, {-2.5f, 0.26f, -4}, 0.5f, engine.physics());
  ASSERT_TRUE(landing);
  EXPECT_FALSE(landing->onFloor);
  EXPECT_NEAR(landing->point.x, -1.5f, 1e-3f);
  // With no floor hit there is no floor height to land at, so the start's 0.26 is kept.
  EXPECT_NEAR(landing->point.y, 0.26f, 1e-3f) << "at the height it started";
}

TEST_F(EdgeLandingTest, APieceWithoutAMeshHasNoLanding) {
  GameObject& bare = engine.scene().CreateObject("PlaneObject");
  EXPECT_FALSE(EdgeJumps::FindLanding(bare, {0, 0.26f, 0}, 0.5f, engine.physics()));
  // An empty mesh has no outline, so it must give no landing just like the missing one above.
  bare.AddComponent<MeshFilter>().mesh = std::make_shared<Mesh>();
  EXPECT_FALSE(EdgeJumps::FindLanding(bare, {0, 0.26f, 0}, 0.5f, engine.physics()));
}
