// Scenarios for the riders' kit through the headless runner: the stay cut, the pogo jump,
// webs and power-ups, and rivals playing on their own.
#include "hosts/headless_run.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <map>
#include <set>

namespace {
// POGOSAW_SCENARIOS is a string literal set by the build. The result is quoted for the shell, so a
// folder with spaces stays one argument.
std::string Scenario(const char* name) { return std::string("\"") + POGOSAW_SCENARIOS + "/" + name + "\""; }

// An absent file reads as empty text, which parse rejects with an exception, so the test fails
// here instead of comparing nothing.
nlohmann::json Json(const HeadlessRun& run, const std::string& file) { return nlohmann::json::parse(run.Read(file)); }

// The pointer leads into the given state and is valid only as long as that lives: keep the state
// in a variable, or use the result within the same expression. Null means that no character has
// the name.
const nlohmann::json* Character(const nlohmann::json& state, const std::string& name) {
  for (const auto& c : state["characters"])
    if (c["name"] == name) return &c;
  return nullptr;
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A script in the run's folder, quoted for the command line; its "state NAME" lines write
// there too, the folder the run works in.
std::string Script(const HeadlessRun& run, const std::string& lines) {
  return fmt::format("\"{}\"", run.WriteFile("script.txt", lines));
}
}  // namespace

TEST(KitScenario, APlayerStandingStillForNinetyOneFramesIsCutOutWithADiscAndFalls) {
  // Two runs one frame apart pin the start of the cut to the 91st frame, number 90, three seconds
  // in. The third goes on long enough for the cut to finish and the player to fall.
  HeadlessRun still90("still90"), still91("still91"), idle("idle");
  ASSERT_EQ(still90.Run("--level 1 --frames 90"), 0);
  ASSERT_EQ(still91.Run("--level 1 --frames 91"), 0);
  EXPECT_EQ(still90.Read("log.txt").find("Start Stay Cut....."), std::string::npos);
  EXPECT_NE(still91.Read("log.txt").find("Start Stay Cut....."), std::string::npos);
  EXPECT_EQ(Character(Json(still91, "state.json"), "Player")->at("stayCount"), 0) << "the counter restarts";

  ASSERT_EQ(idle.Run("--level 1 --frames 420"), 0) << idle.Read("stderr.txt");
  std::string log = idle.Read("log.txt");
  EXPECT_NE(log.find("***** stayCut=True"), std::string::npos) << log;
  auto s = Json(idle, "state.json");
  EXPECT_EQ(s["match"]["players"], 0) << "the disc dropped the player into the water";
  EXPECT_EQ(s["match"]["failPanel"], true);
  EXPECT_NE(idle.Read("data/analytics.jsonl").find("\"Fail_Level_1\""), std::string::npos);
  // The disc of radius 2 (20 corners: 12.36 square units) left the 30 x 30 plate.
  EXPECT_LE(s["floor"]["area"].get<double>(), 900 - 12.36 + 0.1);
}

TEST(KitScenario, ADoubleTapJumpsThePlayerToThePointAndSpendsAPogoJump) {
  HeadlessRun run("tapjump");
  ASSERT_EQ(run.Run("--level 1 --frames 90 --script " + Scenario("tap_jump.txt")), 0) << run.Read("stderr.txt");
  auto s = Json(run, "state.json");
  const auto* p = Character(s, "Player");
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR((*p)["position"][0].get<double>(), 4, 1e-3);
  EXPECT_NEAR((*p)["position"][2].get<double>(), 3, 1e-3);
  // A player starts with two pogo jumps, so one is left.
  EXPECT_EQ((*p)["pogoCount"], 1);
  EXPECT_EQ(s["match"]["pogoText"], "x 1");
  EXPECT_EQ((*p)["enableMove"], true) << "landed";
  bool smoke = false;
  // One matching clip among the sounds is enough.
  for (const auto& snd : s["sounds"]) smoke |= snd["clip"] == "Smoke";
  EXPECT_TRUE(smoke);
}

// Frames last a thirtieth of a second. The press from 110 to 116 lasts 6 frames, 0.2 s, and is no
// tap, so the quick one after it stands alone. The press from 180 to 185 lasts 5 frames, about
// 0.167 s, and pairs with the next into a jump.
TEST(KitScenario, ThreeQuickTapsMakeOneJumpAndAPressOfAFifthOfASecondNeverCounts) {
  HeadlessRun run("quicktaps");
  // The pixel above the middle of the screen looks at the floor about 5.6 units ahead.
  std::string script = Script(run,
                              "1 place Player 0 0\n1 place NPC_0 -12 -12\n1 place NPC_1 12 -12\n"
                              "40 press 270 700\n41 release 270 700\n42 press 270 700\n43 release 270 700\n"
                              "44 press 270 700\n45 release 270 700\n"
                              "100 state three.json\n"
                              "110 press 270 700\n116 release 270 700\n117 press 270 700\n118 release 270 700\n"
                              "170 state slow.json\n"
                              "180 press 270 700\n185 release 270 700\n186 press 270 700\n187 release 270 700\n");
  ASSERT_EQ(run.Run("--level 1 --frames 240 --script " + script), 0) << run.Read("stderr.txt");
  // The states are kept in variables because the character pointers below lead into them.
  const auto three = Json(run, "three.json"), slow = Json(run, "slow.json"), end = Json(run, "state.json");
  const auto* a = Character(three, "Player");
  const auto* b = Character(slow, "Player");
  const auto* c = Character(end, "Player");
  ASSERT_TRUE(a && b && c);
  // The first two taps use up one of the two jumps; the third must not pair with the second to use
  // the other.
  EXPECT_EQ((*a)["pogoCount"], 1) << "three taps, one jump";
  EXPECT_GT((*a)["position"][2].get<double>(), 4) << "it jumped forward";
  EXPECT_EQ((*b)["pogoCount"], 1) << "a 0.2 s press is no tap";
  // Standing still, the player gets a stay-cut disc under it; settling on the piece moves it
  // by far less than a jump would.
  EXPECT_NEAR((*b)["position"][0].get<double>(), (*a)["position"][0].get<double>(), 1e-4);
  EXPECT_NEAR((*b)["position"][2].get<double>(), (*a)["position"][2].get<double>(), 1e-4);
  EXPECT_EQ((*c)["pogoCount"], 0) << "a press of 5 frames is";
  EXPECT_EQ(end["match"]["pogoText"], "x 0");
}

TEST(KitScenario, AWebThrownWithTFreezesItsTargetForFreezeTimeAndASecondOneRestartsTheCountdown) {
  // With NPC_1 gone, NPC_0 is the only rider left to hit. Each setup line ends with a line break,
  // so the state commands can be appended directly.
  const std::string setup = "1 remove NPC_1\n1 place NPC_0 -10 -10\n1 place Player 10 10\n30 key t\n";
  HeadlessRun one("oneweb"), two("twowebs");
  // Thrown in frame 30, the web flies for 15 frames and holds its victim for 90.
  ASSERT_EQ(one.Run("--level 1 --frames 140 --script " +
                    Script(one, setup + "44 state f44.json\n45 state f45.json\n75 state f75.json\n"
                                        "105 state f105.json\n134 state f134.json\n135 state f135.json\n")),
            0)
      << one.Read("stderr.txt");
  auto frozen = [&](const HeadlessRun& r, const char* f) { return !Character(Json(r, f), "NPC_0")->at("enableMove"); };
  // Gives the text only when exactly one countdown is shown, so a second one left beside the first
  // would also read as "none" and fail the comparison.
  auto countdown = [&](const HeadlessRun& r, const char* f) {
    auto s = Json(r, f);
    return s["countdowns"].size() == 1 ? s["countdowns"][0]["text"].get<std::string>() : std::string("none");
  };
  EXPECT_FALSE(frozen(one, "f44.json"));
  EXPECT_TRUE(frozen(one, "f45.json"));
  // The number drops every 30 frames: 3 from frame 45, 2 from 75, 1 from 105, and gone at 135.
  EXPECT_EQ(countdown(one, "f45.json"), "3");
  EXPECT_EQ(countdown(one, "f75.json"), "2");
  EXPECT_EQ(countdown(one, "f105.json"), "1");
  EXPECT_TRUE(frozen(one, "f134.json"));
  EXPECT_FALSE(frozen(one, "f135.json"));
  EXPECT_EQ(countdown(one, "f135.json"), "none");
  EXPECT_EQ(Json(one, "f135.json")["webs"].size(), 0u);
  // Each rider starts with two webs, and this throw spent one.
  EXPECT_EQ(Json(one, "f45.json")["match"]["webText"], "x 1");

  // The second web lands in frame 105, with one second of the first freeze left.
  ASSERT_EQ(two.Run("--level 1 --frames 200 --script " +
                    Script(two, setup + "90 key t\n105 state f105.json\n150 state f150.json\n"
                                        "194 state f194.json\n195 state f195.json\n")),
            0)
      << two.Read("stderr.txt");
  EXPECT_EQ(countdown(two, "f105.json"), "3") << "restarted, not added up";
  EXPECT_EQ(Json(two, "f105.json")["webs"].size(), 1u) << "only the new web is on the victim";
  EXPECT_TRUE(frozen(two, "f150.json")) << "past the end of the first freeze";
  // Restarted in frame 105, the countdown has run for 45 frames, or 1.5 s, so it has dropped once.
  EXPECT_EQ(countdown(two, "f150.json"), "2");
  EXPECT_TRUE(frozen(two, "f194.json"));
  // 105 + 90 = 195. Had the remaining 30 frames been added to the new 90, the rival would be held
  // until 225.
  EXPECT_FALSE(frozen(two, "f195.json"));
  EXPECT_EQ(Json(two, "state.json")["match"]["webText"], "x 0");
}

TEST(KitScenario, PropsAppearOnlyOnWholeFloorAndGiveWhatTheySay) {
  // Seeds differ in which prop comes first; collect until every kind was seen and tried.
  std::set<std::string> tried;
  // Stops as soon as all four kinds have been tried; the limit of 40 seeds keeps a kind that never
  // appears from looping forever.
  for (int seed = 1; seed <= 40 && tried.size() < 4; ++seed) {
    HeadlessRun look("props");
    // Five seconds are 150 frames, so a run of 152 ends just after the first prop check.
    ASSERT_EQ(look.Run("--level 1 --seed " + std::to_string(seed) + " --frames 152"), 0) << look.Read("stderr.txt");
    auto s = Json(look, "state.json");
    ASSERT_GE(s["props"].size(), 1u) << "the first check, after five seconds, finds a spot on the whole plate";
    const auto& prop = s["props"][0];
    double x = prop["position"][0].get<double>(), z = prop["position"][2].get<double>();
    // A disc of radius 2.5 around it lies on the level-1 plate (15 from the middle to an edge).
    EXPECT_LE(std::abs(x), 12.5);
    EXPECT_LE(std::abs(z), 12.5);
    EXPECT_EQ(prop["position"][1], 1.5);
    std::string type = prop["type"];
    // Another prop of a known kind has had its position checked above, but needs no second run.
    if (tried.count(type)) continue;
    tried.insert(type);

    // The same run, with the player put on the prop the frame after.
    HeadlessRun take("takeprop");
    // Relies on equal seeds giving equal runs: the prop must appear at the same place for the
    // player to land on it. The run then has about 30 frames left for the pickup to take effect.
    std::string script = Script(take, "153 place Player " + std::to_string(x) + " " + std::to_string(z) + "\n");
    ASSERT_EQ(take.Run("--level 1 --seed " + std::to_string(seed) + " --frames 185 --script " + script), 0);
    auto t = Json(take, "state.json");
    const auto* p = Character(t, "Player");
    ASSERT_NE(p, nullptr);
    SCOPED_TRACE(type);
    bool gone = true;
    // Looks for the old position instead of an empty list, as another prop may be present by then.
    for (const auto& q : t["props"]) gone &= q["position"] != prop["position"];
    EXPECT_TRUE(gone) << "collected";
    // Each prop must change its own value and leave the others at their starting values, so all of
    // them are checked whatever the kind.
    EXPECT_NEAR((*p)["moveSpeed"].get<double>(), type == "speed" ? 1.1 : 1.0, 1e-6);
    EXPECT_EQ((*p)["pogoCount"], type == "pogo" ? 3 : 2);
    EXPECT_EQ(t["match"]["pogoText"], type == "pogo" ? "x 3" : "x 2");
    EXPECT_EQ((*p)["webCount"], type == "web" ? 3 : 2);
    EXPECT_EQ(t["match"]["webText"], type == "web" ? "x 3" : "x 2");
    // The camera sits 15 up and 10.5 back; its forward axis is pitched 55 degrees down.
    double camZ = t["cameraLocal"][2].get<double>();
    // The view prop moves the camera one unit back along its forward axis: -10.5 - cos 55° is
    // about -11.07.
    EXPECT_NEAR(camZ, type == "view" ? -10.5 - std::cos(55 * 3.14159265358979 / 180) : -10.5, 1e-3);
  }
  EXPECT_EQ(tried.size(), 4u) << "every kind of prop was seen and tried";
}

TEST(KitScenario, RivalsPlayingALevelThreeMatchAloneForFiveMinutesThrowWebsAndFreezeEachOther) {
  int runsWithWebs = 0, thrown = 0, frozen = 0;
  for (int seed = 1; seed <= 5; ++seed) {
    HeadlessRun run("rivals");
    // Without the player the match is lost after a second and time stops; space lets it run on.
    std::string script = Script(run, "1 remove Player\n45 key space\n");
    // 9045 frames are the 45 before the space key plus 9000, which is five minutes at 30 frames a
    // second.
    ASSERT_EQ(run.Run(fmt::format("--level 3 --seed {} --frames 9045 --script {}", seed, script)), 0)
        << run.Read("stderr.txt");
    // Still at full speed in the last frame; a match that had stayed stopped would make the web
    // counts meaningless.
    EXPECT_EQ(Json(run, "state.json")["timeScale"], 1.0);
    std::string log = run.Read("log.txt");
    int t = Occurrences(log, " throws a web at "), f = Occurrences(log, " frozen for 3 s");
    SCOPED_TRACE(seed);
    EXPECT_LE(f, t) << "every freeze comes from a web";
    EXPECT_EQ(log.find("at Player#"), std::string::npos) << "the rivals throw only at each other";
    // Adds 1 only when this seed had both a throw and a freeze.
    runsWithWebs += t > 0 && f > 0;
    thrown += t;
    frozen += f;
  }
  // Whether webs hit depends on the seed, so three good runs out of five are enough. The totals
  // recorded below go into the test report and decide nothing.
  EXPECT_GE(runsWithWebs, 3);
  RecordProperty("websThrown", thrown);
  RecordProperty("ridersFrozen", frozen);
}
