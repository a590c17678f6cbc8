#pragma once
// The meshes a cut needs from a loop of floor points (the flat piece and the cutter prism),
// and the trim of what a cut leaves off the floor's plane.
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
/// Deletes the listed vertices and every triangle that uses one; the rest are renumbered
/// densely in their old order, triangles keep their facing. With `useUV` the texture
/// coordinates follow the vertices (one per vertex needed); without, they are left as they
/// were. Changes `mesh` in place and returns it.
Mesh& RemoveIndices(Mesh& mesh, const std::vector<int>& deleteIndices, bool useUV);
}  // namespace Utils
