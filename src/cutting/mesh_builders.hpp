#pragma once
// The two meshes a cut needs from a loop of floor points (the flat piece and the cutter
// prism), and the areas the cut measures with.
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
/// The (x, z) pairs of the points, in order.
std::vector<Vec2> Vertices2D(const std::vector<Vec3>& vertices);
/// Reverses the list in place when its signed area has the other sign than asked for
/// (negative is clockwise); a list of area 0 is left alone.
std::vector<Vec3>& MakeClockWiseArea(std::vector<Vec3>& vertices, bool clockwise);
/// Total area of the mesh's triangles in its own coordinates (no placement applied).
float CalculateSurfaceArea(const Mesh& mesh);
float CalculateTriangleArea(const Vec3& a, const Vec3& b, const Vec3& c);
}  // namespace Utils
