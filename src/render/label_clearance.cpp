#include "render/label_clearance.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {
bool Overlaps(const Rect& a, const Rect& b) {
  return a.position.x < b.max().x && b.position.x < a.max().x && a.position.y < b.max().y &&
         b.position.y < a.max().y;
}

// How far a rectangle reaches past the screen's edges, summed over the four.
float OffScreen(const Rect& r, Vec2 screen) {
  return std::max(0.0f, -r.position.x) + std::max(0.0f, -r.position.y) + std::max(0.0f, r.max().x - screen.x) +
         std::max(0.0f, r.max().y - screen.y);
}

Rect Moved(const Rect& r, Vec2 by) { return {r.position + by, r.size}; }
}  // namespace

Vec2 LabelClearance::Shift(const Rect& label, const std::vector<Rect>& keepClear, Vec2 screen) {
  // A label that starts partly off the screen (its rider at the very edge) may stay so, but
  // no move may push it farther off.
  const float off = OffScreen(label, screen);
  auto clear = [&](Vec2 shift) {
    const Rect at = Moved(label, shift);
    for (const Rect& r : keepClear)
      if (Overlaps(at, r)) return false;
    return OffScreen(at, screen) <= off + 1e-3f;
  };
  if (clear(Vec2(0))) return Vec2(0);

  // Moves that take the label just off one button it covers: under, beside, above. A move
  // off one button can land on its neighbour, so a second move may follow the first.
  auto length = [](Vec2 v) { return std::abs(v.x) + std::abs(v.y); };
  std::vector<Vec2> from{Vec2(0)}, next;
  std::optional<Vec2> best;
  for (int step = 0; step < 2 && !best; ++step) {
    next.clear();
    for (Vec2 start : from) {
      const Rect at = Moved(label, start);
      for (const Rect& r : keepClear) {
        if (!Overlaps(at, r)) continue;
        const std::array<Vec2, 4> moves = {
            Vec2(0, r.max().y + kGap - at.position.y), Vec2(r.position.x - kGap - at.max().x, 0),
            Vec2(r.max().x + kGap - at.position.x, 0), Vec2(0, r.position.y - kGap - at.max().y)};
        for (Vec2 m : moves) {
          const Vec2 shift = start + m;
          if (!clear(shift)) {
            next.push_back(shift);
          } else if (!best || length(shift) < length(*best)) {
            best = shift;
          }
        }
      }
    }
    from.swap(next);
  }
  if (best) return *best;
  // Nowhere beside the buttons fits: under the lowest one it covers.
  float bottom = label.position.y;
  for (const Rect& r : keepClear)
    if (Overlaps(label, r)) bottom = std::max(bottom, r.max().y + kGap);
  return Vec2(0, bottom - label.position.y);
}
