/*
 * Holds the one shuffle generator, seeded from the steady clock on first use; SeedShuffle reseeds
 * that same generator, which makes later shuffles repeatable.
 */
#include "match/shuffle.hpp"

#include <chrono>

namespace {
Rng& Generator(bool reseed, std::uint64_t seed) {
  static Rng rng(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  if (reseed) rng.Seed(seed);
  return rng;
}
}  // namespace

namespace Utils {
Rng& ShuffleRng() { return Generator(false, 0); }
void SeedShuffle(std::uint64_t seed) { Generator(true, seed); }
}  // namespace Utils
