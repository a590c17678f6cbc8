// The floor collider's tile build fed a plate with triangles laid over it whose corners sit
// on or a hair off the plate's corners (about the distance at which corners count as shared),
// as the hole cutter and cuts leave them: slivers, corners met twice, faces on edge. It is
// built, then built again from the first build with some triangles gone. Every usable
// triangle must be in exactly one tile and every edge angle finite.
#include "platform/mesh/mesh.hpp"
#include "platform/physics/collision_shape.hpp"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {
struct Reader {
  const std::uint8_t* data;
  std::size_t size, at = 0;
  std::uint8_t Byte() { return at < size ? data[at++] : 0; }
  float Signed() { return static_cast<float>(static_cast<std::int8_t>(Byte())); }
  bool empty() const { return at >= size; }
};

[[noreturn]] void Fail(const char* why) {
  std::fprintf(stderr, "fuzz_tiles: %s\n", why);
  std::abort();
}

using Tiles = std::vector<std::unique_ptr<CollisionShape>>;

// Triangles with some area, as the world takes them (all corners here are finite). Not
// Bullet's whole-mesh build: its own edge generator is what the tiles replace.
int Usable(const Mesh& mesh) {
  const auto& v = mesh.vertices();
  const auto& t = mesh.triangles();
  int n = 0;
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    const Vec3 c = glm::cross(v[t[k + 1]] - v[t[k]], v[t[k + 2]] - v[t[k]]);
    n += glm::dot(c, c) > 1e-12f ? 1 : 0;
  }
  return n;
}

void Check(const Mesh& mesh, const Tiles& tiles) {
  const int usable = Usable(mesh);
  std::map<int, int> seen;
  for (const auto& tile : tiles) {
    if (!tile) Fail("an empty tile");
    for (int i = 0; i < tile->triangleCount(); ++i) {
      ++seen[tile->SourceTriangle(i)];
      if (const auto e = tile->InternalEdge(i))
        if (!std::isfinite(e->v0v1) || !std::isfinite(e->v1v2) || !std::isfinite(e->v2v0))
          Fail("an edge angle that is not finite");
    }
  }
  if (static_cast<int>(seen.size()) != usable) Fail("the tiles do not hold the usable triangles");
  for (const auto& [source, n] : seen)
    if (n != 1) Fail("a triangle in two tiles");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in{data, size};
  // A plate of cells x cells squares over 20 x 20 units, two triangles a square.
  const int cells = 2 + in.Byte() % 11;
  const float step = 20.0f / static_cast<float>(cells);
  // How far corners stray: signed bytes times this, so from exactly on up to about twice
  // the shared-corner distance, or much further.
  const std::uint8_t spread = in.Byte();
  const float nudge = spread & 0x80 ? 1e-3f : 1.6e-6f * static_cast<float>(1 + (spread & 0x7f) % 4);
  std::vector<Vec3> v;
  std::vector<int> t;
  for (int i = 0; i <= cells; ++i)
    for (int j = 0; j <= cells; ++j) v.emplace_back(-10 + step * static_cast<float>(i), 0.0f, -10 + step * static_cast<float>(j));
  for (int i = 0; i < cells; ++i)
    for (int j = 0; j < cells; ++j) {
      const int a = i * (cells + 1) + j, b = a + 1, c = a + cells + 1, d = c + 1;
      t.insert(t.end(), {a, b, d, a, d, c});
    }
  const int plate = static_cast<int>(t.size() / 3);
  // Triangles laid over it: each corner a plate corner, nudged.
  for (int k = 0; k < 200 && !in.empty(); ++k) {
    for (int c = 0; c < 3; ++c) {
      const int i = in.Byte() % (cells + 1), j = in.Byte() % (cells + 1);
      const std::uint8_t how = in.Byte();
      Vec3 p(-10 + step * static_cast<float>(i), 0.0f, -10 + step * static_cast<float>(j));
      if (how & 1) {
        p.x += in.Signed() * nudge;
        p.z += in.Signed() * nudge;
      }
      if (how & 2) p.y += in.Signed() * nudge;
      t.push_back(static_cast<int>(v.size()));
      v.push_back(p);
    }
  }
  Mesh mesh;
  mesh.SetVertices(v);
  mesh.SetTriangles(t);
  Tiles none;
  Tiles first = CollisionShape::TriangleMeshTiles(mesh, Vec3(1), none);
  Check(mesh, first);

  // Some of the laid triangles and of the plate's go, as a cut takes a hole out.
  const std::uint8_t drop = in.Byte();
  std::vector<int> kept;
  const int count = static_cast<int>(t.size() / 3);
  for (int k = 0; k < count; ++k) {
    const bool laid = k >= plate;
    if ((laid && drop % 3 == static_cast<std::uint8_t>(k % 3)) || (!laid && (k * 7 + drop) % 11 == 0)) continue;
    kept.insert(kept.end(), {t[3 * k], t[3 * k + 1], t[3 * k + 2]});
  }
  mesh.SetTriangles(kept);
  Tiles second = CollisionShape::TriangleMeshTiles(mesh, Vec3(1), first);
  Check(mesh, second);
  return 0;
}
