/*
 * Spreads one 64-bit seed over four state words, then derives integers and floats from NextU32,
 * which advances that state. An added or dropped draw therefore shifts every later value from the
 * same generator.
 */
#include "platform/math/random.hpp"

#include <algorithm>

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
}  // namespace

void Rng::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  std::uint64_t a = SplitMix(x), b = SplitMix(x);
  s_[0] = static_cast<std::uint32_t>(a);
  s_[1] = static_cast<std::uint32_t>(a >> 32);
  s_[2] = static_cast<std::uint32_t>(b);
  s_[3] = static_cast<std::uint32_t>(b >> 32);
  // An all-zero state would stay zero under the xors and rotation, giving 0 forever.
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t Rng::NextU32() {
  std::uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  std::uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int Rng::Next() {
  std::uint32_t v;
  // Redraws the top value so the result stays below 2^31 - 1; a call may thus use several draws.
  do {
    v = NextU32() >> 1;
  } while (v == 0x7FFFFFFFu);
  return static_cast<int>(v);
}

float Rng::Value() {
  // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
  return static_cast<float>(NextU32() >> 8) * (1.0f / 16777215.0f);
}

int Rng::Range(int a, int b) {
  // An empty range returns without drawing, leaving the sequence where it was.
  if (b <= a) return a;
  // Widened first, since b - a can overflow int: from -2^31 to 2^31 - 1 the span is 2^32 - 1.
  std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
  std::uint64_t r = (static_cast<std::uint64_t>(NextU32()) << 32) | NextU32();
  return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Rng::Range(float a, float b) {
  float v = Value();
  if (v >= 1.0f) return b;
  float r = a + (b - a) * v;
  // Keeps rounding from leaving the range, and min and max allow a > b.
  return std::clamp(r, std::min(a, b), std::max(a, b));
}

Rng& Random::Engine() {
  static Rng engine(1);
  return engine;
}

Rng& Random::Shuffle() {
  static Rng shuffle(1);
  return shuffle;
}
