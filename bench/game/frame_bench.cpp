// One whole simulated frame of level 15: the player and seven rivals riding over the floor,
// sawing lines, sampling points and testing crossings; physics, tweens and routines included.
#include "characters/control_move.hpp"
#include "content/arena.hpp"
#include "match/manager.hpp"
#include "match/shuffle.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {
// Rivals have no will of their own yet in this build: steer them on circles so they saw.
class Circler : public Component {
 public:
  float phase = 0;
  void Update() override {
    auto* cm = GetComponent<ControlMove>();
    if (!cm || !cm->useNPC || !cm->enableMove) return;
    phase += 0.05f;
    cm->CombinedMove(std::cos(phase), std::sin(phase));
  }
};

void BM_FrameLevel15(benchmark::State& state) {
  auto quiet = std::make_shared<MemorySink>();  // keep the log out of the timing
  Debug::AddSink(quiet);
  Engine engine;
  engine.store().SetInt("Level", 15);
  Random::SeedShuffle(1);
  engine.scene().Build(Content::BuildArena);
  engine.Frame();
  // The player circles the middle of the plate; rivals circle where they stand.
  for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>())
    if (!c->useNPC) c->transform().SetPosition({0, 0.26f, -7});
  for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>())
    if (c->useNPC) c->gameObject().AddComponent<Circler>().phase = c->transform().position().x;
  int frame = 0;
  for (auto _ : state) {
    float a = static_cast<float>(frame++) * 0.03f;
    engine.input().SetAxisOverride("Vertical", std::cos(a));
    engine.input().SetAxisOverride("Horizontal", std::sin(a));
    engine.Frame();
    quiet->lines.clear();
  }
  int characters = static_cast<int>(engine.scene().FindObjectsOfType<ControlMove>().size());
  state.counters["characters"] = characters;
  state.counters["objects"] = static_cast<double>(engine.scene().objects().size());
  Debug::RemoveSink(quiet);
}
BENCHMARK(BM_FrameLevel15)->Unit(benchmark::kMicrosecond)->Iterations(3000);
}  // namespace
