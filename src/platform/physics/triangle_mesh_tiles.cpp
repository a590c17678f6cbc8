// A static triangle mesh as tiles of a grid over x and z, each its own triangle tree with
// internal-edge data. A changed mesh (a floor after a cut) builds again only the trees of
// the tiles whose triangles changed, and the edge data only of the triangles that are new or
// touch a change; everything else is kept from the earlier build.
#include "platform/mesh/mesh.hpp"
#include "platform/physics/collision_shape.hpp"
#include "platform/physics/collision_shape_impl.hpp"
#include "platform/physics/internal_edges.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <unordered_map>

namespace {
using physics_detail::Corners;
using physics_detail::kMinDoubleAreaSqr;
using physics_detail::TileGrid;

constexpr int kMinTiledTriangles = 64;
// At the first build. The grid then stays while the mesh fits it, and a floor gains
// triangles with every cut.
constexpr int kTrianglesPerTile = 12;
constexpr int kMaxTilesPerSide = 8;
// Boxes grow by this before overlap tests, well beyond the distance at which corners count
// as shared, so that every possible neighbour is found.
constexpr float kTouch = 10 * physics_detail::kSharedCornerDistance;

struct Aabb {
  float lo[3] = {BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT};
  float hi[3] = {-BT_LARGE_FLOAT, -BT_LARGE_FLOAT, -BT_LARGE_FLOAT};
  void Add(const float* corners) {
    for (int k = 0; k < 3; ++k)
      for (int a = 0; a < 3; ++a) {
        lo[a] = std::min(lo[a], corners[3 * k + a]);
        hi[a] = std::max(hi[a], corners[3 * k + a]);
      }
  }
  void Add(const Aabb& b) {
    for (int a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], b.lo[a]);
      hi[a] = std::max(hi[a], b.hi[a]);
    }
  }
  bool Touches(const Aabb& o) const {
    for (int a = 0; a < 3; ++a)
      if (lo[a] - kTouch > o.hi[a] || o.lo[a] > hi[a] + kTouch) return false;
    return true;
  }
};

Aabb AabbOf(const float* corners) {
  Aabb b;
  b.Add(corners);
  return b;
}

struct Triangle {
  Corners corners;  // a, b, c
  int source = 0;
  Aabb box;
  float centroidX = 0, centroidZ = 0;
};

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The triangles the world can use, scaled, in mesh order: the same choice as TriangleMesh.
std::vector<Triangle> UsableTriangles(const Mesh& mesh, const Vec3& scale) {
  const auto& verts = mesh.vertices();
  const auto& tris = mesh.triangles();
  const int n = mesh.vertexCount();
  std::vector<Triangle> out;
  out.reserve(tris.size() / 3);
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    Triangle tri;
    Vec3 c[3];
    bool ok = true;
    for (std::size_t k = 0; k < 3 && ok; ++k) {
      const int i = tris[t + k];
      ok = i >= 0 && i < n && Finite(verts[static_cast<std::size_t>(i)]);
      if (!ok) break;
      c[k] = verts[static_cast<std::size_t>(i)] * scale;
      tri.corners[3 * k] = c[k].x;
      tri.corners[3 * k + 1] = c[k].y;
      tri.corners[3 * k + 2] = c[k].z;
    }
    if (!ok) continue;
    const Vec3 cross = glm::cross(c[1] - c[0], c[2] - c[0]);
    if (!(glm::dot(cross, cross) > kMinDoubleAreaSqr)) continue;
    tri.source = static_cast<int>(t / 3);
    tri.box = AabbOf(tri.corners.data());
    tri.centroidX = (tri.corners[0] + tri.corners[3] + tri.corners[6]) / 3;
    tri.centroidZ = (tri.corners[2] + tri.corners[5] + tri.corners[8]) / 3;
    out.push_back(tri);
  }
  return out;
}

float CentroidX(const Triangle& t) { return t.centroidX; }
float CentroidZ(const Triangle& t) { return t.centroidZ; }

int SideFor(std::size_t triangles) {
  if (triangles < kMinTiledTriangles) return 1;
  return std::clamp(static_cast<int>(std::sqrt(static_cast<double>(triangles) / kTrianglesPerTile)), 1, kMaxTilesPerSide);
}

TileGrid MakeGrid(const std::vector<Triangle>& tris) {
  float x0 = BT_LARGE_FLOAT, x1 = -BT_LARGE_FLOAT, z0 = BT_LARGE_FLOAT, z1 = -BT_LARGE_FLOAT;
  for (const Triangle& t : tris) {
    x0 = std::min(x0, CentroidX(t));
    x1 = std::max(x1, CentroidX(t));
    z0 = std::min(z0, CentroidZ(t));
    z1 = std::max(z1, CentroidZ(t));
  }
  const int side = SideFor(tris.size());
  TileGrid g;
  g.x0 = x0;
  g.z0 = z0;
  g.cols = g.rows = side;
  g.cellX = x1 > x0 ? (x1 - x0) / static_cast<float>(side) : 1.0f;
  g.cellZ = z1 > z0 ? (z1 - z0) / static_cast<float>(side) : 1.0f;
  return g;
}

// Which of `count` cells from `origin` holds `v`, the outer ones taking everything beyond.
int Cell(float v, float origin, float cell, int count) {
  // Rounded down by hand: std::floor is a library call on the baseline instruction set.
  const float k = std::clamp((v - origin) / cell, -1.0f, static_cast<float>(count));
  int i = static_cast<int>(k);
  if (static_cast<float>(i) > k) --i;
  return std::clamp(i, 0, count - 1);
}

int TileOf(const TileGrid& g, const Triangle& t) {
  return Cell(CentroidZ(t), g.z0, g.cellZ, g.rows) * g.cols + Cell(CentroidX(t), g.x0, g.cellX, g.cols);
}

// Whether a grid still suits the mesh: no centroid more than a cell beyond its edges, and
// not so coarse that a fresh grid would have twice as many tiles a side (a floor that
// started as a few large triangles and gained many with its cuts would otherwise rebuild
// one huge tile on every cut).
bool Fits(const TileGrid& g, const std::vector<Triangle>& tris) {
  if (SideFor(tris.size()) >= 2 * std::max(g.cols, g.rows)) return false;
  const float xa = g.x0 - g.cellX, xb = g.x0 + static_cast<float>(g.cols + 1) * g.cellX;
  const float za = g.z0 - g.cellZ, zb = g.z0 + static_cast<float>(g.rows + 1) * g.cellZ;
  return std::all_of(tris.begin(), tris.end(), [&](const Triangle& t) {
    return CentroidX(t) >= xa && CentroidX(t) <= xb && CentroidZ(t) >= za && CentroidZ(t) <= zb;
  });
}

// A triangle by the bits of its corners, for telling which ones a change kept.
struct Key {
  std::uint32_t bits[9];
  bool operator==(const Key& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};
struct KeyHash {
  std::size_t operator()(const Key& k) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t v : k.bits) h = (h ^ v) * 1099511628211ull;
    return static_cast<std::size_t>(h);
  }
};
bool SameEdges(const btTriangleInfo& a, const btTriangleInfo& b) {
  return a.m_flags == b.m_flags && a.m_edgeV0V1Angle == b.m_edgeV0V1Angle && a.m_edgeV1V2Angle == b.m_edgeV1V2Angle &&
         a.m_edgeV2V0Angle == b.m_edgeV2V0Angle;
}

Key KeyOf(const float* c) {
  Key k;
  std::memcpy(k.bits, c, sizeof k.bits);
  return k;
}

}  // namespace

std::vector<std::unique_ptr<CollisionShape>> CollisionShape::TriangleMeshTiles(
    const Mesh& mesh, const Vec3& scale, std::vector<std::unique_ptr<CollisionShape>>& previous) {
  const std::vector<Triangle> tris = UsableTriangles(mesh, scale);
  if (tris.empty()) return {};

  // The earlier tiles' grid while the mesh still fits it; else a fresh grid and no reuse.
  const TileGrid* oldGrid = nullptr;
  for (const auto& p : previous)
    if (p && p->impl_->tile >= 0) {
      oldGrid = &p->impl_->grid;
      break;
    }
  const TileGrid grid = oldGrid && Fits(*oldGrid, tris) ? *oldGrid : MakeGrid(tris);
  const std::size_t tileCount = static_cast<std::size_t>(grid.cols * grid.rows);
  std::vector<Impl*> old(tileCount, nullptr);
  std::vector<std::size_t> oldAt(tileCount, 0);  // where in `previous`
  for (std::size_t i = 0; i < previous.size(); ++i) {
    Impl* p = previous[i] ? previous[i]->impl_.get() : nullptr;
    if (p && p->tile >= 0 && p->grid == grid && static_cast<std::size_t>(p->tile) < tileCount) {
      old[static_cast<std::size_t>(p->tile)] = p;
      oldAt[static_cast<std::size_t>(p->tile)] = i;
    }
  }

  // Each tile's triangles in mesh order, one run after another in `members`.
  std::vector<std::size_t> tileOf(tris.size()), from(tileCount + 1, 0);
  for (std::size_t i = 0; i < tris.size(); ++i) {
    tileOf[i] = static_cast<std::size_t>(TileOf(grid, tris[i]));
    ++from[tileOf[i] + 1];
  }
  for (std::size_t k = 0; k < tileCount; ++k) from[k + 1] += from[k];
  std::vector<const Triangle*> members(tris.size());
  {
    std::vector<std::size_t> next(from.begin(), from.end() - 1);
    for (std::size_t i = 0; i < tris.size(); ++i) members[next[tileOf[i]]++] = &tris[i];
  }
  auto tile = [&](std::size_t k) {
    return std::span<const Triangle* const>(members.data() + from[k], from[k + 1] - from[k]);
  };
  std::vector<Aabb> tileBox(tileCount);
  for (std::size_t k = 0; k < tileCount; ++k)
    for (const Triangle* t : tile(k)) tileBox[k].Add(t->box);

  // Tiles whose triangles changed, and the triangles added or taken away.
  std::vector<char> changed(tileCount, 0);
  std::vector<std::unordered_map<Key, int, KeyHash>> oldIndex(tileCount);  // of a changed tile
  struct Change {
    Aabb box;
    const float* corners;  // in `tris` or in an earlier tile, both alive until the end
  };
  std::vector<Change> changes;
  for (std::size_t k = 0; k < tileCount; ++k) {
    const auto now = tile(k);
    const std::size_t oldCount = old[k] ? old[k]->sourceTriangles.size() : 0;
    bool same = oldCount == now.size();
    for (std::size_t i = 0; same && i < oldCount; ++i)
      same = std::memcmp(&old[k]->vertices[9 * i], now[i]->corners.data(), sizeof(Corners)) == 0;
    if (same) continue;
    changed[k] = 1;
    oldIndex[k].reserve(oldCount);
    for (std::size_t i = 0; i < oldCount; ++i) oldIndex[k].emplace(KeyOf(&old[k]->vertices[9 * i]), static_cast<int>(i));
    std::unordered_map<Key, int, KeyHash> kept;
    kept.reserve(now.size());
    for (const Triangle* t : now) {
      kept.emplace(KeyOf(t->corners.data()), 0);
      if (!oldIndex[k].count(KeyOf(t->corners.data()))) changes.push_back({t->box, t->corners.data()});
    }
    for (std::size_t i = 0; i < oldCount; ++i)
      if (!kept.count(KeyOf(&old[k]->vertices[9 * i])))
        changes.push_back({AabbOf(&old[k]->vertices[9 * i]), &old[k]->vertices[9 * i]});
  }

  // A triangle that is new or meets one added or taken away at two corners (it may have
  // gained or lost a neighbour) gets its edge data afresh; any other keeps what it had at
  // `before`.
  std::vector<int> before(tris.size());  // by place in `members`: earlier index, or -1 for afresh
  std::vector<const Triangle*> fresh;
  std::vector<const Change*> near;
  for (std::size_t k = 0; k < tileCount; ++k) {
    const auto now = tile(k);
    near.clear();
    for (const Change& c : changes)
      if (c.box.Touches(tileBox[k])) near.push_back(&c);
    for (std::size_t i = 0; i < now.size(); ++i) {
      const Triangle& t = *now[i];
      int b = static_cast<int>(i);
      if (changed[k]) {
        auto it = oldIndex[k].find(KeyOf(t.corners.data()));
        b = it == oldIndex[k].end() ? -1 : it->second;
      }
      if (b >= 0 && std::any_of(near.begin(), near.end(), [&](const Change* c) {
            return c->box.Touches(t.box) && physics_detail::SharesTwoCorners(c->corners, t.corners.data());
          }))
        b = -1;
      before[from[k] + i] = b;
      if (b < 0) fresh.push_back(&t);
    }
  }
  // Their edge data, from the triangles whose boxes touch theirs, met in mesh order.
  std::unordered_map<const Triangle*, btTriangleInfo> freshInfo;
  std::vector<const Corners*> candidates;
  std::vector<const Triangle*> around;
  for (const Triangle* f : fresh) {
    const Aabb& box = f->box;
    around.clear();
    for (std::size_t k = 0; k < tileCount; ++k) {
      if (!tileBox[k].Touches(box)) continue;
      for (const Triangle* t : tile(k))
        if (box.Touches(t->box)) around.push_back(t);
    }
    std::sort(around.begin(), around.end());
    candidates.clear();
    for (const Triangle* t : around) candidates.push_back(&t->corners);
    btTriangleInfo info;
    if (physics_detail::InternalEdgeInfo(f->corners, candidates, info)) freshInfo.emplace(f, info);
  }
  // Whether it changed what the map held.
  auto setFresh = [&](btTriangleInfoMap& map, int index, const Triangle* t) {
    const btTriangleInfo* was = map.find(btHashInt(index));
    auto it = freshInfo.find(t);
    const bool now = it != freshInfo.end();
    if (!was && !now) return false;
    if (was && now && SameEdges(*was, it->second)) return false;
    map.remove(btHashInt(index));
    if (now) map.insert(btHashInt(index), it->second);
    return true;
  };

  std::vector<std::unique_ptr<CollisionShape>> out;
  for (std::size_t k = 0; k < tileCount; ++k) {
    const auto now = tile(k);
    if (now.empty()) continue;
    if (!changed[k]) {
      // The same triangles, so the same tree; the mesh may have numbered them anew, and the
      // edge data of those beside a change is brought up to date.
      std::unique_ptr<CollisionShape> kept = std::move(previous[oldAt[k]]);
      bool edited = false;
      for (std::size_t i = 0; i < now.size(); ++i) {
        kept->impl_->sourceTriangles[i] = now[i]->source;
        if (before[from[k] + i] < 0) edited |= setFresh(*kept->impl_->edgeInfo, static_cast<int>(i), now[i]);
      }
      if (edited) ++kept->impl_->revision;
      out.push_back(std::move(kept));
      continue;
    }
    auto impl = std::make_unique<Impl>();
    impl->kind = Kind::TriangleMesh;
    impl->grid = grid;
    impl->tile = static_cast<int>(k);
    // Three corners per triangle, shared with none: the tree needs no more.
    const std::size_t n = now.size();
    impl->vertices.reserve(9 * n);
    impl->indices.reserve(3 * n);
    for (const Triangle* t : now) {
      const int base = static_cast<int>(impl->indices.size());
      impl->vertices.insert(impl->vertices.end(), t->corners.begin(), t->corners.end());
      impl->indices.insert(impl->indices.end(), {base, base + 1, base + 2});
      impl->sourceTriangles.push_back(t->source);
    }
    impl->meshData = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(n), impl->indices.data(), static_cast<int>(3 * sizeof(int)), static_cast<int>(3 * n),
        impl->vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
    auto bvh = std::make_unique<btBvhTriangleMeshShape>(impl->meshData.get(), false, true);
    impl->edgeInfo = std::make_unique<btTriangleInfoMap>();
    for (std::size_t i = 0; i < n; ++i) {
      const int b = before[from[k] + i];
      if (b < 0) {
        setFresh(*impl->edgeInfo, static_cast<int>(i), now[i]);
      } else if (old[k] && old[k]->edgeInfo) {
        if (const btTriangleInfo* info = old[k]->edgeInfo->find(btHashInt(b)))
          impl->edgeInfo->insert(btHashInt(static_cast<int>(i)), *info);
      }
    }
    bvh->setTriangleInfoMap(impl->edgeInfo.get());
    impl->shape = std::move(bvh);
    out.push_back(std::unique_ptr<CollisionShape>(new CollisionShape(std::move(impl))));
  }
  return out;
}
