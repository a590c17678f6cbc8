#pragma once
// Seedable generators with the same sequence on every platform (no std distributions).
#include <cstdint>

/// A small, fast generator (xoshiro128**, seeded through splitmix64).
class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) { Seed(seed); }
  void Seed(std::uint64_t seed);
  std::uint32_t NextU32();
  /// A non-negative integer in [0, 2^31 - 1).
  int Next();
  /// Uniform in [0, 1], both ends possible.
  float Value();
  /// Uniform in [a, b), or a when b <= a.
  int Range(int a, int b);
  /// Uniform in [a, b], both ends possible.
  float Range(float a, float b);

 private:
  std::uint32_t s_[4];
};

/// The engine's shared generator for play, and a separate one for list shuffles so that a
/// shuffle never shifts the play sequence. The engine seeds both from the run's seed.
namespace Random {
Rng& Engine();
Rng& Shuffle();
inline void SeedShuffle(std::uint64_t seed) { Shuffle().Seed(seed); }
inline void InitState(std::uint64_t seed) {
  Engine().Seed(seed);
  SeedShuffle(seed);
}
inline float Value() { return Engine().Value(); }
inline int Range(int a, int b) { return Engine().Range(a, b); }
inline float Range(float a, float b) { return Engine().Range(a, b); }
}  // namespace Random
