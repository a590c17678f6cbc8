/*
 * Turns ground triangles into a Detour navigation mesh and answers nearest-point and path queries
 * on it. Build runs the Recast stages in sequence: voxelise, filter, shrink by the agent's radius,
 * split into regions, trace contours and form polygons. It then packs the result into a single
 * tile. A failing stage sets the error text and returns null, with the intermediate objects
 * released by Owned. The queries share one dtNavMeshQuery whose search nodes change during a call,
 * so calls on the same NavMesh must not overlap between threads, even though the methods are
 * const.
 */
#include "platform/navigation/nav_mesh.hpp"

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <cmath>
#include <cstring>

namespace {
// Set on walkable polygons and required by the query filter; the two must agree or no polygon is
// ever found.
constexpr unsigned short kWalkFlag = 1;
// Limits both the polygons in a path and the corners taken from it, and sizes the stack buffers in
// CalculatePath.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxNodes = 4096;
// How far from the mesh a path's ends may lie, per axis.
constexpr float kEndExtents[3] = {4, 8, 4};

// Frees a Recast object at the end of the scope, which covers the many early returns in Build.
// Copying is disabled because two owners would free the same pointer twice.
template <class T, void (*Free)(T*)>
struct Owned {
  T* p;
  explicit Owned(T* ptr) : p(ptr) {}
  ~Owned() { Free(p); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
};

Vec3 FromArray(const float* f) { return {f[0], f[1], f[2]}; }
}  // namespace

struct NavMesh::Impl {
  dtNavMesh* mesh = nullptr;
  dtNavMeshQuery* query = nullptr;
  dtQueryFilter filter;
  int polygons = 0;
  // The query points into the mesh, so it goes first. Either pointer may still be null when Build
  // gives up halfway; both functions accept that.
  ~Impl() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
};

NavMesh::NavMesh(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because unique_ptr can only destroy Impl where its full definition is known.
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const std::vector<Vec3>& vertices, const std::vector<int>& triangles,
                                        const NavMeshSettings& s, std::string& error) {
  const int nv = static_cast<int>(vertices.size()), nt = static_cast<int>(triangles.size() / 3);
  if (nv == 0 || nt == 0) {
    error = "no ground triangles to build from";
    return nullptr;
  }
  // Recast reads vertices through these indices without checking them, so a bad one has to be
  // stopped here.
  for (int i : triangles)
    if (i < 0 || i >= nv) {
      error = "a ground triangle names a vertex that does not exist";
      return nullptr;
    }
  std::vector<float> verts(static_cast<std::size_t>(nv) * 3);
  for (int i = 0; i < nv; ++i) std::memcpy(&verts[static_cast<std::size_t>(i) * 3], &vertices[static_cast<std::size_t>(i)], sizeof(float) * 3);

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlope;
  // Limits become whole voxels, rounded against the agent: height and radius up, climb down. The
  // defaults give 2 / 0.1 = 20 cells of headroom, 0.4 / 0.1 = 4 of climb and 0.4 / 0.25 = 1.6,
  // rounded to 2, of radius, so edges retreat by 0.5 units.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas count cells, so their size on the ground follows cellSize: at 0.25, 64 cells
  // cover 4 square units and 400 cover 25.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Ground with no extent across x or z (a wall) gives an empty grid, which Recast cannot take.
  if (cfg.width < 1 || cfg.height < 1) {
    error = "the ground has no walkable surface for the agent (it spans no area across)";
    return nullptr;
  }

  rcContext ctx(false);
  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  // Zero means not walkable. The marking step only raises triangles whose slope is gentle enough
  // and leaves the others alone, so it depends on this initial value.
  std::vector<unsigned char> areas(static_cast<std::size_t>(nt), 0);
  if (!rcCreateHeightfield(&ctx, *solid.p, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "the ground is too large to voxelise";
    return nullptr;
  }
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, triangles.data(), nt, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nv, triangles.data(), areas.data(), nt, *solid.p, cfg.walkableClimb)) {
    error = "rasterising the ground failed";
    return nullptr;
  }
  // The first filter admits low obstacles the agent can step onto; the next two then remove ledges
  // and spots without headroom, including among the spans just admitted.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid.p);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid.p);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  Owned<rcPolyMesh, rcFreePolyMesh> poly(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  // Each stage reads what the earlier ones wrote, and the || chain stops at the first failure.
  // Erosion comes before the regions so that polygons keep the agent's centre clear of walls, and
  // the distance field must exist before regions can grow from it.
  if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid.p, *chf.p) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf.p) || !rcBuildDistanceField(&ctx, *chf.p) ||
      !rcBuildRegions(&ctx, *chf.p, 0, cfg.minRegionArea, cfg.mergeRegionArea) ||
      !rcBuildContours(&ctx, *chf.p, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours.p) ||
      !rcBuildPolyMesh(&ctx, *contours.p, cfg.maxVertsPerPoly, *poly.p) ||
      !rcBuildPolyMeshDetail(&ctx, *poly.p, *chf.p, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail.p)) {
    error = "building the walkable polygons failed";
    return nullptr;
  }
  // Not a failure of the stages: steep, cramped or narrow ground can simply leave nothing after
  // filtering and erosion.
  if (poly.p->npolys == 0) {
    error = "the ground has no walkable surface for the agent";
    return nullptr;
  }
  for (int i = 0; i < poly.p->npolys; ++i) {
    // The flag is derived before the next line overwrites the area it is read from.
    poly.p->flags[i] = poly.p->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    if (poly.p->areas[i] == RC_WALKABLE_AREA) poly.p->areas[i] = 0;
  }

  dtNavMeshCreateParams params{};
  params.verts = poly.p->verts;
  params.vertCount = poly.p->nverts;
  params.polys = poly.p->polys;
  params.polyAreas = poly.p->areas;
  params.polyFlags = poly.p->flags;
  params.polyCount = poly.p->npolys;
  params.nvp = poly.p->nvp;
  params.detailMeshes = detail.p->meshes;
  params.detailVerts = detail.p->verts;
  params.detailVertsCount = detail.p->nverts;
  params.detailTris = detail.p->tris;
  params.detailTriCount = detail.p->ntris;
  // These three are in world units, unlike the voxel counts in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, poly.p->bmin);
  rcVcopy(params.bmax, poly.p->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
    error = "packing the navigation mesh failed";
    return nullptr;
  }

  auto impl = std::make_unique<Impl>();
  impl->mesh = dtAllocNavMesh();
  // DT_TILE_FREE_DATA passes the buffer to the mesh once init succeeds. Until then it still
  // belongs to this function, hence the dtFree on failure.
  if (!impl->mesh || dtStatusFailed(impl->mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    error = "loading the navigation mesh failed";
    return nullptr;
  }
  impl->query = dtAllocNavMeshQuery();
  if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kMaxNodes))) {
    error = "preparing navigation queries failed";
    return nullptr;
  }
  impl->filter.setIncludeFlags(kWalkFlag);
  impl->filter.setExcludeFlags(0);
  impl->polygons = poly.p->npolys;
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(impl)));
}

bool NavMesh::SamplePosition(const Vec3& p, float maxDistance, Vec3& hit) const {
  // Written as a negation so that a NaN distance is refused too. On every false return hit keeps
  // its old value.
  if (!(maxDistance >= 0) || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
  const float extents[3] = {maxDistance, maxDistance, maxDistance};
  dtPolyRef ref = 0;
  float nearest[3];
  // A search that finds nothing still reports success, with ref left at 0, so both are tested.
  if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, extents, &impl_->filter, &ref, nearest)) || ref == 0)
    return false;
  const Vec3 found = FromArray(nearest);
  // The search volume is a box, whose corners reach beyond maxDistance: for a limit of 1, a point
  // offset by (0.9, 0, 0.9) fits the box but is about 1.27 away.
  if (glm::distance(found, p) > maxDistance) return false;
  hit = found;
  return true;
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, std::vector<Vec3>& corners) const {
  // Cleared first, so the early failures leave the caller with an empty list.
  corners.clear();
  dtNavMeshQuery& q = *impl_->query;
  dtPolyRef startRef = 0, endRef = 0;
  float start[3], end[3];
  if (dtStatusFailed(q.findNearestPoly(&from.x, kEndExtents, &impl_->filter, &startRef, start)) || !startRef) return false;
  if (dtStatusFailed(q.findNearestPoly(&to.x, kEndExtents, &impl_->filter, &endRef, end)) || !endRef) return false;
  dtPolyRef polys[kMaxPathPolys];
  int count = 0;
  if (dtStatusFailed(q.findPath(startRef, endRef, start, end, &impl_->filter, polys, &count, kMaxPathPolys)) ||
      count == 0)
    return false;
  // A partial path ends at the point of its last polygon nearest the goal.
  if (polys[count - 1] != endRef) q.closestPointOnPoly(polys[count - 1], end, end, nullptr);
  float straight[kMaxPathPolys * 3];
  int straightCount = 0;
  // Pulls the polygon chain tight into the points where the route bends, with start and end
  // included.
  if (dtStatusFailed(q.findStraightPath(start, end, polys, count, straight, nullptr, nullptr, &straightCount,
                                        kMaxPathPolys)))
    return false;
  for (int i = 0; i < straightCount; ++i) corners.push_back(FromArray(&straight[i * 3]));
  return !corners.empty();
}

int NavMesh::polygonCount() const { return impl_->polygons; }
