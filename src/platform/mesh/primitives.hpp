#pragma once
// Low-poly shapes for the arena's props and riders, faceted (every triangle has its own
// vertices, so normals are per face) and centred on the origin unless noted.
#include "platform/mesh/mesh.hpp"

#include <functional>
#include <memory>

namespace Primitives {
std::shared_ptr<Mesh> Box(const Vec3& size);
/// Upright cylinder of `height` along y with `segments` sides, base centred at y = -height/2.
std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments);
/// Upright cone, base at y = 0, tip at `height`.
std::shared_ptr<Mesh> Cone(float radius, float height, int segments);
/// Upright capsule `height` tall from tip to tip.
std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings);
std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings);
/// Half a sphere (y >= 0) facing inward, for sky domes.
std::shared_ptr<Mesh> Dome(float radius, int segments, int rings);
/// A flat `size` x `size` plate centred on the origin, its top at height 0, facing up, in
/// `cells` x `cells` squares with shared vertices (uv 0..1 across it). Square (i, j) holds
/// triangles 2 (j cells + i) and 2 (j cells + i) + 1, (v00, v01, v11) and (v00, v11, v10);
/// squares for which `skip(i, j)` holds are left out.
std::shared_ptr<Mesh> Plate(float size, int cells, const std::function<bool(int i, int j)>& skip = nullptr);
/// Flat disc in the x-z plane facing up.
std::shared_ptr<Mesh> Disc(float radius, int segments);
}  // namespace Primitives
