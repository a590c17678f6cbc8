#pragma once
// GLSL ES 3.00 sources of the renderer's programs.
namespace Shaders {
/// Meshes: lit, unlit, water and sky shading, with fog and emission.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Full-screen backdrop gradient.
extern const char* const kBackdropVertex;
extern const char* const kBackdropFragment;
/// Coloured world-space geometry: line ribbons, particles, blob shadows.
extern const char* const kColorVertex;
extern const char* const kColorFragment;
/// Screen-space UI: solid shapes, rounded rectangles, rings and distance-field text.
extern const char* const kUiVertex;
extern const char* const kUiFragment;
}  // namespace Shaders
