// The character's line operations reach the lines code with the match's registry.
#include "characters/control_move.hpp"
#include "characters/match_services.hpp"
#include "feedback/audio_holder.hpp"
#include "lines/cut_line.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine/engine.hpp"

#include <gtest/gtest.h>

namespace {
// Points share one height, so crossings are decided in x and z alone.
Vec3 P(float x, float z) { return {x, 0.05f, z}; }

class LineOperationsTest : public ::testing::Test {
 protected:
  LineOperationsTest() {
    // The manager has to exist before the rider, which looks for its MatchServices when it is
    // created.
    mg = &scene.CreateObject("Manager").AddComponent<MatchServices>();
    cm = &scene.CreateObject("Player").AddComponent<ControlMove>();
    cm->enabled = false;  // the tests call its operations themselves
  }
  CutLine& MakeLine(std::vector<Vec3> points) {
    auto& line = scene.CreateObject("Line").AddComponent<CutLine>();
    line.points.SetPositions(std::move(points));
    return line;
  }

  Engine engine;
  // Refers into the engine, so it must be declared after it: members are initialised in the order
  // of declaration.
  Scene& scene = engine.scene();
  MatchServices* mg;
  ControlMove* cm;
};
}  // namespace

TEST_F(LineOperationsTest, CrossingsAndLoopsGoThroughTheMatchsRegistry) {
  ASSERT_EQ(cm->mg.get(), mg) << "found at creation";
  CutLine& b = MakeLine({P(0, -1), P(0, 1), P(0, 3), P(0, 5)});
  CutLine& a = MakeLine({P(-1, 0), P(1, 0)});
  // The two points are the segment of a to test and the 0 its index in that line. It crosses b at
  // the origin.
  ASSERT_EQ(cm->CheckIntersect(b, a, P(-1, 0), P(1, 0), 0).size(), 1u);
  EXPECT_EQ(mg->intersections->size(), 1u);
  for (Vec3 p : {P(2, 2), P(1, 4), P(-1, 4)}) a.points.Append(p);
  // Read after the appends. The last segment runs from (1, 4) to (-1, 4) and starts at n - 2; it
  // crosses b at (0, 4).
  int n = a.points.positionCount();
  auto x2 = cm->CheckIntersect(b, a, a.points.GetPosition(n - 2), a.points.GetPosition(n - 1), n - 2);
  ASSERT_EQ(x2.size(), 1u);
  EXPECT_EQ(mg->intersections->size(), 2u);
  // The crossing is inserted into the line as a point of its own, so its index is looked up and
  // not worked out from n.
  int at = -1;
  for (int i = 0; i < a.points.positionCount(); ++i)
    if (a.points.GetPosition(i) == x2[0]) at = i;
  std::vector<Loop> loops = cm->TraceLoop(a, at, x2[0]);
  ASSERT_EQ(loops.size(), 1u);
  // Five points on a, (0, 0), (1, 0), (2, 2), (1, 4) and (0, 4), then (0, 3) and (0, 1) back along
  // b.
  EXPECT_EQ(loops[0].size(), 7u);

  // A head removal and its shift keep the registry naming the right points.
  a.points.RemoveFirst();
  // The registry stores point indices, and removing the head moves each later point down by one.
  // Without this step its entries would name the wrong neighbours.
  cm->ReduceIntersections(a);
  mg->intersections->ForEach([&](const Vec3& key, const PairSet& set) {
    // The invariant: the point an entry's index leads to is exactly the crossing it is filed
    // under.
    for (const RegistryPair& p : set) EXPECT_EQ(p.line->points.GetPosition(p.index), key);
  });
}

// A rider wired into a scene without the match: a checking build stops at the first use; a
// release build registers and traces nothing.
TEST_F(LineOperationsTest, WithoutAMatchTheCheckStopsOrNothingIsRegistered) {
  cm->mg = nullptr;
  CutLine& la = MakeLine({P(-1, 0), P(1, 0)});
  CutLine& lb = MakeLine({P(0, -1), P(0, 1)});
#ifdef NDEBUG
  EXPECT_TRUE(cm->CheckIntersect(la, lb, P(0, -1), P(0, 1), 0).empty());
  // Still two points, so no crossing was inserted either.
  EXPECT_EQ(la.points.positionCount(), 2);
  EXPECT_TRUE(cm->TraceLoop(la, 0, P(-1, 0)).empty());
#else
  // The call runs in a child process, so its end leaves this test alive for the next check.
  EXPECT_DEATH(cm->CheckIntersect(la, lb, P(0, -1), P(0, 1), 0), "without the match's MatchServices");
  EXPECT_DEATH(cm->TraceLoop(la, 0, P(-1, 0)), "without the match's MatchServices");
#endif
}

// Works from a template with an unusual step and delay, so that values copied to the new lines can
// be told from defaults. The second split must leave the first line intact but detached, as it
// goes on to decay by itself.
TEST_F(LineOperationsTest, SplitLineDetachesTheOldPairAndStartsAnEmptyOne) {
  GameObject& tmpl = scene.CreateTemplate("CutLine");
  tmpl.AddComponent<LineRenderer>().sharedMaterial = Material::Make("line", {0, 0, 0, 1});
  tmpl.AddComponent<CutLine>().decayTime = 4;
  mg->blackMat = Material::Make("black", {0, 0, 0, 1});
  cm->linePrefab = &tmpl;
  cm->step = 7;
  cm->SplitLine();
  Ref<CutLine> first = cm->line;
  ASSERT_TRUE(first && cm->lineVisual && cm->clv);
  EXPECT_EQ(first->gameObject().name, "Line");
  EXPECT_EQ(cm->lineVisual->gameObject().name, "LineVisual");
  EXPECT_EQ(first->GetComponent<LineRenderer>(), nullptr) << "the logical line is never drawn";
  EXPECT_EQ(cm->clv->GetComponent<LineRenderer>(), cm->lineVisual.get());
  EXPECT_FALSE(first->visual);
  EXPECT_TRUE(cm->clv->visual);
  EXPECT_TRUE(first->attached());
  for (CutLine* c : {first.get(), cm->clv.get()}) {
    EXPECT_EQ(c->step, 7) << "the line keeps its maker's pace";
    EXPECT_EQ(c->decayTime, 4) << "and the template's delay";
  }
  engine.Frame();
  EXPECT_EQ(cm->lineVisual->sharedMaterial, mg->blackMat);
  first->points.Append(P(1, 1));
  cm->SplitLine();
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->attached());
  // The old points stay for the decay to use up; only the new line starts from nothing.
  EXPECT_EQ(first->points.positionCount(), 1) << "detached lines keep their points";
  EXPECT_EQ(cm->line->points.positionCount(), 0);
}

TEST_F(LineOperationsTest, TheSawSoundIsLookedForOnceAndAgainOnlyWhenItHasGone) {
  // This first call searches and finds nothing, and that outcome is remembered, so the later
  // source goes unseen until a search is asked for.
  ASSERT_EQ(mg->SawAudio(), nullptr) << "no sound source yet";
  // A source that turns up later is not searched for every frame...
  GameObject& first = scene.CreateObject("SawAudio");
  first.AddComponent<AudioSource>();
  EXPECT_EQ(mg->SawAudio(), nullptr);
  // ...but looking again finds it, and a found one that goes is replaced.
  mg->FindSawAudio();
  EXPECT_EQ(mg->SawAudio(), first.GetComponent<AudioSource>());
  // Made before the second source, so a search that took the first source it met would wrongly
  // return this one.
  GameObject& holder = scene.CreateObject("AudioHolder");
  holder.AddComponent<AudioSource>();
  holder.AddComponent<AudioHolder>();
  GameObject& second = scene.CreateObject("SawAudio2");
  second.AddComponent<AudioSource>();
  // Destroyed at once, so the very next call meets a remembered source that is gone and has to
  // search again.
  scene.DestroyImmediate(first);
  EXPECT_EQ(mg->SawAudio(), second.GetComponent<AudioSource>()) << "the holder's own source is never the saw";
}
