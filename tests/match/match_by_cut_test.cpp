// A whole level decided by a cut: the player rides a lap around the last rival, the loop
// is cut, the piece flashes, shakes and shatters, the rival drops into the water and the
// level is won.
#include "arena_fixture.hpp"
#include "platform/audio/audio_mixer.hpp"
#include "platform/shatter/shatter.hpp"

#include <algorithm>
#include <tuple>

namespace {
constexpr int kFps = 30;

class MatchByCutTest : public ArenaTest {
 protected:
  void Axes(float v, float h) {
    engine.input().SetAxisOverride("Vertical", v);
    engine.input().SetAxisOverride("Horizontal", h);
  }
  int Played(const char* clip) {
    const auto& p = engine.mixer().played();
    return static_cast<int>(std::count_if(p.begin(), p.end(), [&](const PlayedSound& s) { return s.clip == clip; }));
  }
};
}  // namespace

TEST_F(MatchByCutTest, LapAroundTheLastRivalCutsItOutAndWinsTheLevel) {
  Run(1);
  std::vector<ControlMove*> rs = rivals();
  ASSERT_EQ(rs.size(), 2u);
  engine.scene().Destroy(rs[1]->gameObject());
  ControlMove& rival = *rs[0];
  rival.enableMove = false;  // held still inside the lap
  rival.transform().SetPosition({3.5f, 0.5f, 0.5f});
  player().transform().SetPosition({0, 0.5f, -3});
  Run(2);

  // Legs of a second each at 7 units a second, a lap of about 7 x 7 around the rival; the
  // last leg runs on over the first so that the trail crosses itself.
  for (auto [v, h, frames] : {std::tuple{1.0f, 0.0f, kFps}, {0.0f, 1.0f, kFps}, {-1.0f, 0.0f, kFps},
                              {0.0f, -1.0f, kFps + 15}}) {
    Axes(v, h);
    Run(frames);
  }
  Axes(0, 0);
  Run(2);
  ASSERT_EQ(player().cutsRequested, 1);
  Shatter* piece = engine.scene().FindObjectOfType<Shatter>();
  ASSERT_NE(piece, nullptr) << "the loop was cut";
  Ref<GameObject> rivalGo = &rival.gameObject();
  int drops = Played("Drop");

  Run(6 * kFps);
  EXPECT_FALSE(piece->broken()) << "still flashing and shaking";
  EXPECT_TRUE(rivalGo) << "still standing on it";
  Run(2 * kFps);
  EXPECT_TRUE(piece->broken());

  float lastY = 0;
  for (int f = 0; f < 3 * kFps && rivalGo; ++f) {
    lastY = rivalGo->transform().position().y;
    Run(1);
  }
  EXPECT_FALSE(rivalGo) << "fell and was removed";
  EXPECT_GT(lastY, -5) << "by the water (at -2.5), not by falling out of the world";
  EXPECT_GT(Played("Drop"), drops) << "with the splash's sound (the splinters make theirs too)";

  Run(2 * kFps);
  EXPECT_TRUE(manager().finished);
  EXPECT_TRUE(manager().panelWin->activeSelf());
  EXPECT_EQ(engine.store().GetInt("Level", 0), 2);
  EXPECT_EQ(engine.analytics().events().back().level, "Win_Level_1");
}
