#pragma once
// Areas of loops and meshes on the floor, and a loop's view in the floor plane.
#include "platform/math/vec.hpp"

#include <vector>

class Mesh;

namespace Utils {
/// Signed area in the x-z plane: half the sum of p.x q.z - p.z q.x over consecutive pairs,
/// starting with (last, first). Positive is counter-clockwise with x right and z up the view.
float CalculateArea(const std::vector<Vec3>& vertices);
/// Reverses the list in place when its signed area has the other sign than asked for
/// (negative is clockwise); a list of area 0 is left alone.
std::vector<Vec3>& MakeClockWiseArea(std::vector<Vec3>& vertices, bool clockwise);
/// The (x, z) pairs of the points, in order.
std::vector<Vec2> Vertices2D(const std::vector<Vec3>& vertices);
/// Total area of the mesh's triangles in its own coordinates (no placement applied).
float CalculateSurfaceArea(const Mesh& mesh);
/// Half the length of (a - b) x (a - c).
float CalculateTriangleArea(const Vec3& a, const Vec3& b, const Vec3& c);
}  // namespace Utils
