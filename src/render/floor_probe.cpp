/*
 * Collects floor triangles in world space with their x-z bounding boxes, then answers a height
 * query by a linear scan that blends the corner heights of the triangles around the point.
 */
#include "render/floor_probe.hpp"

#include <algorithm>
#include <cmath>

void FloorProbe::Add(const std::vector<Vec3>& v, const std::vector<int>& t, const glm::mat4& world) {
  const int n = static_cast<int>(v.size());
  for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
    if (t[i] < 0 || t[i + 1] < 0 || t[i + 2] < 0 || t[i] >= n || t[i + 1] >= n || t[i + 2] >= n) continue;
    Tri tri;
    tri.a = Vec3(world * glm::vec4(v[t[i]], 1));
    tri.b = Vec3(world * glm::vec4(v[t[i + 1]], 1));
    tri.c = Vec3(world * glm::vec4(v[t[i + 2]], 1));
    float cross = (tri.b.x - tri.a.x) * (tri.c.z - tri.a.z) - (tri.b.z - tri.a.z) * (tri.c.x - tri.a.x);
    // The cross product is twice the area seen from above and equals HeightAt's divisor d up to
    // sign, so skipping near-zero values keeps that division usable.
    if (std::fabs(cross) < 1e-10f) continue;
    tri.lo = {std::min({tri.a.x, tri.b.x, tri.c.x}), std::min({tri.a.z, tri.b.z, tri.c.z})};
    tri.hi = {std::max({tri.a.x, tri.b.x, tri.c.x}), std::max({tri.a.z, tri.b.z, tri.c.z})};
    triangles_.push_back(tri);
  }
}

std::optional<float> FloorProbe::HeightAt(float x, float z) const {
  std::optional<float> best;
  for (const Tri& t : triangles_) {
    if (x < t.lo.x || x > t.hi.x || z < t.lo.y || z > t.hi.y) continue;
    // Barycentric weights in the x-z plane.
    float d = (t.b.z - t.c.z) * (t.a.x - t.c.x) + (t.c.x - t.b.x) * (t.a.z - t.c.z);
    // With corners (0,1,0), (4,1,0), (0,3,4) and the point x = 1, z = 1, d is 16 and the weights
    // are 0.5, 0.25 and 0.25, so the height is 1.5.
    float u = ((t.b.z - t.c.z) * (x - t.c.x) + (t.c.x - t.b.x) * (z - t.c.z)) / d;
    float w = ((t.c.z - t.a.z) * (x - t.c.x) + (t.a.x - t.c.x) * (z - t.c.z)) / d;
    float s = 1 - u - w;
    // Slightly negative weights pass, so rounding opens no crack along an edge two triangles
    // share.
    const float eps = -1e-5f;
    if (u < eps || w < eps || s < eps) continue;
    float y = u * t.a.y + w * t.b.y + s * t.c.y;
    if (!best || y > *best) best = y;
  }
  return best;
}
