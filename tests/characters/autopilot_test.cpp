// The autopilot: it plays from the screen alone, through the player's own input, and it
// plays well enough to win and to stay on the plate.
#include "characters/autopilot.hpp"
#include "characters/control_move.hpp"
#include "characters/match_tally.hpp"
#include "content/arena.hpp"
#include "content/state_report.hpp"
#include "match/manager.hpp"
#include "platform/engine/engine.hpp"
#include "platform/math/random.hpp"
#include "platform/ui/joystick.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
const Vec2 kScreen{540, 960};

// One level-1 match in an engine of its own, from a seed.
struct Match {
  explicit Match(std::uint64_t seed, bool autopilot) : engine(seed) {
    engine.store().SetInt("Level", 1);
    engine.input().SetScreenSize(kScreen);
    Random::SeedShuffle(seed);
    engine.scene().Build(Content::BuildArena);
    pilot().active = autopilot;
  }
  Autopilot& pilot() { return *engine.scene().FindObjectOfType<Autopilot>(); }
  Manager& manager() { return *engine.scene().FindObjectOfType<Manager>(); }
  MatchTally& tally() { return *engine.scene().FindObjectOfType<MatchTally>(); }
  int Rivals() {
    int n = 0;
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>()) n += c->useNPC;
    return n;
  }
  // Runs until the match is decided (or `limit` frames); returns the frames run.
  int PlayOut(int limit) {
    int f = 0;
    for (; f < limit && !manager().finished; ++f) engine.Frame();
    return f;
  }
  std::string Report() {
    nlohmann::ordered_json s;
    Content::ReportState(engine.scene(), s);
    return s.dump();
  }
  Engine engine;
};

// What reached the input state in one frame: the stick it steered with, and the pointer.
struct Handed {
  Steering stick;
  bool down = false, up = false;
  Vec2 pointer{0};
};
}  // namespace

TEST(Autopilot, OneSeedGivesTheSameMatchTwice) {
  std::string first, second;
  for (std::string* out : {&first, &second}) {
    Match m(4, true);
    m.PlayOut(450);
    ControlMove& player = *m.manager().player;
    // It did play: it rode, and its trail closed loops.
    EXPECT_GT(player.cutsRequested, 0);
    *out = m.Report();
  }
  EXPECT_EQ(first, second);
}

TEST(Autopilot, ItsStickAndTapsReplayedByHandGiveTheSameMatch) {
  // Everything it does goes through the player's input and takes nothing from the game's
  // generators: the same input without it gives the same match.
  constexpr int kFrames = 450;
  std::vector<Handed> handed;
  std::string piloted;
  {
    Match m(5, true);
    for (int f = 0; f < kFrames; ++f) {
      m.engine.Frame();
      InputState& in = m.engine.input();
      handed.push_back({in.stick(), in.GetMouseButtonDown(0), in.GetMouseButtonUp(0), in.mousePosition()});
    }
    piloted = m.Report();
  }
  int taps = 0;
  Match m(5, false);
  InputState& in = m.engine.input();
  for (int f = 0; f < kFrames; ++f) {
    // What it hands in during one frame is read from the next, as a thumb's moves between
    // frames are: each frame gets the stick it read and the pointer changes it read.
    const Handed& h = handed[static_cast<std::size_t>(f)];
    in.SetStick(h.stick);
    if (h.down || h.up) in.PointerMove(h.pointer);
    if (h.down) {
      in.PointerDown(h.pointer);
      ++taps;
    }
    if (h.up) in.PointerUp(h.pointer);
    m.engine.Frame();
  }
  EXPECT_EQ(m.Report(), piloted);
  EXPECT_GT(taps, 0) << "no jump or web in this match: pick a seed whose match has one";
}

TEST(Autopilot, WinsALevelOneMatch) {
  // Level-1 matches it wins last from under 20 s to over two minutes; 90 s is time for
  // most, this seed's included.
  Match m(3, true);
  m.PlayOut(2700);
  EXPECT_TRUE(m.manager().finished);
  EXPECT_EQ(m.Rivals(), 0);
  ASSERT_TRUE(m.manager().player);
  for (const MatchTally::Gone& g : m.tally().falls) EXPECT_TRUE(g.npc) << g.name;

  // Once the win panel shows it lets go, as a player's thumb does, and the rider stops.
  GameObject* panel = m.manager().panelWin.get();
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 150 && !panel->activeInHierarchy(); ++i) m.engine.Frame();
  ASSERT_TRUE(panel->activeInHierarchy());
  for (int i = 0; i < 3; ++i) m.engine.Frame();  // the stick it let go of is the one read
  const Vec3 at = m.manager().player->transform().position();
  for (int i = 0; i < 30; ++i) m.engine.Frame();
  EXPECT_EQ(m.engine.input().GetAxis("Horizontal"), 0);
  EXPECT_EQ(m.engine.input().GetAxis("Vertical"), 0);
  EXPECT_LT(glm::distance(at, m.manager().player->transform().position()), 1e-3f) << "it rode on behind the panel";
}

TEST(Autopilot, NeverRidesOffTheEdgeInLevelOneMatches) {
  for (std::uint64_t seed : {1, 3, 10}) {
    SCOPED_TRACE(seed);
    Match m(seed, true);
    m.PlayOut(2700);
    for (const MatchTally::Gone& g : m.tally().falls)
      if (!g.npc) {
        EXPECT_NE(g.how, MatchTally::Fall::edge) << "frame " << g.frame;
      }
    EXPECT_TRUE(m.manager().finished);
  }
}

TEST(Autopilot, TheKeyHandsTheRiderToItAndBack) {
  Match m(4, false);
  Joystick& stick = *m.engine.scene().FindObjectOfType<Joystick>();
  InputState& in = m.engine.input();
  m.engine.Frame();
  EXPECT_EQ(stick.Vertical(), 0);
  EXPECT_EQ(stick.Horizontal(), 0);

  in.KeyDown(Autopilot::kToggleKey);
  m.engine.Frame();
  in.KeyUp(Autopilot::kToggleKey);
  m.engine.Frame();
  EXPECT_TRUE(m.pilot().active);
  EXPECT_GT(std::abs(stick.Vertical()) + std::abs(stick.Horizontal()), 0.5f) << "it steers";

  in.KeyDown(Autopilot::kToggleKey);
  m.engine.Frame();
  in.KeyUp(Autopilot::kToggleKey);
  EXPECT_FALSE(m.pilot().active);
  m.engine.Frame();
  EXPECT_EQ(stick.Vertical(), 0) << "off, it lets go of the stick";
  EXPECT_EQ(stick.Horizontal(), 0);
  // The player's own stick is left alone from then on.
  in.SetStick({.horizontal = -0.5f, .vertical = 0.5f});
  for (int i = 0; i < 5; ++i) m.engine.Frame();
  EXPECT_EQ(stick.Vertical(), 0.5f);
  EXPECT_EQ(stick.Horizontal(), -0.5f);
}

TEST(MatchTally, TellsHowTheIdlePlayerAndARiderOverTheWaterFell) {
  struct Case {
    const char* what;
    bool overWater;
    MatchTally::Fall how;
  } cases[] = {{"standing still until the disc under it breaks", false, MatchTally::Fall::stayCut},
               {"put beside the plate", true, MatchTally::Fall::edge}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m(2, false);
    m.engine.Frame();
    ControlMove& player = *m.manager().player;
    if (c.overWater) player.transform().SetPosition({40, 0.5f, 0});
    m.PlayOut(900);
    ASSERT_EQ(m.tally().falls.size(), 1u);
    const MatchTally::Gone& g = m.tally().falls[0];
    EXPECT_EQ(g.name, "Player");
    EXPECT_FALSE(g.npc);
    EXPECT_EQ(g.how, c.how);
    EXPECT_EQ(m.tally().stayCuts, c.overWater ? 0 : 1);
  }
}

namespace {
// The player and one rival on the level-1 plate, placed by hand, with a piece cut around
// `pieceCentre` (a square `pieceSide` across).
struct PieceMatch : Match {
  PieceMatch(Vec3 playerAt, Vec3 rivalAt, Vec2 pieceCentre, float pieceSide) : Match(4, true) {
    engine.Frame();
    manager().finished = true;  // no end of the match for the rivals' leaving
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>()) {
      if (!c->useNPC) continue;
      if (!rival)
        rival = c;
      else
        engine.scene().Destroy(c->gameObject());
    }
    engine.Frame();
    player().transform().SetPosition(playerAt);
    rival->transform().SetPosition(rivalAt);
    float h = pieceSide / 2;
    Vec2 c = pieceCentre;
    player().CutMesh({{c.x - h, 0.05f, c.y - h}, {c.x - h, 0.05f, c.y + h}, {c.x + h, 0.05f, c.y + h},
                      {c.x + h, 0.05f, c.y - h}});
  }
  ControlMove& player() { return *manager().player; }
  // Frames until the floor has a piece being cut away, or -1.
  int WaitForPiece(int limit) {
    for (int f = 0; f < limit; ++f) {
      for (GameObject* go : engine.scene().objects())
        if (go->name == "PlaneObject") return f;
      engine.Frame();
    }
    return -1;
  }
  ControlMove* rival = nullptr;
};
}  // namespace

TEST(Autopilot, JumpsClearOfAPieceItCannotRideOffBeforeItBreaks) {
  // Held still (as a web would hold it) in the middle of a wide piece, it is let go too
  // late to ride to its edge.
  PieceMatch m({0, 0.26f, 0}, {12, 0.26f, 12}, {0, 0}, 16);
  ControlMove& player = m.player();
  player.enableMove = false;
  ASSERT_GE(m.WaitForPiece(30), 0);
  for (int i = 0; i < 165; ++i) m.engine.Frame();
  player.enableMove = true;
  int pogo = player.pogoCount;
  bool jumped = false;
  for (int i = 0; i < 15 && !jumped; ++i) {
    m.engine.Frame();
    jumped = player.tapJumping;
  }
  EXPECT_TRUE(jumped);
  EXPECT_EQ(player.pogoCount, pogo - 1);
  for (int i = 0; i < 150; ++i) m.engine.Frame();
  EXPECT_TRUE(m.manager().player) << "it landed off the piece and is still in the match";
}

TEST(Autopilot, WebsARivalOnAPieceThatBreaksBeforeTheFreezeEnds) {
  PieceMatch m({0, 0.26f, -5}, {3, 0.26f, 3}, {3, 3}, 7);
  m.rival->moveSpeed = 0;  // it cannot get off
  ControlMove& player = m.player();
  int webs = player.webCount;
  ASSERT_GE(m.WaitForPiece(30), 0);
  // No web while the piece has more left than a freeze lasts.
  for (int i = 0; i < 90; ++i) m.engine.Frame();
  EXPECT_EQ(player.webCount, webs);
  int frozenAt = -1;
  for (int i = 0; i < 120 && frozenAt < 0; ++i) {
    m.engine.Frame();
    if (m.rival->freezeRemain > 0) frozenAt = i;
  }
  EXPECT_GE(frozenAt, 0) << "the rival was frozen";
  EXPECT_EQ(player.webCount, webs - 1);
}
