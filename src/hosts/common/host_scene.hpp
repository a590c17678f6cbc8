#pragma once
// Small things every host with a window asks of the game at start and each frame.
#include <cstdint>

class Camera;
class Scene;

/// The enabled camera on the active object tagged "MainCamera"; null when there is none.
const Camera* MainCamera(const Scene& scene);
/// A seed for a run that was given none, so that levels vary between launches; short enough
/// to type back in with --seed.
std::uint64_t SeedFromClock();
