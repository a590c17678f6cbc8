#pragma once
#include "platform/scene/component.hpp"

#include <string>
#include <vector>

/// A developer zoom: while "," is held the camera backs off along its forward axis, while
/// "." is held it moves in (0.1 a frame).
class CamHolder : public Component {
 public:
  std::vector<Vec3> poses;
  std::vector<Vec3> rots;
  std::vector<std::string> descriptions;
  void Update() override;
};
