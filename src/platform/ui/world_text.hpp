#pragma once
// A text label placed in the world at its object's position and always facing the camera
// (the countdown over a frozen character). It is drawn over the scene, never hidden.
#include "platform/scene/component.hpp"

#include <string>

class WorldText : public Component {
 public:
  std::string text;
  /// Height of the glyphs in world units at the object's position.
  float size = 1;
  Color color{1, 1, 1, 1};
  bool bold = true;
  Color outlineColor{0, 0, 0, 0.8f};
};
