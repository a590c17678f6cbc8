// The developer hole cutter of the floor's CutHole: picks become ring vertices joined by
// mesh edges, and the cut removes the triangles on and inside the ring.
#include "cutting/cut_hole.hpp"

#include "cutting/cut_coroutine.hpp"
#include "geometry/convex_hull.hpp"
#include "geometry/orientation.hpp"
#include "geometry/point_in_polygon.hpp"
#include "geometry/segments.hpp"
#include "platform/input/input.hpp"
#include "platform/log/debug.hpp"
#include "platform/mesh/primitives.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics.hpp"
#include "platform/scene/camera.hpp"
#include "platform/scene/mesh_filter.hpp"
#include "platform/scene/mesh_renderer.hpp"
#include "platform/scene/scene.hpp"
#include "platform/triangulate/triangulator.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <unordered_set>

namespace {
// World-space reach of both rays: the pointer's ray in SplitMouse and the downward one in Split.
constexpr float kRayLength = 1000;
// Compared with distances in the floor's own frame, so the reach on screen changes with the
// floor's scale.
constexpr float kSnapDistance = 0.2f;

// The sign is tested first: a negative number cast to size_t would wrap to a huge one.
bool InRange(int i, std::size_t count) { return i >= 0 && static_cast<std::size_t>(i) < count; }

// Twice the signed area of (a, b, c) in the floor's plane, in double.
double Orient(const Vec3& a, const Vec3& b, const Vec3& c) {
  // Widening to double before subtracting keeps small areas from being lost to float rounding.
  // With (x, z) points a = (0, 0), b = (1, 0), c = (0, 1) this gives 1; swapping b and c gives -1.
  return (double(b.x) - a.x) * (double(c.z) - a.z) - (double(b.z) - a.z) * (double(c.x) - a.x);
}

// A planned change, not yet applied. The numbers in `removed` refer to the triangle list as it was
// passed in, so the caller must take those out before it appends `added`.
struct Corridor {
  std::vector<int> removed;  // triangle numbers
  std::vector<int> added;    // three vertex numbers a triangle
};

// Joins n and m the way a constrained triangulation inserts an edge: the triangles the open
// segment n-m passes through are taken out, and the two halves of the hole they leave, one
// each side of the segment, are ear-clipped again. Empty when that is not possible here: a
// corner lies on the segment, or the triangles do not make one simple strip.
std::optional<Corridor> CorridorPatch(const std::vector<Vec3>& v, const std::vector<int>& triangles, int n, int m) {
  // Neither n nor m is checked here; ConnectIndices has tested both against the vertex count
  // before it calls.
  const Vec3 &a = v[static_cast<std::size_t>(n)], &b = v[static_cast<std::size_t>(m)];
  const double length2 = (double(b.x) - a.x) * (double(b.x) - a.x) + (double(b.z) - a.z) * (double(b.z) - a.z);
  // Coinciding ends give the segment no direction, and the division by length2 below would fail.
  if (length2 <= 0) return std::nullopt;
  // True only for a proper crossing: each segment must have its ends strictly on opposite sides of
  // the other. Edges ending at n or m merely touch the segment there and do not count.
  auto crossed = [&](int e0, int e1) {
    if (e0 == n || e0 == m || e1 == n || e1 == m) return false;
    const Vec3 &p = v[static_cast<std::size_t>(e0)], &q = v[static_cast<std::size_t>(e1)];
    // For a = (0, 0), b = (2, 0), p = (1, -1), q = (1, 1) the first product is -2 * 2 and the
    // second 2 * -2, so both are negative and the edge is crossed.
    return Orient(a, b, p) * Orient(a, b, q) < 0 && Orient(p, q, a) * Orient(p, q, b) < 0;
  };
  Corridor c;
  // Two neighbouring triangles with the same winding run along their shared edge in opposite
  // directions, so it cancels and only the rim is left. Triangles (0, 1, 2) and (2, 1, 3) lose 1-2
  // and leave 0-1, 1-3, 3-2, 2-0.
  std::map<std::pair<int, int>, int> boundary;  // directed edge -> uses, reverse pairs cancel
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int t0 = triangles[i], t1 = triangles[i + 1], t2 = triangles[i + 2];
    if (!crossed(t0, t1) && !crossed(t1, t2) && !crossed(t2, t0)) continue;
    c.removed.push_back(static_cast<int>(i / 3));
    for (auto [p, q] : {std::pair{t0, t1}, std::pair{t1, t2}, std::pair{t2, t0}}) {
      // A corner of the strip on the segment would pinch it in two.
      const Vec3& w = v[static_cast<std::size_t>(p)];
      // Position of the corner along the segment: 0 at n, 1 at m.
      const double along = ((double(w.x) - a.x) * (double(b.x) - a.x) + (double(w.z) - a.z) * (double(b.z) - a.z)) / length2;
      // Orient is the segment's length times the corner's distance from its line, so this bound
      // treats a corner as on the line when it is within a billionth of the length.
      if (p != n && p != m && along > 0 && along < 1 && std::abs(Orient(a, b, w)) <= 1e-9 * length2) return std::nullopt;
      if (auto it = boundary.find({q, p}); it != boundary.end())
        boundary.erase(it);
      else
        ++boundary[{p, q}];
    }
  }
  if (c.removed.empty()) return std::nullopt;
  // Walk the strip's rim from n round to n.
  std::map<int, int> next;
  for (const auto& [edge, uses] : boundary) {
    // Each rim vertex may have just one way out. A second one means that the strip touches itself
    // or that its triangles are not wound alike.
    if (uses != 1 || !next.emplace(edge.first, edge.second).second) return std::nullopt;
  }
  std::vector<int> rim{n};
  // The size limit ends the walk even if the edges run into a cycle that never comes back to n.
  while (rim.size() <= next.size()) {
    auto it = next.find(rim.back());
    if (it == next.end()) return std::nullopt;
    if (it->second == n) break;
    rim.push_back(it->second);
  }
  // A walk shorter than the rim means there is a second, separate loop, so the strip is not one
  // simple piece.
  if (rim.size() != next.size()) return std::nullopt;
  const auto at = std::find(rim.begin(), rim.end(), m);
  if (at == rim.end()) return std::nullopt;
  // Each side: its chain of the rim closed by the new edge, ear-clipped.
  const std::vector<std::vector<int>> sides{{rim.begin(), at + 1}, [&] {
                                              // For a rim n, x, m, y the first side is n, x, m and
                                              // this one is m, y, n. Both close along the new edge
                                              // between n and m.
                                              std::vector<int> other(at, rim.end());
                                              other.push_back(n);
                                              return other;
                                            }()};
  for (const std::vector<int>& side : sides) {
    std::vector<Vec2> outline;
    for (int k : side) outline.push_back({v[static_cast<std::size_t>(k)].x, v[static_cast<std::size_t>(k)].z});
    const std::vector<int> ears = Triangulator::Triangulate(outline);
    // A simple polygon of k corners clips into k - 2 triangles, so a side of 5 corners must give 9
    // numbers. Any other count means that the clipping failed.
    if (ears.size() != 3 * (side.size() - 2)) return std::nullopt;
    // The clipper's numbers are positions in the outline; they are mapped back to vertex numbers
    // here.
    for (int e : ears) c.added.push_back(side[static_cast<std::size_t>(e)]);
  }
  return c;
}
}  // namespace

void CutHole::Awake() {
  if (auto* filter = GetComponent<MeshFilter>(); filter && filter->mesh) {
    // The mesh object is shared with the filter, not copied, so what Install writes into it is
    // what the filter holds.
    mesh = filter->mesh;
    TakeWorkingCopies();
  }
  cam = Camera::main();
  mc = GetComponent<MeshCollider>();
  Cutting::WarmUp();
}

void CutHole::Update() {
  if (Input::GetKeyDown(toggleKey)) {
    developerCutter = !developerCutter;
    Debug::Log("Developer cutter {0}", developerCutter ? "on" : "off");
  }
  // The toggle is read first, so a press in the same frame already follows the new state.
  if (developerCutter && Input::GetMouseButtonDown(0)) SplitMouse();
  // The cut key is read whether or not picking is on, so picks made before switching the tool off
  // can still be cut out.
  if (Input::GetKeyDown(cutKey)) Cut();
}

bool CutHole::HasDebug(int flag) const { return std::find(debug.begin(), debug.end(), flag) != debug.end(); }

// Needs a mesh to be set. The picks are vertex numbers and mean nothing against another vertex
// list, so they are cleared together with the copies.
void CutHole::TakeWorkingCopies() {
  vertices = mesh->vertices();
  triangles = mesh->triangles();
  uvs = mesh->uv();
  adjNodes = Utils::GetAdjNodes(*mesh);
  holeIndices.clear();
  cutIndices.clear();
  installedVersion_ = mesh->version();
}

void CutHole::SyncWithFloor() {
  auto* filter = GetComponent<MeshFilter>();
  if (!filter || !filter->mesh) return;
  // Both tests are needed: the pointer tells when the filter was given another mesh, the version
  // when the same mesh was edited by someone else.
  if (filter->mesh == mesh && mesh->version() == installedVersion_) return;
  // Read now, because TakeWorkingCopies empties the list.
  const bool hadPicks = !holeIndices.empty();
  mesh = filter->mesh;
  TakeWorkingCopies();
  mc = GetComponent<MeshCollider>();
  if (hadPicks) Debug::Log("Developer cutter: the floor mesh changed since the last pick; the picks start over");
}

// The order keeps triangle numbers within the vertex list at each step. A pick adds a vertex, so
// vertices go first; a cut shortens the list, so the renumbered triangles go first.
void CutHole::Install(bool trianglesFirst) {
  if (trianglesFirst) {
    mesh->SetTriangles(triangles);
    mesh->SetVertices(vertices);
  } else {
    mesh->SetVertices(vertices);
    mesh->SetTriangles(triangles);
  }
  if (uvs.size() == vertices.size()) mesh->SetUV(uvs);
  mesh->RecalculateNormals();
  mesh->RecalculateTangents();
  mesh->RecalculateBounds();
  triangles = mesh->triangles();  // the mesh drops what names no vertex; stay in step with it
  if (MeshCollider* collider = mc.get()) {
    collider->ClearMesh();
    collider->SetMesh(mesh);
  }
  // Recorded after the last edit, so that SyncWithFloor does not take this change for a foreign
  // one and drop the picks.
  installedVersion_ = mesh->version();
}

Transform& CutHole::Click() {
  if (!click) click = &scene().CreateObject("Click");
  return click->transform();
}

void CutHole::Marker(const Vec3& worldPoint, bool cylinder, const std::shared_ptr<Material>& material,
                     Transform& parent) {
  GameObject& m = scene().CreateObject(cylinder ? "Cylinder" : "Cube");
  // The parent is set before the world position, so the marker ends up at worldPoint wherever the
  // parent stands.
  m.transform().SetParent(&parent, false);
  m.transform().SetPosition(worldPoint);
  m.transform().SetLocalScale(Vec3(0.1f));
  m.AddComponent<MeshFilter>().mesh = cylinder ? Primitives::Cylinder(0.5f, 1, 8) : Primitives::Box(Vec3(1));
  m.AddComponent<MeshRenderer>().sharedMaterial = material;
}

void CutHole::SplitMouse() {
  Camera* camera = cam.get();
  if (!camera) camera = (cam = Camera::main()).get();
  const Physics* physics = Physics::current();
  if (!camera || !physics) return;
  Ray ray = camera->ScreenPointToRay(Input::mousePosition(), Input::screenSize());
  // The floor's layer alone: what stands on it or over it (riders, the tap area's trigger)
  // would move the pick to the floor below the point where the ray met it.
  RaycastHit hit;
  // The mask holds a single bit, so layer 8 gives 256. Other objects may share the layer, hence
  // the second test on the object that was hit.
  if (physics->Raycast(ray.origin, ray.direction, kRayLength, hit, 1u << gameObject().layer) &&
      hit.gameObject == &gameObject())
    Split(hit.point + Vectors::up);
}

void CutHole::Split(const Vec3& p) {
  // Must come before the ray: the triangle number in the hit is used as an index into the working
  // copies, which have to match the floor's current mesh.
  SyncWithFloor();
  const Physics* physics = Physics::current();
  if (!mesh || !physics) return;
  // Only the floor's own triangles can be picked: its layer alone, and a hit on it.
  RaycastHit hit;
  if (!physics->Raycast(p, Vectors::down, kRayLength, hit, 1u << gameObject().layer)) return;
  if (hit.gameObject != &gameObject()) return;
  const int t = hit.triangleIndex;
  if (HasDebug(1)) Debug::Log("hit index = {0}", t);
  if (t < 0 || static_cast<std::size_t>(3 * t) >= triangles.size()) return;

  const int a = triangles[3 * static_cast<std::size_t>(t)];
  const int b = triangles[3 * static_cast<std::size_t>(t) + 1];
  const int c = triangles[3 * static_cast<std::size_t>(t) + 2];
  if (!InRange(a, vertices.size()) || !InRange(b, vertices.size()) || !InRange(c, vertices.size())) return;
  // The mesh lives in the floor's frame, which the level scales: compare there.
  const Vec3 local = transform().InverseTransformPoint(hit.point);
  const float dA = glm::distance(local, vertices[static_cast<std::size_t>(a)]);
  const float dB = glm::distance(local, vertices[static_cast<std::size_t>(b)]);
  const float dC = glm::distance(local, vertices[static_cast<std::size_t>(c)]);
  int snap = -1;
  // A corner is taken only if it is strictly the nearest and within reach: distances 0.15, 0.5 and
  // 0.6 to a, b and c pick a. Otherwise the pick becomes a new vertex.
  if (dC < dB && dC < kSnapDistance && dC < dA)
    snap = c;
  else if (dB < dC && dB < dA && dB < kSnapDistance)
    snap = b;
  else if (dA < dC && dA < dB && dA < kSnapDistance)
    snap = a;

  if (snap >= 0 && !holeIndices.empty() && holeIndices.back() == snap) return;  // the same corner again
  // Kept to take the pick back when it cannot be joined to the last one.
  const std::size_t vertexCount = vertices.size(), uvCount = uvs.size();
  const std::vector<int> trianglesBefore = triangles;
  const AdjacencyMap adjacencyBefore = adjNodes;
  int k = snap;
  if (snap < 0) {
    // The old count is the number the new vertex gets, so it is read before the vertex is
    // appended.
    k = static_cast<int>(vertices.size());
    const std::vector<Vec2>& meshUV = mesh->uv();
    // The new vertex takes the plain mean of the three corners' coordinates. If the lists do not
    // match one to one, nothing is added and Install leaves the mesh's coordinates alone.
    if (uvs.size() == vertices.size() && meshUV.size() == vertices.size())
      uvs.push_back((meshUV[static_cast<std::size_t>(a)] + meshUV[static_cast<std::size_t>(b)] +
                     meshUV[static_cast<std::size_t>(c)]) / 3.0f);
    vertices.push_back(local);
  }
  // Added before joining, because ConnectIndices does nothing with fewer than two picks and the
  // call below reads the previous pick as the last but one.
  holeIndices.push_back(k);

  if (snap < 0) {
    // The hit triangle becomes three around k with its winding kept: (4, 7, 9) with k = 20 gives
    // (20, 4, 7), (20, 7, 9) and (20, 9, 4).
    triangles.insert(triangles.end(), {k, a, b, k, b, c, k, c, a});
    OrderedSet<int>& around = adjNodes[k];
    for (int corner : {a, b, c}) {
      around.Add(corner);
      adjNodes[corner].Add(k);
    }
    // The new triangles were appended at the end, so t still names the old one.
    triangles = Utils::RemoveTriangle(triangles, {t});
  }
  // On failure the working copies and the pick list go back to their state before this pick. The
  // mesh itself needs no undoing, since Install runs only at the end.
  if (holeIndices.size() >= 2 && !ConnectIndices(k, holeIndices[holeIndices.size() - 2])) {
    vertices.resize(vertexCount);
    uvs.resize(uvCount);
    triangles = trianglesBefore;
    adjNodes = adjacencyBefore;
    holeIndices.pop_back();
    Debug::Log("Developer cutter: that pick is too far from the last one to join them in one patch; pick closer");
    return;
  }
  if (HasDebug(1)) Marker(hit.point, true, blackMat, Click());
  Install(false);
}

// Changes only the working copies; the caller hands them to the mesh with Install. True also means
// that there was nothing to do.
bool CutHole::ConnectIndices(int n, int m) {
  if (holeIndices.size() < 2) return true;
  if (!InRange(n, vertices.size()) || !InRange(m, vertices.size())) return true;
  const std::array<int, 4> edge = CheckEdge(n, m);
  // CheckEdge repeats the triangle number when one triangle holds both vertices, so they are
  // already joined. The -1 test is needed because its "nothing found" answer has equal entries
  // too.
  if (edge[0] == edge[1] && edge[0] != -1) return true;

  std::vector<int> s = FindCuts(vertices, triangles, n, m);
  // This can include triangles the segment does not cross, or miss some that it does; the area
  // comparison below decides whether the set is usable.
  const std::vector<int> removed = FindTriangles(triangles, s);
  const std::vector<int> hull = Utils::MakeConvexIndices(s, vertices, n);
  // The fan over the hull of s replaces the removed triangles only where they fill that hull
  // exactly (they lie side by side, so equal areas say they do) and every corner of s is a
  // corner of the hull. Otherwise the fan would lie over triangles that stay, or pass by a
  // corner (m itself, or one that triangles outside still use) along a hull edge.
  auto area = [&](int a, int b, int c) {
    const Vec3 &p = vertices[static_cast<std::size_t>(a)], &q = vertices[static_cast<std::size_t>(b)],
               &r = vertices[static_cast<std::size_t>(c)];
    return 0.5 * std::abs((double(q.x) - p.x) * (double(r.z) - p.z) - (double(r.x) - p.x) * (double(q.z) - p.z));
  };
  double removedArea = 0, hullArea = 0;
  for (int t : removed)
    removedArea += area(triangles[3 * static_cast<std::size_t>(t)], triangles[3 * static_cast<std::size_t>(t) + 1],
                        triangles[3 * static_cast<std::size_t>(t) + 2]);
  for (std::size_t i = 1; i + 1 < hull.size(); ++i) hullArea += area(hull[0], hull[i], hull[i + 1]);
  // The tolerance is relative for large hulls and fixed for small ones: an area of 50 allows
  // 0.0005, an area of 0.3 allows 0.00001.
  if (hull.size() != s.size() || std::abs(removedArea - hullArea) > 1e-5 * std::max(1.0, hullArea)) {
    std::optional<Corridor> corridor = CorridorPatch(vertices, triangles, n, m);
    if (!corridor) return false;
    triangles = Utils::RemoveTriangle(triangles, corridor->removed);
    for (std::size_t i = 0; i + 2 < corridor->added.size(); i += 3) {
      const int t[3] = {corridor->added[i], corridor->added[i + 1], corridor->added[i + 2]};
      triangles.insert(triangles.end(), t, t + 3);
      // Links are stored in both directions, because FindNextAdj reads only the list of the vertex
      // it stands on. At j = 2 the remainder wraps to 0 and closes the triangle.
      for (int j = 0; j < 3; ++j) {
        adjNodes[t[j]].Add(t[(j + 1) % 3]);
        adjNodes[t[(j + 1) % 3]].Add(t[j]);
      }
    }
    return true;
  }

  if (HasDebug(2))
    for (int i : s) Marker(transform().TransformPoint(vertices[static_cast<std::size_t>(i)]), false, blueMat, Click());
  triangles = Utils::RemoveTriangle(triangles, removed);
  // The fan pairs consecutive corners, so it needs them in hull order, not in the order the cuts
  // were met. Four corners give (s0, s1, s2) and (s0, s2, s3).
  s = hull;
  for (std::size_t i = 1; i + 1 < s.size(); ++i) {
    const int si = s[i], sj = s[i + 1];
    triangles.insert(triangles.end(), {s[0], si, sj});
    adjNodes[s[0]].Add(si);
    adjNodes[s[0]].Add(sj);
    adjNodes[si].Add(s[0]);
    adjNodes[si].Add(sj);
    adjNodes[sj].Add(s[0]);
    adjNodes[sj].Add(si);
  }
  return true;
}

std::pair<int, int> CutHole::FindOppositeEdge(int a, int p0, int p1, int p2) {
  const int lo = std::min({p0, p1, p2}), hi = std::max({p0, p1, p2});
  // The sum less both extremes leaves the middle number: 7, 2, 5 gives 14 - 2 - 7 = 5. Sorted
  // pairs let an edge compare equal from either of its triangles.
  const int mid = p0 + p1 + p2 - lo - hi;
  if (a == lo) return {mid, hi};
  if (a == mid) return {lo, hi};
  if (a == hi) return {lo, mid};
  return {-1, -1};
}

std::array<int, 4> CutHole::CheckEdge(int a, int b) const {
  // Edges seen so far that face a or b, with their triangle. For a = 1, b = 4 and triangles (1, 2,
  // 3), (3, 2, 4), the first stores edge (2, 3) as facing a; the second finds it facing b, giving
  // (0, 1, 2, 3).
  std::map<std::pair<int, int>, int> facingA, facingB;
  std::array<int, 4> result{-1, -1, -1, -1};
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
    const int k = static_cast<int>(i / 3);
    const int p0 = triangles[i], p1 = triangles[i + 1], p2 = triangles[i + 2];
    const bool holdsA = a == p0 || a == p1 || a == p2;
    const bool holdsB = b == p0 || b == p1 || b == p2;
    if (holdsA && holdsB) {
      result = {k, k, a, b};
      break;
    }
    const std::pair<int, int> ea = FindOppositeEdge(a, p0, p1, p2), eb = FindOppositeEdge(b, p0, p1, p2);
    if (auto it = facingA.find(eb); it != facingA.end()) {
      result = {it->second, k, eb.first, eb.second};
      break;
    }
    if (auto it = facingB.find(ea); it != facingB.end()) {
      result = {k, it->second, ea.first, ea.second};
      break;
    }
    // A triangle without the corner yields (-1, -1). Storing that would make unrelated triangles
    // look like neighbours across an edge.
    if (ea.first != -1) facingA[ea] = k;
    if (eb.first != -1) facingB[eb] = k;
  }
  Debug::Log("check edge = ({0}, {1}, {2}, {3})", result[0], result[1], result[2], result[3]);
  return result;
}

std::vector<int> CutHole::FindCuts(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, int n,
                                   int m) {
  OrderedSet<int> cuts;
  if (InRange(n, vertices.size()) && InRange(m, vertices.size())) {
    const Vec3& from = vertices[static_cast<std::size_t>(n)];
    const Vec3& to = vertices[static_cast<std::size_t>(m)];
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const int i0 = triangles[i], i1 = triangles[i + 1], i2 = triangles[i + 2];
      for (auto [e0, e1] : {std::pair{i0, i1}, std::pair{i0, i2}, std::pair{i2, i1}}) {
        if (!InRange(e0, vertices.size()) || !InRange(e1, vertices.size())) continue;
        // Such an edge meets the segment at its own end, and since touching counts here it would
        // always be reported.
        if (e0 == n || e0 == m || e1 == n || e1 == m) continue;
        Vec3 p;
        if (!Utils::IsIntersecting(from, to, vertices[static_cast<std::size_t>(e0)], vertices[static_cast<std::size_t>(e1)],
                                   p, true))
          continue;
        cuts.Add(e0);
        cuts.Add(e1);
      }
    }
  }
  // Edges at n and m were skipped above, so these two come last in the result, and it is never
  // empty.
  cuts.Add(n);
  cuts.Add(m);
  return cuts.items();
}

std::vector<int> CutHole::FindTriangles(const std::vector<int>& triangles, const std::vector<int>& subIndices) {
  const std::unordered_set<int> sub(subIndices.begin(), subIndices.end());
  std::vector<int> found;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    if (sub.count(triangles[i]) && sub.count(triangles[i + 1]) && sub.count(triangles[i + 2]))
      found.push_back(static_cast<int>(i / 3));
  return found;
}

std::vector<int> CutHole::GetNeighborsAdj(int p) const {
  // Looked up with find, since operator[] would insert an entry and cannot be used in a const
  // method.
  auto it = adjNodes.find(p);
  return it == adjNodes.end() ? std::vector<int>{} : it->second.items();
}

// Paths are extended in order of length, so the one returned has the fewest edges. Leaving q out
// lets Cut string the legs together: 4-6-9 gives 4, 6, and the next leg starts with 9.
std::vector<int> CutHole::FindNextAdj(int p, int q) const {
  std::deque<std::vector<int>> paths{{p}};
  std::unordered_set<int> seen{p};
  while (!paths.empty()) {
    std::vector<int> path = std::move(paths.front());
    paths.pop_front();
    for (int x : GetNeighborsAdj(path.back())) {
      if (seen.count(x)) continue;
      if (x == q) return path;
      std::vector<int> longer = path;
      longer.push_back(x);
      paths.push_back(std::move(longer));
      // Marked when queued, not when taken out, so no vertex enters the queue twice.
      seen.insert(x);
    }
  }
  return {};
}

void CutHole::Cut() {
  // Comes before the count, because picks made on a mesh that has since been replaced are dropped
  // here.
  SyncWithFloor();
  if (holeIndices.size() < 2) {
    // The key is read during normal play too, so the message is held back when the tool is off and
    // nothing was picked.
    if (developerCutter || !holeIndices.empty())
      Debug::Log("Developer cutter: a ring needs two picks or more; nothing cut");
    return;
  }
  if (!ConnectIndices(holeIndices.front(), holeIndices.back())) {
    Debug::Log("Developer cutter: the first and last picks are too far apart to close the ring in one patch; "
               "nothing cut (pick once more, nearer the first)");
    return;
  }

  cutIndices.clear();
  for (std::size_t i = 0; i < holeIndices.size(); ++i) {
    // The remainder closes the ring: picks 4, 9, 12 give the legs 4 to 9, 9 to 12 and 12 to 4.
    std::vector<int> leg = FindNextAdj(holeIndices[i], holeIndices[(i + 1) % holeIndices.size()]);
    cutIndices.insert(cutIndices.end(), leg.begin(), leg.end());
  }
  if (HasDebug(3)) {
    Transform& parent = scene().CreateObject("Debug").transform();
    for (int i : cutIndices) Marker(transform().TransformPoint(vertices[static_cast<std::size_t>(i)]), false, blueMat, parent);
  }

  std::vector<Vec3> ring;
  for (int i : cutIndices) ring.push_back(vertices[static_cast<std::size_t>(i)]);
  const std::unordered_set<int> onRing(cutIndices.begin(), cutIndices.end());
  // Ring vertices are marked by number, so the result does not hang on how the polygon test treats
  // points on its own boundary.
  std::vector<bool> inside(vertices.size(), false);
  for (std::size_t v = 0; v < vertices.size(); ++v)
    inside[v] = onRing.count(static_cast<int>(v)) || Utils::PointInPolygon(ring, vertices[v]);

  std::vector<int> removed;
  for (std::size_t i = 0; i + 2 < triangles.size(); i += 3)
    if (inside[static_cast<std::size_t>(triangles[i])] && inside[static_cast<std::size_t>(triangles[i + 1])] &&
        inside[static_cast<std::size_t>(triangles[i + 2])])
      removed.push_back(static_cast<int>(i / 3));
  triangles = Utils::RemoveTriangle(triangles, removed);

  // A vertex goes when it is strictly inside and no triangle left uses it: a triangle that
  // straddles the ring keeps its corners.
  std::vector<bool> used(vertices.size(), false);
  for (int i : triangles) used[static_cast<std::size_t>(i)] = true;
  // New number of each vertex, -1 for a dropped one. If 2 and 4 go out of six, the table reads 0,
  // 1, -1, 2, -1, 3, and triangle (1, 3, 5) becomes (1, 2, 3).
  std::vector<int> renumber(vertices.size(), -1);
  std::vector<Vec3> keptVertices;
  std::vector<Vec2> keptUV;
  const bool withUV = uvs.size() == vertices.size();
  for (std::size_t v = 0; v < vertices.size(); ++v) {
    if (inside[v] && !onRing.count(static_cast<int>(v)) && !used[v]) continue;
    renumber[v] = static_cast<int>(keptVertices.size());
    keptVertices.push_back(vertices[v]);
    if (withUV) keptUV.push_back(uvs[v]);
  }
  // No -1 can be reached here, because a vertex that a remaining triangle uses is kept.
  for (int& i : triangles) i = renumber[static_cast<std::size_t>(i)];
  vertices = std::move(keptVertices);
  if (withUV) uvs = std::move(keptUV);

  Install(true);
  holeIndices.clear();
  cutIndices.clear();
  // Built after Install, from the renumbered mesh; the old map still has the numbers from before
  // the cut.
  adjNodes = Utils::GetAdjNodes(*mesh);
}

std::shared_ptr<Mesh> CutHole::FormMesh(const std::vector<Vec3>& linePoses) {
  auto prism = std::make_shared<Mesh>();
  const int n = static_cast<int>(linePoses.size());
  if (n < 3) {
    Debug::Log("FormMesh: a prism needs three points or more, got {0}", n);
    return prism;
  }
  std::vector<Vec3> v;
  std::vector<int> t;
  // Appends n loop points and then their mean, so a ring starting at `base` has its centre at base
  // + n. With 4 points the top is 0 to 3 with centre 4, the bottom 5 to 8 with centre 9.
  auto ringWithCentre = [&](float dy) {
    Vec3 sum(0);
    for (const Vec3& p : linePoses) {
      v.push_back(p + Vec3(0, dy, 0));
      sum += v.back();
    }
    v.push_back(sum / static_cast<float>(n));
  };
  // Reads the vertices just appended, so each ring must be added before its fan. The two caps ask
  // for opposite windings because they face opposite ways.
  auto fan = [&](int base, bool clockwise) {
    for (int i = 0; i < n; ++i) {
      std::vector<int> tri{base + n, base + i, base + (i + 1) % n};
      Utils::MakeClockWise(v, tri, clockwise);
      t.insert(t.end(), tri.begin(), tri.end());
    }
  };
  ringWithCentre(0.5f);
  fan(0, true);
  const int d = n + 1;
  ringWithCentre(-0.5f);
  fan(d, false);
  const Vec3 bottomCentre = v[static_cast<std::size_t>(d + n)];
  auto wall = [&](std::array<int, 3> tri) {
    const Vec3& a = v[static_cast<std::size_t>(tri[0])];
    const Vec3& b = v[static_cast<std::size_t>(tri[1])];
    const Vec3& c = v[static_cast<std::size_t>(tri[2])];
    Vec3 normal = Vectors::Normalized(glm::cross(b - a, c - a));
    // The direction from the bottom centre to a corner stands for "outward". A normal of (1, 0, 0)
    // and a corner offset of (0.5, 1, 0.5) are about 66 degrees apart, so that triangle keeps its
    // order.
    if (Vectors::Angle(normal, a - bottomCentre) > 90) std::reverse(tri.begin(), tri.end());
    t.insert(t.end(), tri.begin(), tri.end());
  };
  for (int i = 0; i < n; ++i) {
    const int j = (i + 1) % n;
    // Both triangles share the diagonal from i to d + j. With 4 points the last side, i = 3, wraps
    // to j = 0 and gives corners (0, 5, 3) and (5, 8, 3).
    wall({j, d + j, i});
    wall({d + j, d + i, i});
  }
  prism->SetVertices(std::move(v));
  prism->SetTriangles(std::move(t));
  return prism;
}
