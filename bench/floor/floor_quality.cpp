// Not a timed benchmark: how clean the floor mesh stays under many small cuts at level 15.
// Prints triangle count and smallest angles after 10, 40, 100 and 200 cuts for a few seeds.
//
//   floor_quality [seeds]     default 5 seeds
#include "cutting/floor_chain.hpp"

#include <fmt/format.h>

#include <cstdlib>

int main(int argc, char** argv) {
  const int seeds = argc > 1 ? std::atoi(argv[1]) : 5;
  fmt::print("seed  cuts accepted triangles min-angle min-free-angle area\n");
  for (int seed = 1; seed <= seeds; ++seed) {
    floorchain::Chain chain(static_cast<std::uint64_t>(seed));
    for (int cuts : {10, 40, 100, 200}) {
      while (chain.figures().cuts < cuts) chain.CutOnce();
      const floorchain::Figures f = chain.figures();
      fmt::print("{:4} {:5} {:8} {:9} {:9.3f} {:14.3f} {:7.1f}\n", seed, f.cuts, f.accepted, f.triangles, f.minAngle,
                 f.minFreeAngle, f.area);
    }
  }
  return 0;
}
