// The registry's index shifts, which visit only the keys naming a line, against the same
// shifts done over every key, through random runs of registrations, shifts and removals.
#include "lines/intersection_registry.hpp"
#include "lines/registry_shifts.hpp"
#include "lines_fixture.hpp"
#include "platform/math/random.hpp"

#include <algorithm>

namespace {
// The plain form of the registry: keys in the order they were added, searched one by one. A
// replaced key keeps its place, and since the comparison includes order, the registry must keep it
// too.
struct Model {
  std::vector<std::pair<Vec3, std::vector<RegistryPair>>> keys;

  auto Find(const Vec3& p) {
    return std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return Vectors::Exact(k.first, p); });
  }
  void Remap(ObjectId id, int at) {
    for (auto& [p, set] : keys)
      for (RegistryPair& r : set)
        if (r.line.id() == id && r.index >= at) ++r.index;
  }
  void Reduce(ObjectId id) {
    for (auto& [p, set] : keys) {
      // Dropping comes before the shift: the other way round, a pair at 1 would become 0 and be
      // dropped as well.
      std::erase_if(set, [&](const RegistryPair& r) { return r.line.id() == id && r.index == 0; });
      for (RegistryPair& r : set)
        if (r.line.id() == id) --r.index;
    }
    std::erase_if(keys, [](const auto& k) { return k.second.empty(); });
  }
};

std::vector<std::pair<Vec3, std::vector<RegistryPair>>> Contents(const IntersectionRegistry& reg) {
  std::vector<std::pair<Vec3, std::vector<RegistryPair>>> out;
  reg.ForEach([&](const Vec3& k, const PairSet& set) { out.push_back({k, {set.begin(), set.end()}}); });
  return out;
}

class RegistryTest : public LinesTest, public ::testing::WithParamInterface<int> {};

TEST_P(RegistryTest, ShiftsOfOneLineAgreeWithShiftsOverEveryKey) {
  std::vector<CutLine*> lines;
  for (int i = 0; i < 4; ++i) lines.push_back(&MakeLine({P(0, 0)}));
  Rng rng(static_cast<std::uint64_t>(GetParam()));
  Model model;
  // The cap covers a draw that equals the upper end: pick(4) stays within 0 to 3.
  auto pick = [&](int n) { return std::min(n - 1, static_cast<int>(rng.Range(0.0f, static_cast<float>(n)))); };
  auto pair = [&] { return RegistryPair{Ref<CutLine>(lines[static_cast<std::size_t>(pick(4))]), pick(12)}; };
  for (int step = 0; step < 600; ++step) {
    const Vec3 p = P(static_cast<float>(pick(40)), 0);
    CutLine& line = *lines[static_cast<std::size_t>(pick(4))];
    switch (pick(6)) {
      // Two of the six cases add keys, so that the registry fills faster than removals empty it.
      case 0: case 1: {  // a new or replaced key of one to three pairs
        PairSet set;
        for (int n = pick(3); n >= 0; --n) set.Add(pair());
        reg().Add(p, set);
        // Copied from the set, not from the drawn pairs, so the model holds just what PairSet kept
        // of any duplicates.
        if (auto it = model.Find(p); it != model.keys.end())
          it->second.assign(set.begin(), set.end());
        else
          model.keys.push_back({p, {set.begin(), set.end()}});
        break;
      }
      case 2: {  // a line passing through a registered point
        const RegistryPair r = pair();
        auto it = model.Find(p);
        // AddPair reports whether the key exists and must not create it; a pair already in the set
        // is not added twice.
        EXPECT_EQ(reg().AddPair(p, r), it != model.keys.end());
        if (it != model.keys.end() && std::find(it->second.begin(), it->second.end(), r) == it->second.end())
          it->second.push_back(r);
        break;
      }
      // The lines keep their single point throughout; only the registered indices move, so any
      // index may be drawn.
      case 3: {
        const int at = pick(12);
        RegistryShifts::Remap(reg(), line, at);
        model.Remap(line.instanceId(), at);
        break;
      }
      case 4:
        RegistryShifts::Reduce(reg(), line);
        model.Reduce(line.instanceId());
        break;
      case 5:
        reg().Remove(p);
        if (auto it = model.Find(p); it != model.keys.end()) model.keys.erase(it);
        break;
    }
    // Compared after every step, so a failure names the operation that first went wrong.
    ASSERT_EQ(Contents(reg()), model.keys) << "step " << step;
  }
}

// The end is exclusive: seeds 1 to 5, each a run of its own.
INSTANTIATE_TEST_SUITE_P(Seeds, RegistryTest, ::testing::Range(1, 6));
}  // namespace
