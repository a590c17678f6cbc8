#pragma once
// Where a UI element sits inside its parent's rectangle, in reference pixels.
//
// Anchors are fractions of the parent rectangle: (0, 0) its top-left corner, (1, 1) its
// bottom-right (y grows downward, as on screen). With anchorMin == anchorMax the element
// has a fixed `size`; with anchors apart it stretches with the parent, `size` adding to the
// stretched span. `pivot` is the point of the element (fractions of its own size) placed
// at the anchor point plus `offset`.
//
//   parent  +---------------------------+
//           |  anchor (0.5, 0) ----+    |      pivot (0.5, 0), offset (0, 40):
//           |            +---------v-+  |      a bar centred 40 px below the top edge
//           |            |   element |  |
//           |            +-----------+  |
#include "platform/scene/component.hpp"

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 offset{0};
  Vec2 size{100, 100};

  /// Pins the element to one point of the parent (no stretching).
  void SetAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  /// Fills the parent, inset by `margin` reference pixels on every side.
  void Stretch(float margin = 0) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    offset = {0, 0};
    size = {-2 * margin, -2 * margin};
  }
};
