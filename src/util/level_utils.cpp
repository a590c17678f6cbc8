/*
 * Does stateless arithmetic on levels and angles, and makes a random point from a radius and an
 * angle in the horizontal plane.
 */
#include "util/level_utils.hpp"

#include "platform/math/random.hpp"

#include <cmath>

namespace {
float Normalize(float a) {
  // An infinity would keep the loops below running forever, because taking 360 off it changes
  // nothing.
  if (!std::isfinite(a)) return a;
  // Far out, subtracting 360 no longer changes the float: take whole turns off at once.
  if (std::abs(a) > 36000.0f) a = std::fmod(a, 360.0f);
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}
}  // namespace

namespace Utils {
int ResolveLevel(int level, int start, int end) {
  // Computed in 64 bits, since end - start + 1 can overflow an int.
  const long long n = static_cast<long long>(end) - start + 1;
  if (n == 0) return level;
  // For levels 2 to 4, n is 3: level 8 gives 8 - (6 / 3) * 3 = 2, while level 0 gives -2 / 3 = 0
  // and stays 0.
  return static_cast<int>(level - ((static_cast<long long>(level) - start) / n) * n);
}

Vec3 NormalizeRot(const Vec3& angles) { return {Normalize(angles.x), Normalize(angles.y), Normalize(angles.z)}; }

Vec3 GetRamdonBand(const Vec3& center, float radiusMin, float radiusMax) {
  float r = Random::Range(radiusMin, radiusMax);
  float a = Random::Range(0.0f, 6.2831855f);
  return {center.x + r * std::cos(a), center.y, center.z + r * std::sin(a)};
}
}  // namespace Utils
