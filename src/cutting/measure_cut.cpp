#include "cutting/measure_cut.hpp"

#include "cutting/loop_shape.hpp"
#include "cutting/mesh_builders.hpp"
#include "geometry/areas.hpp"

#include <cmath>

namespace {
// CutHole::CleanUpMesh for a floor copy: the floor is a scene root, so its placement is
// its transform.
void CleanUp(Mesh& mesh, const Placement& floor) {
  std::vector<int> deleteIndices;
  const std::vector<Vec3>& v = mesh.vertices();
  for (std::size_t i = 0; i < v.size(); ++i) {
    const Vec3 p = floor.position + floor.rotation * (floor.scale * v[i]);
    if (!(std::abs(p.y) <= 0.1f)) deleteIndices.push_back(static_cast<int>(i));
  }
  Utils::RemoveIndices(mesh, deleteIndices, false);
}
}  // namespace

namespace Cutting {
Measure MeasureCut(const FloorCopy& floor, const Mesh& cutter, const Placement& cutterAt,
                   const std::vector<Vec3>& loop) {
  Measure m;
  Debug::Capture capture(m.log);

  // The flat floor splits in two along the cutter; anything else goes through the general
  // boolean, with the whole loop as the piece.
  CsgSplit split = Csg::SplitPlanar(floor.mesh, floor.at, cutter, cutterAt, Cutting::kFloorSnap);
  if (split.ok) {
    m.ok = true;
    m.newMesh = std::make_shared<Mesh>(std::move(split.outside));
    // The piece sits just above the trail, like the outline drawn around it.
    std::vector<Vec3> v = split.inside.vertices();
    const float top = loop.front().y + 0.01f;
    for (Vec3& p : v) p.y = top;
    m.piece = std::make_shared<Mesh>("Triangulate_Mesh");
    m.piece->SetVertices(std::move(v));
    m.piece->SetTriangles(split.inside.triangles());
    m.piece->RecalculateNormals();
    m.piece->RecalculateBounds();
    m.outline = std::move(split.outline);
    for (Vec3& p : m.outline) p.y = loop.front().y;
  } else {
    CsgResult result = Csg::Difference(floor.mesh, floor.at, cutter, cutterAt);
    if (!result.ok) Debug::Log("Mesh boolean failed: {0}", result.error);
    m.ok = result.ok;
    m.newMesh = std::make_shared<Mesh>(std::move(result.mesh));
    std::vector<Vec3> outline = loop;
    m.piece = Utils::MakePlaneMesh(outline);
  }
  CleanUp(*m.newMesh, floor.at);
  m.newMesh->RecalculateBounds();

  m.pieceArea = std::abs(Utils::CalculateSurfaceArea(*m.piece));
  m.area0 = Utils::CalculateSurfaceArea(floor.mesh) * floor.localScale.x * floor.localScale.z;
  m.area1 = Utils::CalculateSurfaceArea(*m.newMesh);
  m.deltaArea = std::abs(m.area0 - m.area1);
  // NaN anywhere makes the comparisons false: a rejection, like a failed boolean.
  if (!std::isfinite(m.pieceArea) || !std::isfinite(m.deltaArea)) m.ok = false;
  return m;
}


Measure WarmUpSplit() {
  FloorCopy floor;
  std::vector<Vec3> v;
  std::vector<int> t;
  for (int z = 0; z <= 2; ++z)
    for (int x = 0; x <= 2; ++x) v.emplace_back(static_cast<float>(x) - 1, 0.0f, static_cast<float>(z) - 1);
  for (int z = 0; z < 2; ++z)
    for (int x = 0; x < 2; ++x) {
      const int i = z * 3 + x;
      for (int k : {i, i + 3, i + 1, i + 1, i + 3, i + 4}) t.push_back(k);
    }
  floor.mesh.SetVertices(std::move(v));
  floor.mesh.SetTriangles(std::move(t));
  std::vector<Vec3> loop;
  for (int k = 0; k < 12; ++k) {
    const float a = static_cast<float>(k) * 0.5236f;
    loop.emplace_back(0.6f * std::cos(a) + 0.1f, 0.05f, 0.6f * std::sin(a) - 0.1f);
  }
  std::shared_ptr<Mesh> cutter = Utils::MakeMesh(loop);
  return MeasureCut(floor, *cutter, Placement{}, loop);
}

FloorCopy FloorLeft(const FloorCopy& start, const Measure& m) {
  if (!m.Accepted()) return start;
  return FloorCopy{*m.newMesh, {start.at.position, start.at.rotation, Vec3(1)}, Vec3(1)};
}
}  // namespace Cutting
