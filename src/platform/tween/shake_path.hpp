#pragma once
// The random offsets a position shake passes through: about `vibrato` per second, each
// pointing roughly back the way the one before came, turned by up to `randomness` degrees,
// scaled per axis by the strength and (with fade-out) shrinking towards the end.
#include "platform/math/vec.hpp"

#include <vector>

class ShakePath {
 public:
  /// Draws the offsets from the engine generator. Axes with zero strength stay at zero.
  void Build(float duration, const Vec3& strength, int vibrato, float randomness, bool fadeOut);
  /// Offset at progress t of the shake: zero at 0 and at 1, straight lines in between.
  Vec3 OffsetAt(float t) const;
  /// The offsets in order, without the zero ends.
  const std::vector<Vec3>& offsets() const { return offsets_; }

 private:
  std::vector<Vec3> offsets_;
};
