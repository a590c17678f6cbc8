/*
 * Pins down, in engine frames at 30 to the second, when a line let go loses its points and its
 * object, and checks the text of the debug dumps. The decay tests let 150 frames (5 s) pass after
 * Detached, then watch the count fall; the registry must follow each shed head. The dump tests
 * compare what a MemorySink caught.
 */
#include "lines/debug_dumps.hpp"
#include "lines/lines_fixture.hpp"
#include "platform/scene/line_renderer.hpp"
#include "platform/time/clock.hpp"

namespace {
class CutLineTest : public LinesTest {
 protected:
  // A line let go of now: a drawn one keeps its points in its renderer, a logical one itself.
  CutLine& Detached(std::vector<Vec3> pts, bool visual) {
    if (!visual) {
      CutLine& c = MakeLine(std::move(pts));
      c.spawnTime = Time::timeAsDouble();
      return c;
    }
    GameObject& go = scene.CreateObject("LineVisual");
    go.AddComponent<LineRenderer>().SetPositions(std::move(pts));
    CutLine& c = go.AddComponent<CutLine>();
    c.visual = true;
    c.spawnTime = Time::timeAsDouble();
    return c;
  }
  // Frames until the line's object is removed, or -1.
  int FramesUntilGone(CutLine& c, int limit, std::vector<int>* removals = nullptr) {
    // c dangles once its object is removed, so the Ref is tested before c is read again. The
    // removal that ends the object is therefore not listed in removals.
    Ref<GameObject> go(c.gameObject());
    int lastCount = c.positionCount();
    for (int f = 1; f <= limit; ++f) {
      engine.Frame();
      if (!go) return f;
      if (removals && c.positionCount() != lastCount) removals->push_back(f);
      lastCount = c.positionCount();
    }
    return -1;
  }
};
}  // namespace

TEST_F(CutLineTest, DetachedLineWaitsItsDecayTimeExactly) {
  engine.Frame();
  CutLine& c = Detached({P(0, 0), P(1, 0)}, true);
  LineRenderer* l = c.GetComponent<LineRenderer>();
  for (int i = 0; i < 150; ++i) engine.Frame();  // now exactly 5 s later
  // Frame 150 lands exactly on the 5 s and must not shed yet; the first point goes one frame
  // later.
  EXPECT_EQ(l->positionCount(), 2);
  engine.Frame();
  EXPECT_EQ(l->positionCount(), 1) << "a drawn line sheds the points it draws";
  EXPECT_EQ(c.positionCount(), 1);
}

TEST_F(CutLineTest, LogicalLineShrinksEveryStepPlusOneFrames) {
  engine.Frame();
  CutLine& c = Detached({P(0, 0), P(1, 0), P(2, 0)}, false);
  for (int i = 0; i < 150; ++i) engine.Frame();
  std::vector<int> removals;
  // The three points go at frames 1, 12 and 23, 11 frames apart. The last takes the object with
  // it, so only 1 and 12 are listed.
  EXPECT_EQ(FramesUntilGone(c, 40, &removals), 23);
  EXPECT_EQ(removals, (std::vector<int>{1, 12}));
}

TEST_F(CutLineTest, VisualLineLosesAPointAFrame) {
  engine.Frame();
  std::vector<Vec3> pts;
  for (int i = 0; i < 200; ++i) pts.push_back(P(static_cast<float>(i) * 0.1f, 0));
  CutLine& c = Detached(pts, true);
  for (int i = 0; i < 150; ++i) engine.Frame();
  // 200 points last 200 frames; at the logical line's 11-frame step they would last 1 + 199 * 11 =
  // 2190.
  EXPECT_EQ(FramesUntilGone(c, 300), 200);
}

TEST_F(CutLineTest, AttachedLinesNeverDecayAndDecayKeepsTheRegistryRight) {
  CutLine& attached = MakeLine({P(0, 0), P(1, 0)});
  CutLine& c = Detached({P(0, 0), P(1, 0), P(2, 0)}, false);
  reg().Add(P(0, 0), {{&attached, 0}, {&c, 0}});
  reg().Add(P(2, 0), {{&c, 2}});
  // Long enough for one removal but too short for the next, 11 frames later: c's pair at 0 goes
  // and its pair at 2 becomes 1.
  for (int i = 0; i < 160; ++i) engine.Frame();
  EXPECT_EQ(attached.points.positionCount(), 2);
  ASSERT_TRUE(reg().ContainsKey(P(0, 0)));
  EXPECT_EQ(reg().Find(P(0, 0))->size(), 1u) << "the detached line shed its head";
  EXPECT_EQ(IndicesOf(P(2, 0), c), std::vector<int>{1});
}

TEST_F(LinesTest, DebugDumpOfAnEmptyRegistryIsTheHeaderAndALineBreak) {
  auto sink = std::make_shared<MemorySink>();
  Debug::AddSink(sink);
  Utils::DebugIntersections(reg(), "Global intersections: ");
  CutLine& l = MakeLine({P(1, 2), P(3, 4)});
  reg().Add(P(1, 2), {{&l, 0}});
  Utils::DebugIntersections(reg(), "Global intersections: ");
  Utils::DebugList(std::vector<Vec3>{P(1, 2), P(3, 4)}, "Filter loop points: ");
  Debug::RemoveSink(sink);
  ASSERT_EQ(sink->lines.size(), 3u);
  EXPECT_EQ(sink->lines[0], "Global intersections: \n");
  EXPECT_EQ(sink->lines[1], "Global intersections: \n  (1.00, 0.05, 2.00): \n    " + LogText(l) + ", 0\n");
  EXPECT_EQ(sink->lines[2], "Filter loop points: (1.00, 0.05, 2.00), (3.00, 0.05, 4.00), ");
}

TEST_F(LinesTest, DebugDumpsOfNextsListsOfListsAndMaps) {
  CutLine& l = MakeLine({P(0, 0), P(1, 0)});
  auto sink = std::make_shared<MemorySink>();
  Debug::AddSink(sink);
  Utils::DebugNexts({{&l, 1}, {&l, 0}}, "Nexts: ");
  Utils::DebugList2(std::vector<std::vector<int>>{{1, 2}, {}}, "Lists: ");
  std::vector<std::pair<int, float>> map{{3, 0.5f}, {4, 2.0f}};
  Utils::DebugDictionary(map, "Map: ");
  Debug::RemoveSink(sink);
  // DebugNexts writes one message with line breaks; DebugList2 writes the header and then one
  // message for each inner list, the empty one included.
  std::vector<std::string> expected{"Nexts: \n  " + LogText(l) + ", 1\n  " + LogText(l) + ", 0\n", "Lists: ",
                                    "List: 1, 2, ", "List: ", "Map: 3: 0.5, 4: 2, "};
  EXPECT_EQ(sink->lines, expected);
}
