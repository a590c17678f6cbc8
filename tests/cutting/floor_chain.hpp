#pragma once
// A chain of small cuts on the level-15 floor, made as the cut routine makes them, and the
// figures that say how clean the floor mesh stays: triangle count and smallest angles.
#include "content/floor_mesh.hpp"
#include "cutting/cut_coroutine.hpp"
#include "cutting/loop_shape.hpp"
#include "cutting/mesh_builders.hpp"
#include "geometry/areas.hpp"
#include "match/manager.hpp"
#include "platform/csg/csg.hpp"
#include "platform/math/random.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace floorchain {

struct Figures {
  int cuts = 0, accepted = 0, triangles = 0;
  /// Smallest triangle angle anywhere, and where the floor's own corner is not that sharp.
  double minAngle = 180, minFreeAngle = 180;
  double area = 0;
};

/// A trail loop around a random centre: radius 0.8 to 2.5, a point about every 1.3 units
/// (5 to 20 of them, as the trail samples them), each point's radius jittered.
inline std::vector<Vec3> SmallLoop(Rng& rng, float half) {
  const Vec2 centre(rng.Range(-half, half), rng.Range(-half, half));
  const float r = rng.Range(0.8f, 2.5f);
  const int n = std::clamp(static_cast<int>(std::lround(6.2831853f * r / 1.3f)), 5, 20);
  const float turn = rng.Range(0.0f, 6.2831853f);
  std::vector<Vec3> loop;
  for (int k = 0; k < n; ++k) {
    const float a = turn + (k + rng.Range(-0.2f, 0.2f)) * 6.2831853f / static_cast<float>(n);
    const float rk = r * rng.Range(0.85f, 1.15f);
    loop.emplace_back(centre.x + rk * std::cos(a), 0.05f, centre.y + rk * std::sin(a));
  }
  return loop;
}

inline double AngleAt(const Vec3& a, const Vec3& b, const Vec3& c) {
  const glm::dvec2 u(b.x - a.x, b.z - a.z), v(c.x - a.x, c.z - a.z);
  const double lu = glm::length(u), lv = glm::length(v);
  if (lu == 0 || lv == 0) return 0;
  return std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.0, 1.0)) * 57.29577951308232;
}

/// Triangle count and smallest angles of a floor mesh. An angle is forced when the floor's
/// corner there (all angles at that vertex together) is itself below `bound` degrees.
inline Figures Measure(const Mesh& m, double bound = 2) {
  Figures f;
  f.triangles = m.triangleCount();
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  std::vector<double> corner(v.size(), 0);
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    for (int i = 0; i < 3; ++i) corner[t[k + i]] += AngleAt(v[t[k + i]], v[t[k + (i + 1) % 3]], v[t[k + (i + 2) % 3]]);
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    for (int i = 0; i < 3; ++i) {
      const double a = AngleAt(v[t[k + i]], v[t[k + (i + 1) % 3]], v[t[k + (i + 2) % 3]]);
      f.minAngle = std::min(f.minAngle, a);
      if (corner[t[k + i]] >= bound) f.minFreeAngle = std::min(f.minFreeAngle, a);
    }
  f.area = Utils::CalculateSurfaceArea(m);
  return f;
}

/// The level-15 floor cut again and again by small loops.
class Chain {
 public:
  explicit Chain(std::uint64_t seed, int level = 15) : rng_(seed) {
    floor_ = *Content::MakePlateMesh();
    const float s = 3.0f + 0.6f * static_cast<float>(Manager::DifficultyStep(level));
    placement_.scale = Vec3(s);
    half_ = 5 * s;
  }

  /// One more cut; true when it was accepted and the floor changed.
  bool CutOnce() {
    ++figures_.cuts;
    std::vector<Vec3> loop = Cutting::LargestSimplePart(SmallLoop(rng_, half_));
    if (loop.size() < 3) return false;
    std::shared_ptr<Mesh> cutter = Utils::MakeMesh(loop);
    CsgSplit split = Csg::SplitPlanar(floor_, placement_, *cutter, {}, Cutting::kFloorSnap);
    if (!split.ok) return false;
    const float area0 = Utils::CalculateSurfaceArea(floor_) * placement_.scale.x * placement_.scale.z;
    const float area1 = Utils::CalculateSurfaceArea(split.outside);
    const float piece = Utils::CalculateSurfaceArea(split.inside);
    if (std::abs(std::abs(area0 - area1) - piece) > 0.1f || piece <= 1e-3f) return false;
    floor_ = std::move(split.outside);
    placement_ = {};
    ++figures_.accepted;
    return true;
  }

  Figures figures() const {
    Figures f = Measure(floor_);
    f.cuts = figures_.cuts;
    f.accepted = figures_.accepted;
    f.area *= placement_.scale.x * placement_.scale.z;
    return f;
  }
  const Mesh& floor() const { return floor_; }

 private:
  Rng rng_;
  Mesh floor_;
  Placement placement_;
  float half_ = 30;
  Figures figures_;
};

}  // namespace floorchain
