#include "render/view_fit.hpp"

#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace ViewFit {
float FieldOfView(float cameraFov, float aspect) {
  // A projection needs a real angle short of a half-turn, whatever a scene or window says.
  if (!std::isfinite(cameraFov)) cameraFov = kFallbackFov;
  cameraFov = std::clamp(cameraFov, kMinFov, kMaxFov);
  if (!(aspect > 0) || aspect >= kDesignAspect || !std::isfinite(aspect)) return cameraFov;
  // Keep the horizontal half-angle of the 9:16 view: tan(h) = tan(v) * aspect.
  float tanHalf = std::tan(glm::radians(cameraFov) * 0.5f) * (kDesignAspect / aspect);
  float fov = glm::degrees(2 * std::atan(tanHalf));
  return std::isfinite(fov) ? std::clamp(fov, kMinFov, kMaxFov) : kMaxFov;
}

float DrawAspect(Vec2 viewport) {
  float aspect = viewport.x / viewport.y;
  if (!(viewport.x > 0 && viewport.y > 0) || !std::isfinite(aspect) || aspect <= 0) return kDesignAspect;
  return aspect;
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
