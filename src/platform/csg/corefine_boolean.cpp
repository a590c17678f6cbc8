// Every CGAL include of the general path stays in this file.
#include "platform/csg/corefine_boolean.hpp"

#include "platform/csg/point_ids.hpp"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/bbox.h>
#include <CGAL/Polygon_mesh_processing/clip.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/Polygon_mesh_processing/repair_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <exception>
#include <functional>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// Builds a halfedge mesh from the triangle soup, welding equal points and removing faces
// without area (an earlier result rounded to float can hold some).
bool ToSurfaceMesh(const PlacedMesh& m, SurfaceMesh& out) {
  PointIds ids;
  std::vector<std::size_t> id(m.points.size());
  std::vector<K::Point_3> points;
  for (std::size_t i = 0; i < m.points.size(); ++i) {
    id[i] = static_cast<std::size_t>(ids.Id(m.points[i]));
    // A new point gets the next id, equal to the count of points so far; a lower id means it was
    // seen before. Points A, B, A get ids 0, 1, 0, and the second A adds nothing.
    if (id[i] == points.size()) points.emplace_back(m.points[i].x, m.points[i].y, m.points[i].z);
  }
  std::vector<std::array<std::size_t, 3>> faces;
  faces.reserve(m.triangles.size() / 3);
  for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
    std::array<std::size_t, 3> f{id[m.triangles[t]], id[m.triangles[t + 1]], id[m.triangles[t + 2]]};
    // Welding can fold two corners into one, which leaves a triangle without area.
    if (f[0] != f[1] && f[1] != f[2] && f[2] != f[0]) faces.push_back(f);
  }
  PMP::repair_polygon_soup(points, faces);
  // Building the halfedge mesh requires a manifold, consistently oriented soup; orienting flips
  // faces and duplicates points where needed to get there.
  if (!PMP::is_polygon_soup_a_polygon_mesh(faces)) PMP::orient_polygon_soup(points, faces);
  PMP::polygon_soup_to_polygon_mesh(points, faces, out);
  bool degenerate = false;
  for (SurfaceMesh::Face_index f : out.faces()) degenerate = degenerate || PMP::is_degenerate_triangle_face(f, out);
  if (degenerate) {
    PMP::remove_degenerate_faces(out);
    // Removal only marks elements as deleted; this compacts the indices.
    out.collect_garbage();
  }
  return !CGAL::is_empty(out);
}

// Copies the mesh back to points and triangles, with `keep` choosing the faces; without it all are
// taken. Points of rejected faces are still copied, since only triangles are filtered.
PlacedMesh FromSurfaceMesh(const SurfaceMesh& sm,
                           const std::function<bool(SurfaceMesh::Face_index)>& keep = nullptr) {
  PlacedMesh out;
  // Vertex indices keep gaps where vertices were removed, so the table covers those too: 10 live
  // and 2 removed vertices can use indices up to 11.
  std::vector<int> index(sm.number_of_vertices() + sm.number_of_removed_vertices(), -1);
  for (SurfaceMesh::Vertex_index v : sm.vertices()) {
    index[v] = static_cast<int>(out.points.size());
    const K::Point_3& p = sm.point(v);
    out.points.emplace_back(p.x(), p.y(), p.z());
  }
  for (SurfaceMesh::Face_index f : sm.faces()) {
    if (keep && !keep(f)) continue;
    // Corefinement output is triangulated; any larger face is fanned to be safe.
    std::vector<int> corners;
    for (SurfaceMesh::Vertex_index v : CGAL::vertices_around_face(sm.halfedge(f), sm)) corners.push_back(index[v]);
    // A face with four corners gives the triangles 0 1 2 and 0 2 3.
    for (std::size_t k = 1; k + 1 < corners.size(); ++k) {
      out.triangles.insert(out.triangles.end(), {corners[0], corners[k], corners[k + 1]});
    }
  }
  return out;
}

CsgResult Failure(const std::string& why) { return CsgResult{false, Mesh(), why}; }

}  // namespace

CsgResult CorefineBoolean::Subtract(const PlacedMesh& a, const PlacedMesh& b, const std::string& name) {
  try {
    SurfaceMesh ma, mb;
    if (!ToSurfaceMesh(a, ma)) return Failure("first mesh has no usable faces");
    if (!ToSurfaceMesh(b, mb)) return Failure("cutter mesh has no usable faces");
    // Inside and outside are defined only for a closed cutter, and both branches below depend on
    // that.
    if (!CGAL::is_closed(mb)) return Failure("cutter mesh is not closed");
    if (PMP::does_self_intersect(mb)) return Failure("cutter mesh intersects itself");

    CsgResult result;
    if (CGAL::is_closed(ma)) {
      SurfaceMesh out;
      // A self-intersection found here throws and becomes a failure in the catch below; a false
      // return means the difference has no manifold surface.
      if (!PMP::corefine_and_compute_difference(ma, mb, out, PMP::parameters::throw_on_self_intersection(true))) {
        return Failure("corefinement could not build the difference");
      }
      result.mesh = FromSurfaceMesh(out).ToMesh(name);
    } else {
      // An open surface is split along the cutter, then every piece strictly inside goes.
      // (Clipping with the cutter turned inside out does the same in one call, but trips
      // over a surface whose rim lies on the cutter's walls.)
      PMP::split(ma, mb, PMP::parameters::default_values(), PMP::parameters::do_not_modify(true));
      // The split left the cutter unmodified, so it can still answer inside queries. No face of
      // `ma` crosses its surface any more, so one point settles a whole face.
      const CGAL::Side_of_triangle_mesh<SurfaceMesh, K> side(mb);
      const CGAL::Bbox_3 box = PMP::bbox(mb);
      auto outside = [&](SurfaceMesh::Face_index f) {
        auto h = ma.halfedge(f);
        // The centroid lies within the face, whereas its corners may sit on the cutter's surface
        // along the cut.
        const K::Point_3 c = CGAL::centroid(ma.point(ma.source(h)), ma.point(ma.target(h)),
                                            ma.point(ma.target(ma.next(h))));
        const bool inBox = c.x() >= box.xmin() && c.x() <= box.xmax() && c.y() >= box.ymin() &&
                           c.y() <= box.ymax() && c.z() >= box.zmin() && c.z() <= box.zmax();
        // The box test spares distant faces the costlier query. A centroid exactly on the cutter's
        // surface counts as outside, so that face stays.
        return !inBox || side(c) != CGAL::ON_BOUNDED_SIDE;
      };
      result.mesh = FromSurfaceMesh(ma, outside).ToMesh(name);
    }
    result.ok = true;
    return result;
  } catch (const std::exception& e) {
    return Failure(std::string("general boolean failed: ") + e.what());
  }
}
