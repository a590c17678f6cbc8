// Whole-game scenarios through the headless runner: scripts drive the player, the log,
// the events and the state tell what happened.
#include "hosts/headless_run.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <regex>

namespace {
// The quotes keep the path a single argument when the scenarios folder has a space in its name,
// since a run takes its whole command line as one string.
std::string Scenario(const char* name) { return std::string("\"") + POGOSAW_SCENARIOS + "/" + name + "\""; }

// parse throws on text that is not JSON, an empty string included, and the exception fails the
// calling test.
nlohmann::json State(const HeadlessRun& run) { return nlohmann::json::parse(run.Read("state.json")); }

// Collects the areas in the order they were logged, those of loops that were later filtered out
// included, so callers pick by size or cut the log first.
std::vector<float> LoggedAreas(const std::string& log) {
  std::vector<float> out;
  // The class takes in exponents, so a tiny area logged as 1.5e-05 is read whole and not as 1.5.
  std::regex re("Loop area: ([0-9.eE+-]+)");
  for (auto it = std::sregex_iterator(log.begin(), log.end(), re); it != std::sregex_iterator(); ++it)
    out.push_back(std::stof((*it)[1].str()));
  return out;
}
}  // namespace

TEST(Scenario, LevelGenerationFollowsTheLevelTable) {
  // The rows rise by one step for three levels. Level 12 is four steps up: 3 + 4 * 0.6 = 5.4 for
  // the floor, 2 + 4 = 6 rivals and 0.5 + 4 * 0.04 = 0.66 for the speed. Level 17 still has the
  // values of 15, and 18 keeps them too, where a sixth step would give 6.6 and 8 rivals.
  struct Case {
    int level;
    float floorScale;
    int rivals;
    float speedMax;
    bool water;
    bool domeTurned;
  } cases[] = {
      {1, 3.0f, 2, 0.5f, false, false}, {3, 3.6f, 3, 0.54f, true, false}, {12, 5.4f, 6, 0.66f, false, true},
      {15, 6.0f, 7, 0.7f, true, true},  {17, 6.0f, 7, 0.7f, true, true},  {18, 6.0f, 7, 0.7f, false, false},
  };
  for (const auto& c : cases) {
    HeadlessRun run("levels");
    ASSERT_EQ(run.Run("--level " + std::to_string(c.level) + " --frames 2"), 0) << run.Read("stderr.txt");
    auto s = State(run);
    auto& m = s["match"];
    SCOPED_TRACE("level " + std::to_string(c.level));
    EXPECT_NEAR(m["floorScale"][0].get<double>(), c.floorScale, 1e-5);
    // The surroundings grow with the floor, with level 1 as the unit: 3.0 / 3 = 1 there, 6.0 / 3 =
    // 2 at level 15.
    EXPECT_NEAR(m["envScale"][0].get<double>(), c.floorScale / 3, 1e-5);
    EXPECT_EQ(m["rivals"], c.rivals);
    EXPECT_EQ(m["waterShown"], c.water);
    double pitch = m["domeEuler"][0].get<double>();
    // A turned dome reads 270, the same turn as -90, so the state has to give angles in the 0 to
    // 360 form.
    EXPECT_NEAR(pitch, c.domeTurned ? 270.0 : 0.0, 1e-3);
    int seen = 0;
    for (auto& ch : s["characters"]) {
      if (!ch["npc"].get<bool>()) continue;
      ++seen;
      double v = ch["moveSpeed"].get<double>();
      // At level 1 both bounds are 0.5, which leaves the rivals a single speed; the slack on the
      // upper bound takes up float rounding.
      EXPECT_GE(v, 0.5);
      EXPECT_LE(v, c.speedMax + 1e-6);
    }
    EXPECT_EQ(seen, c.rivals);
    std::string events = run.Read("data/analytics.jsonl");
    // The closing quote is part of the search, otherwise Level_1 would also be found in Level_12.
    EXPECT_NE(events.find("\"Level_" + std::to_string(c.level) + "\""), std::string::npos) << events;
  }
}

TEST(Scenario, ClosedLapTracesItsLoopAndHandsItToTheCut) {
  HeadlessRun run("lap");
  ASSERT_EQ(run.Run("--level 1 --frames 160 --script " + Scenario("lap.txt")), 0) << run.Read("stderr.txt");
  std::string log = run.Read("log.txt");
  EXPECT_NE(log.find("Tracing from index="), std::string::npos) << log;
  auto areas = LoggedAreas(log);
  // This must stop the test on an empty list, because max_element would then return end(), which
  // may not be dereferenced.
  ASSERT_FALSE(areas.empty()) << log;
  // Four legs of 30 frames at 7 units/s with rounded corners: about 7.5 by 8. (Small loops
  // where the trail runs on past its crossing are traced too, and filtered out.)
  float lap = *std::max_element(areas.begin(), areas.end());
  // 7.5 by 8 is 60, and the bounds leave 10 either way for the rounded corners.
  EXPECT_GT(lap, 50);
  EXPECT_LT(lap, 70);
  EXPECT_NE(log.find("filter loops count = 1"), std::string::npos);
  EXPECT_NE(log.find("Filter loop points: "), std::string::npos);
  auto s = State(run);
  // Stays 0 if the state has no character that is not an npc, so expecting 1 also checks that the
  // player is still there.
  int cuts = 0;
  for (auto& ch : s["characters"])
    if (!ch["npc"].get<bool>()) cuts = ch["cutsRequested"];
  EXPECT_EQ(cuts, 1);
  // Once the floor is cut the rivals' lines may cross the lap too; the lap's own crossing
  // is the one with two pairs of one line.
  ASSERT_FALSE(s["registry"].empty());
  bool selfCrossing = false;
  for (auto& entry : s["registry"]) {
    auto& pairs = entry["pairs"];
    // The size is tested first because operator[] past the end of a non-const json array would
    // fill it up with nulls. The first item of a pair tells its line: the same one in both pairs
    // means the line crossed itself.
    if (pairs.size() == 2u && pairs[0][0] == pairs[1][0]) selfCrossing = true;
  }
  EXPECT_TRUE(selfCrossing) << s["registry"].dump();

  // The loop is cut out of the level's plate (10 x 10 at scale 3), which is left unscaled.
  EXPECT_EQ(log.find("Mesh bug detected"), std::string::npos) << log;
  EXPECT_GT(s["floor"]["triangles"].get<int>(), 0);
  std::size_t chosen = log.find("filter loops count = 1");
  ASSERT_NE(chosen, std::string::npos);
  // Only areas logged before the choice count here; a bigger loop traced after the cut would
  // otherwise be taken for the one cut out.
  auto before = LoggedAreas(log.substr(0, chosen));
  float cutArea = *std::max_element(before.begin(), before.end());
  // The plate is 30 by 30, so 900; a lap of 60 would leave 840.
  EXPECT_NEAR(s["floor"]["area"].get<double>(), 900.0 - cutArea, 0.1);
  EXPECT_EQ(s["match"]["floorScale"], nlohmann::json::array({1, 1, 1}));
  // Each HoleLine overwrites the result, so the last one in the list decides. It must be a visual
  // line with no spawn time, unlike the trails let go of at the edge, which carry one.
  bool holeLine = false;
  for (auto& l : s["lines"])
    if (l["name"] == "HoleLine") holeLine = l["visual"].get<bool>() && l["spawnTime"].is_null();
  EXPECT_TRUE(holeLine) << "the opening keeps its outline";
}

TEST(Scenario, LoopsBelowTheMinimumAreaAreNotCut) {
  HeadlessRun run("smalllap");
  ASSERT_EQ(run.Run("--level 1 --frames 200 --script " + Scenario("small_lap.txt")), 0) << run.Read("stderr.txt");
  std::string log = run.Read("log.txt");
  auto areas = LoggedAreas(log);
  // Without a traced loop the check of each area below would pass on an empty list and prove
  // nothing.
  ASSERT_FALSE(areas.empty()) << "loops were traced";
  for (float a : areas) EXPECT_LE(a, 3.0f);
  EXPECT_EQ(log.find("filter loops count = 1"), std::string::npos);
  auto s = State(run);
  for (auto& ch : s["characters"]) EXPECT_EQ(ch["cutsRequested"], 0);
}

TEST(Scenario, RidingOffTheEdgeSplitsLinesDropsThePlayerAndLosesTheLevel) {
  HeadlessRun run("offedge");
  ASSERT_EQ(run.Run("--level 1 --frames 200 --script " + Scenario("off_edge.txt")), 0) << run.Read("stderr.txt");
  auto s = State(run);
  EXPECT_EQ(s["match"]["players"], 0);
  EXPECT_EQ(s["match"]["finished"], true);
  EXPECT_EQ(s["match"]["failPanel"], true);
  // The level is over and game time stands still, yet the runner goes on to its last frame and
  // writes the state.
  EXPECT_EQ(s["timeScale"], 0.0);
  // Lines are let go of in pairs, one logical and one visual, so each of the two occasions adds 2
  // to one counter: to trails when the lines have points, to detachedEmpty when they have none.
  int trails = 0, detachedEmpty = 0;
  for (auto& l : s["lines"])
    if (!l["spawnTime"].is_null()) ++(l["points"] == 0 ? detachedEmpty : trails);
  EXPECT_EQ(trails, 2) << "the trail, logical and visual, let go of at the edge";
  EXPECT_EQ(detachedEmpty, 2) << "one empty pair while off the floor, let go of when the player fell";
  std::string events = run.Read("data/analytics.jsonl");
  EXPECT_NE(events.find("\"Fail_Level_1\""), std::string::npos) << events;
  EXPECT_NE(events.find("\"completed\":false"), std::string::npos) << events;
}

TEST(Scenario, ScriptedClicksPauseAndResumeThroughTheButtons) {
  HeadlessRun run("clicks");
  // Script commands go by frame number and not by game time, so the click at frame 30 still comes
  // while the time scale is 0. The state written at frame 20 lies between the two clicks; the
  // final one shows the game resumed.
  std::string s = run.WriteFile("clicks.txt",
                                "10 click Canvas/PauseButton\n"
                                "20 state paused.json\n"
                                "30 click Canvas/PanelPause/ResumeButton\n");
  ASSERT_EQ(run.Run("--level 1 --frames 40 --script \"" + s + "\""), 0) << run.Read("stderr.txt");
  auto paused = nlohmann::json::parse(run.Read("paused.json"));
  EXPECT_EQ(paused["timeScale"], 0.0);
  EXPECT_EQ(State(run)["timeScale"], 1.0);
  EXPECT_EQ(run.Read("log.txt").find("no button"), std::string::npos);
}

TEST(Scenario, DeveloperCutterCutsThePickedRingOutOfAScaledFloor) {
  // The picks of dev_cutter.txt, in world units.
  const std::vector<std::pair<double, double>> ring{{10.5, 10.5}, {15.75, 13.65}, {13.65, 15.75}, {7.35, 15.75}};
  double ringArea = 0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    // Adding the size before taking 1 keeps the unsigned index from wrapping: for i = 0 it gives
    // (0 + 4 - 1) % 4 = 3, the edge that closes the ring.
    const auto& p = ring[(i + ring.size() - 1) % ring.size()];
    const auto& q = ring[i];
    ringArea += p.first * q.second - q.first * p.second;
  }
  // The four cross products are -88.2, -22.05, 61.74 and 99.225, which sum to 50.715, so the area
  // is 25.3575. Taking abs makes the direction of the picks irrelevant.
  ringArea = std::abs(ringArea) / 2;

  // The same script is run twice and stopped at frames 40 and 50; the cut falls between them, so
  // the differences between the two floors are the cut's alone.
  HeadlessRun before("cutter-before"), after("cutter");
  ASSERT_EQ(before.Run("--level 6 --dev-cutter --frames 40 --script " + Scenario("dev_cutter.txt")), 0)
      << before.Read("stderr.txt");
  ASSERT_EQ(after.Run("--level 6 --dev-cutter --frames 50 --script " + Scenario("dev_cutter.txt")), 0)
      << after.Read("stderr.txt");
  auto s0 = State(before)["floor"];
  auto s1 = State(after)["floor"];
  EXPECT_NEAR(s0["area"].get<double>(), 42.0 * 42.0, 1e-2) << "no cut yet after the picks";
  // 25 fits a grid of five by five, with vertices 42 / 4 = 10.5 apart: the pick at (10.5, 10.5)
  // meets one, the other three do not.
  EXPECT_EQ(s0["vertices"], 25 + 3) << "one pick on a vertex, three new ones";
  EXPECT_NEAR(s0["area"].get<double>() - s1["area"].get<double>(), ringArea, 1e-2);
  EXPECT_EQ(s1["vertices"], 28) << "no vertex lay strictly inside the ring";
  // A ring of four corners with nothing inside is made of 4 - 2 = 2 triangles, and these are what
  // the cut removes.
  EXPECT_EQ(s1["triangles"].get<int>(), s0["triangles"].get<int>() - 2);
  EXPECT_EQ(State(after)["match"]["floorScale"][0].get<double>(), 4.2) << "the level's scale: the mend is needed";
}

TEST(Scenario, MiningWalkerClimbsThenFollowsTheNavigationPathToTheTradeZone) {
  HeadlessRun run("mining");
  std::ifstream in(std::string(POGOSAW_SCENARIOS) + "/mining.txt");
  std::stringstream script;
  script << in.rdbuf();
  // The added command may come after later frames, since parsing sorts by frame, but mining.txt
  // has to end with a line break or the command would run on into its last line.
  std::string s = run.WriteFile("mining.txt", script.str() + "184 state top.json\n");
  ASSERT_EQ(run.Run("--scene mining --frames 280 --script \"" + s + "\""), 0) << run.Read("stderr.txt");
  EXPECT_NE(run.Read("log.txt").find("polygons from 3200 ground triangles"), std::string::npos) << run.Read("log.txt");

  auto atTop = nlohmann::json::parse(run.Read("top.json"))["mining"];
  auto end = State(run)["mining"];
  // Wants exactly three gaps, each within 0.01 of 1.2, so a lost cart fails as surely as a
  // stretched train.
  auto gapsNear = [](const nlohmann::json& gaps) {
    if (gaps.size() != 3) return false;
    for (auto& g : gaps)
      if (std::abs(g.get<double>() - 1.2) > 0.01) return false;
    return true;
  };

  // Up the first ramp with the mover: the plateau is 2 units high.
  EXPECT_TRUE(atTop["walker"]["useCtrl"].get<bool>());
  EXPECT_NEAR(atTop["walker"]["position"][1].get<double>(), 2, 0.05);
  EXPECT_GT(atTop["walker"]["position"][2].get<double>(), 3);
  EXPECT_TRUE(gapsNear(atTop["cartGaps"])) << atTop["cartGaps"];

  // Then north-east with the agent, over the plateau into the trade zone at (4.5, 9.5).
  auto w = end["walker"];
  EXPECT_FALSE(w["useCtrl"].get<bool>());
  EXPECT_NEAR(w["position"][0].get<double>(), 4.5, 2);
  EXPECT_NEAR(w["position"][2].get<double>(), 9.5, 2);
  EXPECT_NEAR(w["position"][1].get<double>(), 2, 0.1);
  EXPECT_EQ(w["groundMat"], "Stone") << "the plateau's ground";
  EXPECT_TRUE(gapsNear(end["cartGaps"])) << end["cartGaps"];
  for (auto& cart : end["carts"]) {
    EXPECT_LT(cart[0].get<double>(), w["position"][0].get<double>()) << "trailing south-west";
    EXPECT_LT(cart[2].get<double>(), w["position"][2].get<double>());
  }

  ASSERT_EQ(end["zones"].size(), 2u);
  for (auto& z : end["zones"]) {
    if (z["name"] == "TradeZone") {
      EXPECT_TRUE(z["hasCollided"].get<bool>());
      EXPECT_GT(z["fired"].get<int>(), 0);
      EXPECT_EQ(z["lastVisitor"], "Walker");
    } else {
      EXPECT_EQ(z["fired"], 0) << "the dig zone was never entered";
    }
  }
}
