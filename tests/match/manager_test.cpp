/*
 * Plays an arena for counted frames and checks how a level starts, is won or lost, pauses, reloads
 * and is stored. Destroying the player or the rivals brings about the end, and the outcome is read
 * from the analytics events, the stored level, the time scale and the panels. The end is reported
 * only after a delay, so the tests run some thirty frames or more before they look. The level
 * rules that need no arena are checked directly on the manager's static functions.
 */
#include "arena_fixture.hpp"
#include "content/floor_mesh.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/shatter/shatter.hpp"
#include "platform/time/clock.hpp"

#include <fmt/format.h>

namespace {
class ManagerTest : public ArenaTest {};
}  // namespace

TEST_F(ManagerTest, StartsTheLevelAndReportsIt) {
  Run(1);
  EXPECT_EQ(Time::targetFrameRate(), 30);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  ASSERT_TRUE(manager().player);
  EXPECT_EQ(manager().player->gameObject().name, "Player");
  // The start of a level is itself an event, so the tests below find the end of the level at index
  // 1.
  ASSERT_EQ(engine.analytics().events().size(), 1u);
  EXPECT_EQ(engine.analytics().events()[0].level, "Level_1");
  EXPECT_EQ(rivals().size(), 2u);
  EXPECT_EQ(rivals()[0]->gameObject().name, "NPC_0");
  for (ControlMove* r : rivals()) EXPECT_EQ(r->moveSpeed, 0.5f);
}

// With everyone gone in the same frame the conditions for winning and for losing both hold, and
// the win has to take precedence.
TEST_F(ManagerTest, LosingTheLastRivalAndThePlayerTogetherWins) {
  Run(2);
  Scene& s = engine.scene();
  // The player is a ControlMove as well, so this loop removes it along with the rivals.
  for (ControlMove* c : s.FindObjectsOfType<ControlMove>()) s.Destroy(c->gameObject());
  Run(2);  // removed at the end of the first, counted in the second
  EXPECT_TRUE(manager().finished);
  // The finished flag is already set, but the event, the stored level and the panel are looked at
  // only once the delay has passed.
  Run(30);
  ASSERT_EQ(engine.analytics().events().size(), 2u);
  const auto& e = engine.analytics().events()[1];
  EXPECT_EQ(e.level, "Win_Level_1");
  EXPECT_TRUE(e.completed);
  EXPECT_EQ(e.score, 1.0);
  EXPECT_EQ(engine.store().GetInt("Level", 0), 2);
  EXPECT_TRUE(manager().panelWin->activeSelf());
  EXPECT_EQ(Time::timeScale(), 1.0f) << "the scene keeps running behind the win panel";
}

// Unlike a win, a fail sets the time scale to 0 and leaves the stored level at 1, so the same
// level is played again.
TEST_F(ManagerTest, FailStopsTimeAndKeepsTheLevel) {
  Run(2);
  engine.scene().Destroy(player().gameObject());
  Run(32);
  ASSERT_EQ(engine.analytics().events().size(), 2u);
  EXPECT_EQ(engine.analytics().events()[1].level, "Fail_Level_1");
  EXPECT_FALSE(engine.analytics().events()[1].completed);
  EXPECT_EQ(Time::timeScale(), 0.0f);
  EXPECT_EQ(engine.store().GetInt("Level", 0), 1);
  EXPECT_TRUE(manager().panelFail->activeSelf());
}

TEST_F(ManagerTest, PausingDuringTheEndDelayHoldsItBack) {
  Run(2);
  engine.scene().Destroy(player().gameObject());
  // Five frames are too few for the delay to run out, so the pause falls inside it.
  Run(5);
  engine.input().KeyDown("space");
  engine.input().KeyUp("space");
  // This is far longer than the delay, so an end that ignored the pause would show up as a second
  // event.
  Run(200);
  EXPECT_EQ(engine.analytics().events().size(), 1u) << "paused: the scheduled end waits";
  engine.input().KeyDown("space");
  engine.input().KeyUp("space");
  Run(40);
  EXPECT_EQ(engine.analytics().events().size(), 2u);
}

// The reload takes its level from the store, so the win has to have written 2 there before the key
// is pressed.
TEST_F(ManagerTest, WinRaisesTheStoredLevelEvenIfTheLevelIsReloadedAfterwards) {
  Run(2);
  for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
  Run(40);
  engine.input().KeyDown("r");
  engine.input().KeyUp("r");
  Run(2);
  EXPECT_EQ(engine.store().GetInt("Level", 0), 2);
  EXPECT_EQ(rivals().size(), 2u) << "level 2 has two rivals too";
  EXPECT_EQ(engine.analytics().events().back().level, "Level_2");
}

TEST(Shuffle, GivesANewPermutationAndLeavesTheInputAlone) {
  Random::SeedShuffle(5);
  std::vector<int> in{1, 2, 3, 4, 5, 6, 7, 8};
  auto out = Utils::Shuffle(in);
  // The input is checked against the literal first, because the sorted result is compared with it
  // further down.
  EXPECT_EQ(in, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
  auto sorted = out;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, in);
  // Seeding again puts the generator back where it stood before the first shuffle.
  Random::SeedShuffle(5);
  EXPECT_EQ(Utils::Shuffle(in), out) << "same seed, same order";
}

// The rows fit level / 3 in whole numbers, capped at 5 for the difficulty and wrapped at 6 for the
// sky. Level 18 gives 6, so 5 and 0, and level 40 gives 13, so 5 and 1.
TEST(LevelTable, DifficultyAndSkyIndex) {
  struct Case {
    int level, t, k;
  } cases[] = {{1, 0, 0}, {2, 0, 0}, {3, 1, 1}, {5, 1, 1}, {12, 4, 4}, {15, 5, 5}, {17, 5, 5}, {18, 5, 0}, {40, 5, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Manager::DifficultyStep(c.level), c.t) << c.level;
    EXPECT_EQ(Manager::SkyIndex(c.level), c.k) << c.level;
  }
}

TEST(StoredLevel, BelowOneReadsAsOne) {
  // StoredLevel is static but reads the running engine's store, so an engine has to exist first.
  Engine engine;
  engine.store().SetInt("Level", -4);
  EXPECT_EQ(Manager::StoredLevel(), 1);
  engine.store().SetInt("Level", 7);
  EXPECT_EQ(Manager::StoredLevel(), 7);
}

TEST(StoredLevel, ReadsWithinTheRangeTheCommandLineAllows) {
  Engine engine;
  // The lowest int is written as a subtraction because 2147483648 does not fit an int. The row
  // with kMaxLevel + 1 relies on kMaxLevel being below the top of int.
  struct Case {
    int stored, read;
  } cases[] = {{2147483647, Manager::kMaxLevel}, {Manager::kMaxLevel + 1, Manager::kMaxLevel},
               {Manager::kMaxLevel, Manager::kMaxLevel}, {-2147483647 - 1, 1}};
  for (const Case& c : cases) {
    engine.store().SetInt("Level", c.stored);
    EXPECT_EQ(Manager::StoredLevel(), c.read) << c.stored;
  }
}

namespace {
// A saved level at the very top of int, as a corrupt or hand-edited save may hold.
class TopLevelTest : public ArenaTest {
 protected:
  TopLevelTest() : ArenaTest(2147483647) {}
};
}  // namespace

// The oversized level is played as kMaxLevel, which the event's name shows, and the win must not
// raise the store beyond it.
TEST_F(TopLevelTest, WinningTheTopLevelKeepsItThere) {
  Run(2);
  for (ControlMove* r : rivals()) engine.scene().Destroy(r->gameObject());
  Run(40);
  EXPECT_EQ(engine.store().GetInt("Level", 0), Manager::kMaxLevel);
  EXPECT_EQ(engine.analytics().events().back().level, fmt::format("Win_Level_{}", Manager::kMaxLevel));
}

TEST_F(ManagerTest, KeyBBreaksTheFirstShatterablePiece) {
  Run(1);
  GameObject& piece = engine.scene().CreateObject("PlaneObject");
  piece.AddComponent<MeshFilter>().mesh = Content::MakeFloorMesh(2, 2);
  piece.AddComponent<MeshRenderer>();
  auto& shatter = piece.AddComponent<Shatter>();
  shatter.countX = shatter.countZ = 2;
  // The piece gets one frame in the scene before the key arrives.
  Run(1);
  engine.input().KeyDown("b");
  engine.input().KeyUp("b");
  Run(1);
  EXPECT_TRUE(shatter.broken());
  EXPECT_EQ(engine.scene().FindObjectsOfType<Shatter>().size(), 1u) << "the piece object stays, empty";
}
