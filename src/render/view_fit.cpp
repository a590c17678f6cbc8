#include "render/view_fit.hpp"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace ViewFit {
float FieldOfView(float cameraFov, float aspect) {
  if (!(aspect > 0) || aspect >= kDesignAspect || !std::isfinite(aspect)) return cameraFov;
  // Keep the horizontal half-angle of the 9:16 view: tan(h) = tan(v) * aspect.
  float tanHalf = std::tan(glm::radians(cameraFov) * 0.5f) * (kDesignAspect / aspect);
  return std::min(glm::degrees(2 * std::atan(tanHalf)), 170.0f);
}

Vec2 ToGameScreen(Vec2 pixel, Vec2 window, float cameraFov) {
  float w = window.x > 0 ? window.x : 1, h = window.y > 0 ? window.y : 1;
  float aspect = w / h;
  float tanGame = std::tan(glm::radians(cameraFov) * 0.5f);
  float tanDrawn = std::tan(glm::radians(FieldOfView(cameraFov, aspect)) * 0.5f);
  float ndcX = pixel.x / w * 2 - 1;
  float ndcY = 1 - pixel.y / h * 2;
  // Same direction (x tan aspect, y tan, 1) in both views.
  float gameX = ndcX * tanDrawn * aspect / (tanGame * kDesignAspect);
  float gameY = ndcY * tanDrawn / tanGame;
  return {(gameX + 1) * 0.5f * kGameWidth, (gameY + 1) * 0.5f * kGameHeight};
}
}  // namespace ViewFit
