#pragma once
#include "platform/scene/component.hpp"

#include <glm/mat4x4.hpp>

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
};

/// A perspective camera looking along its object's forward axis.
class Camera : public Component {
 public:
  float fieldOfView = 60;  ///< vertical, degrees
  float nearClip = 0.3f;
  float farClip = 1000;
  Color backgroundColor{0.5f, 0.75f, 0.95f, 1};

  /// The first active, enabled camera on an object tagged "MainCamera".
  static Camera* main();

  /// Left-handed view and projection (x right, y up, z into the screen).
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix(float aspect) const;
  /// A ray from the camera through a pixel of a screen of the given size. Pixels count
  /// from the bottom-left corner, y up, as the input state reports the pointer.
  Ray ScreenPointToRay(const Vec2& pixel, const Vec2& screenSize) const;
  /// Pixel (from the bottom-left, y up) where a world point appears; z is the distance along forward.
  Vec3 WorldToScreenPoint(const Vec3& world, const Vec2& screenSize) const;
};
