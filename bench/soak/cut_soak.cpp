// Idle soak of the cut pipeline: whole levels with no input, counting what a player would
// see go wrong. For each cut that lands it checks the floor under the new piece; at the end
// it counts pieces that never broke and the rejected loops by kind.
//
//   soak_cuts [frames] [level...]     defaults: 6000 frames, levels 1 5 15, seeds 1-5
#include "content/arena.hpp"
#include "characters/control_move.hpp"
#include "match/manager.hpp"
#include "names/layer_names.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/debug.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/shatter/shatter.hpp"
#include "platform/time/clock.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {
// Plays arena matches headlessly, one fresh engine per level and seed, and prints a row of tallies
// for each plus a total. main reads the arguments and calls Run for each pair; Run steps the
// engine frame by frame, probes each newly seen Shatter with rays at the points Inside gives, then
// reads the final scene and the captured log. Counts carries the results of one run back to main,
// where Add folds them into the total.
struct Counts {
  int accepted = 0, floorUnder = 0, unbroken = 0, meshBug = 0, noFloor = 0, playerWon = 0, playerLost = 0;
  void Add(const Counts& o) {
    accepted += o.accepted, floorUnder += o.floorUnder, unbroken += o.unbroken, meshBug += o.meshBug;
    noFloor += o.noFloor, playerWon += o.playerWon, playerLost += o.playerLost;
  }
};

// Centroids of a piece's triangles with some area: where floor must be gone.
std::vector<Vec3> Inside(const Mesh& m) {
  std::vector<Vec3> out;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
    // The cross product's length is twice the triangle's area, so 0.02 drops triangles of area
    // 0.01 or less; legs of 0.1 and 0.2 give exactly that.
    if (glm::length(glm::cross(b - a, c - a)) > 0.02f) out.push_back((a + b + c) / 3.0f);
  }
  return out;
}

Counts Run(int level, int seed, int frames) {
  auto log = std::make_shared<MemorySink>();
  Debug::AddSink(log);
  Counts n;
  {
    // The engine lives only in this block, so it is destroyed while the sink is still attached and
    // its last messages are captured too.
    EngineConfig config;
    config.seed = static_cast<std::uint64_t>(seed);
    Engine engine(config);
    engine.store().SetInt("Level", level);
    engine.scene().Build(Content::BuildArena);
    std::map<ObjectId, double> born;  // piece -> game time it appeared
    for (int f = 0; f < frames; ++f) {
      engine.Frame();
      for (Shatter* s : engine.scene().FindObjectsOfType<Shatter>()) {
        ObjectId id = s->gameObject().instanceId();
        // A piece stays in the scene for many frames; the id check makes it count and be probed
        // only in the frame it is first seen.
        if (born.count(id)) continue;
        born[id] = Time::timeAsDouble();
        ++n.accepted;
        auto* filter = s->GetComponent<MeshFilter>();
        if (!filter || !filter->mesh) continue;
        for (const Vec3& p : Inside(*filter->mesh)) {
          RaycastHit hit;
          if (engine.physics().Raycast({p.x, 1, p.z}, Vectors::down, 5, hit, LayerNames::kBoard)) {
            ++n.floorUnder;
            // One hit is enough: floorUnder counts pieces, not rays.
            break;
          }
        }
      }
      if (engine.scene().FindObjectOfType<Manager>() && engine.scene().FindObjectOfType<Manager>()->finished) break;
    }
    double now = Time::timeAsDouble();
    for (Shatter* s : engine.scene().FindObjectsOfType<Shatter>(true))
      if (!s->broken() && now - born[s->gameObject().instanceId()] > 8) ++n.unbroken;
    Manager* m = engine.scene().FindObjectOfType<Manager>();
    int players = 0, rivals = 0;
    for (ControlMove* c : engine.scene().FindObjectsOfType<ControlMove>()) (c->useNPC ? rivals : players) += 1;
    // A win needs a player left and no rivals; any other finished match is a loss, and an
    // unfinished one adds to neither.
    if (m && m->finished) (players > 0 && rivals == 0 ? n.playerWon : n.playerLost) += 1;
  }
  Debug::RemoveSink(log);
  for (const std::string& l : log->lines) {
    if (l == "Mesh bug detected") ++n.meshBug;
    // Searching back from position 0 can match only there, so this is a prefix test and the rest
    // of the message may vary.
    if (l.rfind("Cut dropped: no floor inside the loop", 0) == 0) ++n.noFloor;
  }
  return n;
}
}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::atoi(argv[1]) : 6000;
  std::vector<int> levels;
  // Levels start at the second argument, so choosing them means giving the frame count first.
  for (int i = 2; i < argc; ++i) levels.push_back(std::atoi(argv[i]));
  if (levels.empty()) levels = {1, 5, 15};
  Counts total;
  fmt::print("level seed accepted floor-under-piece unbroken mesh-bug no-floor won lost\n");
  for (int level : levels)
    for (int seed = 1; seed <= 5; ++seed) {
      Counts n = Run(level, seed, frames);
      fmt::print("{:5} {:4} {:8} {:17} {:8} {:8} {:8} {:3} {:4}\n", level, seed, n.accepted, n.floorUnder, n.unbroken,
                 n.meshBug, n.noFloor, n.playerWon, n.playerLost);
      total.Add(n);
    }
  fmt::print("total      {:8} {:17} {:8} {:8} {:8} {:3} {:4}\n", total.accepted, total.floorUnder, total.unbroken,
             total.meshBug, total.noFloor, total.playerWon, total.playerLost);
  return 0;
}
