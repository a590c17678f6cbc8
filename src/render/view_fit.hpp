#pragma once
// How the 3D view fits windows of any shape, and how window pixels map onto the game's own
// screen. The game always sees a 540 x 960 screen (pointer pixels from the bottom-left,
// y up) viewed through the camera's own field of view, whatever the window: recorded input
// then replays exactly in the headless runner, and taps land where they are drawn.
#include "platform/math/vec.hpp"

namespace ViewFit {
inline constexpr float kGameWidth = 540;
inline constexpr float kGameHeight = 960;
inline const Vec2 kGameScreen{kGameWidth, kGameHeight};
/// The portrait shape the arena is framed for.
inline constexpr float kDesignAspect = kGameWidth / kGameHeight;

/// Bounds of any field of view drawn with (degrees), and the angle that stands in for a
/// camera's that is not a number.
inline constexpr float kMinFov = 1;
inline constexpr float kMaxFov = 170;
inline constexpr float kFallbackFov = 60;

/// Vertical field of view (degrees) to draw with on a window of `aspect` (width / height):
/// the camera's own, widened on windows narrower than 9:16 so the arena's width stays in view
/// (in portrait the plate's width is what a phone shows), kept on wider ones so the depth
/// stays and the sides show more floor. Always finite, within [kMinFov, kMaxFov].
float FieldOfView(float cameraFov, float aspect);

/// Width over height of a viewport to project with; the 9:16 design shape for an empty or
/// degenerate one.
float DrawAspect(Vec2 viewport);

/// The game-screen pixel (bottom-left origin) whose camera ray is the ray drawn through
/// window pixel `pixel` (top-left origin, y down) of a `window`-sized view.
Vec2 ToGameScreen(Vec2 pixel, Vec2 window, float cameraFov);
}  // namespace ViewFit
