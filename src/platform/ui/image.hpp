#pragma once
// A solid rounded rectangle or one of the built-in icons, filling the element's UiRect.
#include "platform/scene/component.hpp"

class Image : public Component {
 public:
  enum class Icon { None, Pogo, Web, Pause, Play, Restart, Next };

  Color color{1, 1, 1, 1};
  /// Corner radius in reference pixels (clamped to half the shorter side when drawn).
  float cornerRadius = 0;
  /// With an icon the image draws the icon's shape in `color`, fitted into the square
  /// centred in its rectangle, and no background.
  Icon icon = Icon::None;
  /// The icon's size as a share of the rectangle, centred in it: a button's touch target can
  /// be larger than its glyph.
  float iconScale = 1;
  /// A shadow a few pixels below the shape, which keeps light icons readable over a light
  /// scene; none while its alpha is 0.
  Color shadowColor{0, 0, 0, 0};
  /// A dark rim around an icon's shape, for light icons over a light floor; none while its
  /// alpha is 0.
  Color outlineColor{0, 0, 0, 0};
};
