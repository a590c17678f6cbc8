#pragma once
// The floor's part in a cut: trims what the mesh boolean leaves off the floor's plane, and
// lends the cutter its material. It also carries a developer tool that cuts holes by editing
// the floor's triangles directly: with the tool switched on, pointer presses on the floor
// pick ring vertices (each joined to the one before by a mesh edge) and "c" cuts the ring out.
#include "cutting/mesh_builders.hpp"
#include "geometry/mesh_topology.hpp"
#include "platform/mesh/mesh.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/material.hpp"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Camera;
class MeshCollider;
struct CutInFlight;

class CutHole : public Component {
 public:
  std::shared_ptr<Material> blackMat;
  /// Drawn on the (hidden) cutter of every cut.
  std::shared_ptr<Material> blueMat;
  /// Developer markers: 1 = picks (and the "hit index" log), 2 = re-triangulated vertices,
  /// 3 = the cut ring's vertices.
  std::vector<int> debug;

  // The developer hole cutter.
  /// Switches pointer picking on; the toggle key flips it during play.
  bool developerCutter = false;
  std::string toggleKey = "h";
  std::string cutKey = "c";
  /// The floor's mesh and working copies of it, in the floor's own frame.
  std::shared_ptr<Mesh> mesh;
  std::vector<Vec3> vertices;
  std::vector<int> triangles;
  std::vector<Vec2> uvs;
  Ref<Camera> cam;
  Ref<MeshCollider> mc;
  /// Picked vertex numbers in pick order, and the traced ring of the last cut.
  std::vector<int> holeIndices;
  std::vector<int> cutIndices;
  /// Parent of the debug markers, made when the tool is first switched on.
  Ref<GameObject> click;
  AdjacencyMap adjNodes;
  /// The last cut whose split was posted for this floor: a cut posted while it is still in
  /// flight starts from the floor as that one will leave it (kept by the cut routine).
  std::shared_ptr<CutInFlight> lastCut;

  /// Drops every vertex more than 0.1 from height 0 once the floor's placement is applied
  /// to it, with every triangle that uses one. Trims `mesh` in place and returns it.
  Mesh& CleanUpMesh(Mesh& mesh) const;

  /// Also warms the cut's code (Cutting::WarmUp) while the level is being built.
  void Awake() override;
  void Update() override;

  /// Picks at the floor point under the pointer (a ray from the camera through it).
  void SplitMouse();
  /// One pick at the floor point below `p`: a new vertex there, or the hit triangle's corner
  /// within 0.2 of it; joined to the previous pick by a mesh edge.
  void Split(const Vec3& p);
  /// Closes the ring of picks and removes every triangle on or inside it. Fewer than two
  /// picks make no ring: nothing happens.
  void Cut();
  /// Makes vertices n and m neighbours by re-triangulating the triangles between them: a
  /// fan over the hull of the cut corners where the removed triangles fill it exactly,
  /// otherwise the strip the segment crosses, made again on each side of it. False, with
  /// nothing changed, when neither fits (the segment runs through a corner).
  bool ConnectIndices(int n, int m);
  /// (k, k, a, b) when triangle k holds a and b; (t1, t2, e) when a and b are opposite
  /// corners of triangles t1 and t2 across edge e; all -1 otherwise.
  std::array<int, 4> CheckEdge(int a, int b) const;
  /// The breadth-first path over the neighbours from p toward q (p first, q left out);
  /// empty when q cannot be reached.
  std::vector<int> FindNextAdj(int p, int q) const;
  /// The neighbours of p in the order they were met; none for a vertex without any.
  std::vector<int> GetNeighborsAdj(int p) const;

  /// The edge of triangle (p0, p1, p2) facing corner a, lower number first; (-1, -1) when a
  /// is no corner.
  static std::pair<int, int> FindOppositeEdge(int a, int p0, int p1, int p2);
  /// n, m and the ends of every edge the segment from n to m crosses (ends touching count),
  /// except edges that end at n or m; in the order first met.
  static std::vector<int> FindCuts(const std::vector<Vec3>& vertices, const std::vector<int>& triangles, int n,
                                   int m);
  /// The numbers of the triangles whose three corners are all in `subIndices`.
  static std::vector<int> FindTriangles(const std::vector<int>& triangles, const std::vector<int>& subIndices);
  /// A closed prism 1 unit tall around the loop: top and bottom fans around the loop's mean,
  /// walls facing out. Fewer than 3 points give an empty mesh.
  static std::shared_ptr<Mesh> FormMesh(const std::vector<Vec3>& linePoses);

 private:
  bool HasDebug(int flag) const;
  /// Takes fresh working copies when the floor's mesh is not the one last edited here (a
  /// game cut replaced it); the picks so far are dropped with them.
  void SyncWithFloor();
  void TakeWorkingCopies();
  /// Hands the working copies to the mesh and the collider.
  void Install(bool trianglesFirst);
  void Marker(const Vec3& worldPoint, bool cylinder, const std::shared_ptr<Material>& material, Transform& parent);
  Transform& Click();

  std::uint64_t installedVersion_ = 0;
};
