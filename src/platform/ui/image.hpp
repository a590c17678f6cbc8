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
  /// A shadow a few pixels below the shape, which keeps light icons readable over a light
  /// scene; none while its alpha is 0.
  Color shadowColor{0, 0, 0, 0};
};
