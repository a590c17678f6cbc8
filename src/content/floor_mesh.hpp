#pragma once
#include "platform/mesh/mesh.hpp"

#include <memory>

namespace Content {
/// A flat plate of `size` x `size` units centred on the origin, its top at height 0,
/// split into `cells` x `cells` squares of two triangles each, facing up.
std::shared_ptr<Mesh> MakeFloorMesh(float size, int cells);
}  // namespace Content
