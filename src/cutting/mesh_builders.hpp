#pragma once
// The two meshes a cut needs from a loop of floor points: the flat piece and the cutter prism.
#include "platform/math/vec.hpp"
#include "platform/mesh/mesh.hpp"

#include <memory>
#include <vector>

namespace Utils {
/// The piece: the loop raised by 0.01, filled with up-facing triangles. May reverse the loop.
std::shared_ptr<Mesh> MakePlaneMesh(std::vector<Vec3>& linePoses0);
/// The cutter: a closed prism 1 unit tall centred on the loop's height, faces pointing out.
/// May reverse the loop.
std::shared_ptr<Mesh> MakeMesh(std::vector<Vec3>& linePoses0);
}  // namespace Utils
