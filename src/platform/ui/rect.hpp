#pragma once
// An axis-aligned screen rectangle: top-left corner and size, y growing downward.
#include "platform/math/vec.hpp"

struct Rect {
  Vec2 position{0};  ///< top-left corner
  Vec2 size{0};

  Vec2 max() const { return position + size; }
  Vec2 center() const { return position + size * 0.5f; }
  /// Edges are inside on the top and left, outside on the bottom and right, so two
  /// rectangles that share an edge never both contain a point of it.
  bool Contains(Vec2 p) const {
    return p.x >= position.x && p.y >= position.y && p.x < position.x + size.x && p.y < position.y + size.y;
  }
  bool operator==(const Rect&) const = default;
};
