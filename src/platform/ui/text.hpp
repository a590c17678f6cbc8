#pragma once
// A line (or a wrapped paragraph) of screen text inside the element's UiRect.
#include "platform/scene/component.hpp"

#include <string>

class Text : public Component {
 public:
  enum class Alignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
  };

  std::string text;
  /// Height of the font in reference pixels.
  float fontSize = 32;
  Color color{1, 1, 1, 1};
  Alignment alignment = Alignment::MiddleCenter;
  bool bold = false;
  /// Breaks lines at spaces to fit the rectangle's width.
  bool wrap = false;
  /// A thin outline behind the glyphs that keeps text readable over the 3D scene; none
  /// while its alpha is 0.
  Color outlineColor{0, 0, 0, 0};
  /// The outline's reach in pixels of a 48-pixel font (it scales with the text), up to 5.
  float outlineWidth = 3;

  /// 0, 1 or 2 for left, centre, right (and top, middle, bottom).
  int HorizontalIndex() const { return static_cast<int>(alignment) % 3; }
  int VerticalIndex() const { return static_cast<int>(alignment) / 3; }
};
