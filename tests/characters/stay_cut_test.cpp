// The stay cut: its disc, the radii it tries and how it ends.
#include "arena_fixture.hpp"
#include "characters/prop_generator.hpp"
#include "cutting/cut_coroutine.hpp"
#include "geometry/areas.hpp"
#include "platform/log/debug.hpp"
#include "platform/physics/character_mover.hpp"
#include "platform/scene/mesh_filter.hpp"

#include <cmath>
#include <limits>

namespace {
// The player alone, its own step switched off: stay cuts start only when a test says so.
class StayCutTest : public ArenaTest {
 protected:
  void SetUp() override {
    Run(2);
    for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
    manager().finished = true;  // no win for the rivals' leaving
    manager().plane->GetComponent<PropGenerator>()->enabled = false;
    player().stayMax = std::numeric_limits<int>::max();
    sink = std::make_shared<MemorySink>();
    Debug::AddSink(sink);
    Run(1);
  }
  void TearDown() override { Debug::RemoveSink(sink); }

  // Over the water, held up: every disc there holds no floor and is rejected.
  void HoldOffThePlate() {
    player().ctrl->enabled = false;
    player().enableMove = false;
    player().transform().SetPosition({40, 0.26f, 40});
  }
  // Runs frames until the routine is done, noting the radius of every cutter made.
  std::vector<float> RunStayCut(int frames = 400) {
    player().StartCoroutine(player().StayCutCoroutine());
    std::vector<float> radii;
    Ref<GameObject> seen;
    for (int i = 0; i < frames; ++i) {
      Run(1);
      GameObject* cutter = engine.scene().Find("CutObject");
      if (cutter && seen != cutter) {
        seen = cutter;
        // The cutter is a prism around the disc: point 0 and point 10 lie on the x axis.
        Bounds b = cutter->GetComponent<MeshFilter>()->mesh->bounds();
        radii.push_back(b.extents.x);
      }
    }
    return radii;
  }
  int Count(const std::string& line) const {
    int n = 0;
    for (const auto& l : sink->lines) n += l == line;
    return n;
  }

  std::shared_ptr<MemorySink> sink;
};
}  // namespace

TEST(StayCutDisc, TwentyPointsAtTheRadiusAtLineHeightClockwiseFromPlusX) {
  Vec3 c(3, 0.26f, -2);
  Loop disc = ControlMove::StayCutDisc(c, 2);
  ASSERT_EQ(disc.size(), 20u);
  for (const Vec3& p : disc) {
    EXPECT_EQ(p.y, 0.05f);
    EXPECT_NEAR(std::hypot(p.x - c.x, p.z - c.z), 2, 1e-5);
  }
  EXPECT_NEAR(disc[0].x, 5, 1e-5);
  EXPECT_NEAR(disc[0].z, -2, 1e-5);
  // 90 degrees on: +x turned the way that takes +z toward +x.
  EXPECT_NEAR(disc[5].x, 3, 1e-5);
  EXPECT_NEAR(disc[5].z, -4, 1e-5);
  EXPECT_LT(Utils::CalculateArea(disc), 0) << "clockwise seen from above";
  EXPECT_NEAR(std::abs(Utils::CalculateArea(disc)), 10 * 4 * std::sin(18 * 3.14159265 / 180), 1e-4);
}

TEST_F(StayCutTest, RejectedDiscsShrinkByATenthDownToOneAndThenTheRoutineGivesUp) {
  HoldOffThePlate();
  std::vector<float> radii = RunStayCut();
  // 2.0, 1.9, ... 1.1: ten attempts; after the tenth subtraction r lies just below 1.
  ASSERT_EQ(radii.size(), 10u);
  float r = 2;
  for (float got : radii) {
    EXPECT_NEAR(got, r, 1e-4);
    r -= 0.1f;
  }
  EXPECT_EQ(Count("Start Stay Cut....."), 1);
  EXPECT_EQ(Count("***** stayCut=False"), 10);
  EXPECT_EQ(Count("Finished Stay Cut!!!!!"), 1);
  EXPECT_EQ(sink->lines.back(), "Finished Stay Cut!!!!!");
}

TEST_F(StayCutTest, TheRadiusDecidesHowManyAttemptsThereAre) {
  struct Case {
    float stayRadius;
    int attempts;
  } cases[] = {{1, 0}, {0.5f, 0}, {1.05f, 1}, {1.25f, 3}, {std::nanf(""), 0}};
  HoldOffThePlate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stayRadius);
    sink->lines.clear();
    player().stayRadius = c.stayRadius;
    EXPECT_EQ(RunStayCut(80).size(), static_cast<std::size_t>(c.attempts));
    EXPECT_EQ(Count("***** stayCut=False"), c.attempts);
    EXPECT_EQ(Count("Start Stay Cut....."), 1);
    EXPECT_EQ(Count("Finished Stay Cut!!!!!"), 1);
  }
}

TEST_F(StayCutTest, ARadiusThatCannotShrinkStopsWithALineInsteadOfTryingForever) {
  HoldOffThePlate();
  player().stayRadius = 1e9f;
  RunStayCut(30);
  EXPECT_EQ(Count("***** stayCut=False"), 1);
  EXPECT_EQ(Count("Finished Stay Cut!!!!!"), 0);
  bool said = false;
  for (const auto& l : sink->lines) said |= l.find("does not shrink; the stay cut stops") != std::string::npos;
  EXPECT_TRUE(said);
}

TEST_F(StayCutTest, ACharacterThatMovedOnEndsTheRoutineBeforeItsNextAttempt) {
  HoldOffThePlate();
  player().StartCoroutine(player().StayCutCoroutine());
  Run(1);
  player().stayCount = -1;  // a logical point taken while the first cut runs
  Run(60);
  EXPECT_EQ(Count("***** stayCut=False"), 1) << "the cut under way runs to its end";
  EXPECT_EQ(Count("Finished Stay Cut!!!!!"), 0) << "ended without a message";
  EXPECT_EQ(engine.scene().Find("CutObject"), nullptr);
}

TEST_F(StayCutTest, AnAcceptedDiscEndsTheRoutineAndDropsTheCharacter) {
  player().transform().SetPosition({0, 0.26f, 0});
  Run(3);
  Vec3 at = player().transform().position();
  float before = Utils::CalculateSurfaceArea(*manager().plane->GetComponent<MeshFilter>()->mesh) * 9;
  RunStayCut(1 + 1 + Cutting::kSplitSteps);  // the routine, then the cut it starts
  float after = Utils::CalculateSurfaceArea(*manager().plane->GetComponent<MeshFilter>()->mesh);
  EXPECT_NEAR(before - after, std::abs(Utils::CalculateArea(ControlMove::StayCutDisc(at, 2))), 0.1f);
  ASSERT_NE(engine.scene().Find("PlaneObject"), nullptr) << "the disc is the piece under the character";
  Run(230);  // flashing, shaking, shattering
  EXPECT_EQ(Count("***** stayCut=True"), 1);
  EXPECT_EQ(Count("Finished Stay Cut!!!!!"), 0);
  Run(60);
  EXPECT_FALSE(manager().player) << "fell into the water";
}
