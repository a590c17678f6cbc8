#pragma once
// The root of an on-screen UI tree. Everything under it is laid out in reference pixels of
// a 540 x 960 portrait screen and scaled so that the whole reference screen fits the window,
// upright in a portrait window and turned on its side in a landscape one: on a window wider
// than that the canvas grows sideways, on a taller one downward.
#include "platform/scene/component.hpp"

class Canvas : public Component {
 public:
  /// The screen size the layout is written for, in reference pixels.
  Vec2 referenceResolution{540, 960};
  /// Canvases draw in ascending order (ties in creation order); the last drawn is on top.
  int sortingOrder = 0;

  /// Screen pixels per reference pixel for a window of `screen` pixels (1 for a bad size).
  float ScaleFactor(Vec2 screen) const;
  /// The canvas's own size in reference pixels on that screen.
  Vec2 Size(Vec2 screen) const;
};
