// The cut pipeline fed loops made from the input: up to three cuts in a row on a level's
// plate, each loop's points on a grid fine enough to land on the plate's corners, edges and
// rim and on earlier holes, some nudged by tiny amounts. Each cut must either be refused
// with a reason or split the floor exactly (what is taken out is the piece) into valid,
// flat, up-facing meshes without doubled corners.
#include "cutting/loop_shape.hpp"
#include "cutting/mesh_builders.hpp"
#include "mesh_checks.hpp"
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  const std::uint8_t first = in.Byte();
  const int level = 1 + first % 20;
  // The arena's plate of 4 x 4 squares, or the finer 10 x 10 grid the first fuzzing used.
  const int cells = first & 0x80 ? 10 : 4;
  const float scale = 3.0f + 0.6f * static_cast<float>(std::min(level / 3, 5));
  const float half = 5 * scale, step = half / 40;
  const int cuts = 1 + in.Byte() % 3;

  Mesh floor = *Primitives::Plate(10, cells);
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
    for (const Mesh* part : {&split.outside, &split.inside})
      if (const std::string fault = meshchecks::Fault(*part); !fault.empty()) Fail(fault.c_str());
    const double before = meshchecks::Area(floor) * placement.scale.x * placement.scale.z;
    const double outside = meshchecks::Area(split.outside), inside = meshchecks::Area(split.inside);
    if (std::abs(before - outside - inside) > 1e-3 + 1e-5 * before) Fail("the piece is not what was taken out");
    floor = std::move(split.outside);
    placement = {};
  }
  return 0;
}
