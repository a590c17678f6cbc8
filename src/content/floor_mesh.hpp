#pragma once
#include "platform/mesh/mesh.hpp"

#include <memory>

namespace Content {
/// A flat plate of `size` x `size` units centred on the origin, its top at height 0,
/// split into `cells` x `cells` squares of two triangles each, facing up.
std::shared_ptr<Mesh> MakeFloorMesh(float size, int cells);

/// The arena's floor plate before the level scales it: 10 x 10 units in 4 x 4 squares.
/// Every kept cut adds triangles for good, so the plate starts with few: 32 rather than the
/// 200 of a finer grid, which leaves the floor about 100 triangles lighter after 200 small
/// cuts, with the same cuts accepted and angles as clean.
std::shared_ptr<Mesh> MakePlateMesh();
}  // namespace Content
