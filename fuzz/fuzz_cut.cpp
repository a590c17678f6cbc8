// The cut pipeline fed loops made from the input: up to three cuts in a row on a level's
// plate, each loop's points on a grid fine enough to land on the plate's corners, edges and
// rim and on earlier holes, some nudged by tiny amounts. Each cut must either be refused
// with a reason or split the floor exactly (what is taken out is the piece) into valid,
// flat, up-facing meshes without doubled corners.
#include "cutting/loop_shape.hpp"
#include "cutting/mesh_builders.hpp"
#include "platform/csg/csg.hpp"
#include "platform/mesh/primitives.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {
struct Reader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  bool empty() const { return at >= size; }
};

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_cut: %s\n", why);
  std::abort();
}

double Area(const Mesh& m) {
  double sum = 0;
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    sum += 0.5 * glm::length(glm::cross(glm::dvec3(v[t[k + 1]] - v[t[k]]), glm::dvec3(v[t[k + 2]] - v[t[k]])));
  return sum;
}

void ExpectClean(const Mesh& m) {
  if (!m.IsValid()) Fail("a triangle names a vertex the mesh does not have");
  const auto& v = m.vertices();
  const auto& t = m.triangles();
  for (const Vec3& p : v)
    if (!std::isfinite(p.x) || !std::isfinite(p.z) || p.y != 0) Fail("a vertex off the floor's plane");
  for (std::size_t k = 0; k + 2 < t.size(); k += 3)
    if (glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]).y <= 0) Fail("a triangle that does not face up");
  // One copy of each corner.
  std::vector<Vec3> sorted = v;
  std::sort(sorted.begin(), sorted.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x || (a.x == b.x && a.z < b.z); });
  for (std::size_t i = 0; i < sorted.size(); ++i)
    for (std::size_t j = i + 1; j < sorted.size() && sorted[j].x - sorted[i].x <= 1e-6f; ++j)
      if (std::abs(sorted[j].z - sorted[i].z) <= 1e-6f) Fail("two copies of one corner");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const int level = 1 + in.Byte() % 20;
  const float scale = 3.0f + 0.6f * static_cast<float>(std::min(level / 3, 5));
  const float half = 5 * scale, step = half / 40;
  const int cuts = 1 + in.Byte() % 3;

  Mesh floor = *Primitives::Plate(10, 10);
  Placement placement;
  placement.scale = Vec3(scale);
  for (int cut = 0; cut < cuts && !in.empty(); ++cut) {
    const int n = 3 + in.Byte() % 22;
    const int nudge = in.Byte() % 8;  // 0: none, else offsets of about 10^-(2 + nudge)
    std::vector<Vec3> loop;
    for (int k = 0; k < n; ++k) {
      float x = static_cast<float>(static_cast<std::int8_t>(in.Byte())) * step;
      float z = static_cast<float>(static_cast<std::int8_t>(in.Byte())) * step;
      if (nudge) {
        const float e = std::pow(10.0f, -2.0f - static_cast<float>(nudge));
        x += static_cast<float>(static_cast<std::int8_t>(in.Byte())) * e;
        z += static_cast<float>(static_cast<std::int8_t>(in.Byte())) * e;
      }
      loop.emplace_back(std::clamp(x, -1.25f * half, 1.25f * half), 0.05f, std::clamp(z, -1.25f * half, 1.25f * half));
    }
    loop = Cutting::LargestSimplePart(loop);
    if (loop.size() < 3) continue;
    std::shared_ptr<Mesh> cutter = Utils::MakeMesh(loop);
    CsgSplit split = Csg::SplitPlanar(floor, placement, *cutter, {}, Cutting::kFloorSnap);
    if (!split.ok) {
      if (split.error.empty()) Fail("a refusal without a reason");
      continue;
    }
    ExpectClean(split.outside);
    ExpectClean(split.inside);
    const double before = Area(floor) * placement.scale.x * placement.scale.z;
    const double outside = Area(split.outside), inside = Area(split.inside);
    if (std::abs(before - outside - inside) > 1e-3 + 1e-5 * before) Fail("the piece is not what was taken out");
    floor = std::move(split.outside);
    placement = {};
  }
  return 0;
}
