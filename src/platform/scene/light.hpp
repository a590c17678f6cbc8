#pragma once
#include "platform/scene/component.hpp"

/// A directional light shining along its object's forward axis.
class Light : public Component {
 public:
  Color color{1, 0.97f, 0.9f, 1};
  float intensity = 1;
  Color ambient{0.45f, 0.5f, 0.6f, 1};
  /// Fog fades distant surfaces toward this colour between the two distances.
  Color fogColor{0.75f, 0.85f, 0.95f, 1};
  float fogStart = 30;
  float fogEnd = 90;
};
