// The soak's per-frame checks pass a sound match and catch each kind of breach.
#include "arena_fixture.hpp"
#include "lines/cut_line.hpp"
#include "soak/soak_checks.hpp"

#include <functional>
#include <stdexcept>

namespace {
// A level-1 match a second in, with its checker.
struct Match {
  Match() {
    engine.store().SetInt("Level", 1);
    engine.scene().Build(Content::BuildArena);
    for (int f = 0; f < 30; ++f) engine.Frame();
  }
  Manager& manager() { return *engine.scene().FindObjectOfType<Manager>(); }
  ControlMove& player() { return *manager().player; }
  // Takes the first line that isn't visual and holds at least one point, since a case below reads
  // its point 0. Finding none throws, which fails the test, as there is no line to refer to.
  CutLine& SomeLine() {
    for (CutLine* l : engine.scene().FindObjectsOfType<CutLine>())
      if (!l->visual && l->points.positionCount() > 0) return *l;
    throw std::runtime_error("no line with points");
  }
  Engine engine;
  soak::Checker checker;
};
}  // namespace

TEST(SoakChecks, ASoundMatchPassesFrameAfterFrame) {
  Match m;
  for (int f = 0; f < 60; ++f) {
    m.engine.Frame();
    ASSERT_EQ(m.checker.Check(m.engine), std::nullopt) << "frame " << f;
  }
}

TEST(SoakChecks, EachBreachIsNamed) {
  using SoakChecks = Match;
  struct Case {
    const char* name;
    std::function<void(SoakChecks&)> spoil;
    const char* says;
  } cases[] = {
      {"a pair naming another point",
       [](SoakChecks& t) {
         // The key lies one unit along x from point 0, so the pair names a point that isn't where
         // the set says.
         CutLine& l = t.SomeLine();
         t.manager().intersections->Add(l.points.GetPosition(0) + Vec3(1, 0, 0), PairSet{{&l, 0}});
       },
       "names point 0"},
      {"an empty set", [](SoakChecks& t) { t.manager().intersections->Add(Vec3(0.5f, 0.05f, 0.5f), PairSet{}); },
       "has no pairs"},
      {"a pair past the line's end",
       [](SoakChecks& t) {
         CutLine& l = t.SomeLine();
         // Valid indices run from 0 to positionCount() - 1, so this is the first one past the end.
         t.manager().intersections->Add(Vec3(7, 0.05f, 7), PairSet{{&l, l.points.positionCount()}});
       },
       "names index"},
      {"a position that is not a number",
       [](SoakChecks& t) { t.player().transform().SetPosition(Vec3(std::nanf(""), 0, 0)); }, "not a number"},
      {"floor gone without a piece",
       [](SoakChecks& t) {
         auto* f = t.manager().plane->GetComponent<MeshFilter>();
         // Works on a copy, since the mesh is held by shared pointer and an edit in place would
         // reach its other holders. Dropping 30 indices takes away the last 10 triangles.
         auto m = std::make_shared<Mesh>(*f->mesh);
         std::vector<int> tris = m->triangles();
         tris.resize(tris.size() - 30);
         m->SetTriangles(tris);
         f->mesh = m;
       },
       "is not the starting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new match for each case keeps one case's damage out of the next. The check before the
    // spoiling shows that the breach found afterwards comes from it.
    SoakChecks fresh;
    ASSERT_EQ(fresh.checker.Check(fresh.engine), std::nullopt);
    c.spoil(fresh);
    auto breach = fresh.checker.Check(fresh.engine);
    // Stops here if there is no breach, as the next line reads its text.
    ASSERT_TRUE(breach);
    EXPECT_NE(breach->find(c.says), std::string::npos) << *breach;
  }
}
