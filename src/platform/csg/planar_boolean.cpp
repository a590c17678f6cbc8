// Every CGAL include of the planar path stays in this file.
#include "platform/csg/planar_boolean.hpp"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <exception>
#include <map>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_2;
using Segment = K::Segment_2;
using Triangle = K::Triangle_2;

struct VertexInfo {
  int index = -1;  // vertex of the result; -1 until one is assigned
};
struct FaceInfo {
  int component = -1;
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
// Exact_predicates_tag: crossing constraints get their crossing point inserted.
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

Point P2(const glm::dvec3& p) { return {p.x, p.z}; }
Point P2(const glm::dvec2& p) { return {p.x, p.y}; }

struct Box2 {
  double x0, z0, x1, z1;
  bool Overlaps(const Box2& o) const { return x0 <= o.x1 && o.x0 <= x1 && z0 <= o.z1 && o.z0 <= z1; }
};

Box2 BoxOf(const Point& a, const Point& b) {
  return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()), std::max(a.y(), b.y())};
}

Box2 BoxOf(const Point& a, const Point& b, const Point& c) {
  Box2 box = BoxOf(a, b);
  return {std::min(box.x0, c.x()), std::min(box.z0, c.y()), std::max(box.x1, c.x()), std::max(box.z1, c.y())};
}

// The outline as CGAL segments with their boxes.
struct Outline {
  std::vector<Segment> segments;
  std::vector<Box2> boxes;
  Box2 box;

  explicit Outline(const PrismOutline& o) : box{o.lo.x, o.lo.y, o.hi.x, o.hi.y} {
    segments.reserve(o.edges.size());
    boxes.reserve(o.edges.size());
    for (const auto& [a, b] : o.edges) {
      segments.emplace_back(P2(a), P2(b));
      boxes.push_back(BoxOf(P2(a), P2(b)));
    }
  }

  // Even-odd rule with exact orientation tests; a point on the outline counts either way.
  bool Contains(const Point& p) const {
    if (p.x() < box.x0 || p.x() > box.x1 || p.y() < box.z0 || p.y() > box.z1) return false;
    bool inside = false;
    for (const Segment& s : segments) {
      const Point& a = s.source();
      const Point& b = s.target();
      if ((a.y() > p.y()) == (b.y() > p.y())) continue;
      const bool upward = b.y() > a.y();
      // The edge, walked upward, has p on its left: it crosses p's rightward ray.
      if (CGAL::orientation(upward ? a : b, upward ? b : a, p) == CGAL::LEFT_TURN) inside = !inside;
    }
    return inside;
  }
};

enum class Fate { Keep, Inside, Litter, Retriangulate };

// The triangle (a, b, c) of the result faces the way a's do, also in the float normal that
// renderers and colliders will compute from it.
bool FacesRightWay(const Vec3& a, const Vec3& b, const Vec3& c, bool up) {
  const float y = glm::cross(b - a, c - a).y;
  return up ? y > 0 : y < 0;
}

// `facing` is the turn of a's triangles in (x, z): clockwise when they face up.
Fate Classify(const Point& p0, const Point& p1, const Point& p2, CGAL::Orientation facing, const Outline& outline) {
  // Triangles without area, and slivers folded over by an earlier rounding, are litter.
  if (CGAL::orientation(p0, p1, p2) != facing) return Fate::Litter;
  const Box2 box = BoxOf(p0, p1, p2);
  if (!box.Overlaps(outline.box)) return Fate::Keep;
  const Triangle t(p0, p1, p2);
  for (std::size_t i = 0; i < outline.segments.size(); ++i) {
    if (outline.boxes[i].Overlaps(box) && CGAL::do_intersect(outline.segments[i], t)) return Fate::Retriangulate;
  }
  // The outline misses the triangle: it is wholly inside, wholly outside, or the outline
  // lies inside it and punches a hole.
  const Point centroid = CGAL::centroid(p0, p1, p2);
  if (outline.Contains(centroid)) return Fate::Inside;
  for (const Segment& s : outline.segments) {
    if (!t.has_on_unbounded_side(s.source())) return Fate::Retriangulate;
  }
  return Fate::Keep;
}

bool SharesCorner(const Segment& s, const Segment& t, Point* shared, Point* sOther, Point* tOther) {
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      if (s.vertex(i) == t.vertex(j)) {
        *shared = s.vertex(i);
        *sOther = s.vertex(1 - i);
        *tOther = t.vertex(1 - j);
        return true;
      }
    }
  }
  return false;
}

// The flat operand in the floor plane, and what becomes of it.
struct Work {
  const PlacedMesh& a;
  const PlacedMesh::Flat& flat;
  const Outline& outline;
  std::vector<Point> p2;      // a's points as (x, z)
  std::vector<int> affected;  // first index of each triangle the outline meets
  PlacedMesh out;             // a's points at the flat height, then new ones
  std::vector<int> inside;    // triangles of `out.points` inside the outline
};

// Keeps the triangles away from the outline, sets aside those inside it and collects the
// ones it meets.
void SortTriangles(Work& w) {
  const CGAL::Orientation facing = w.flat.facesUp ? CGAL::CLOCKWISE : CGAL::COUNTERCLOCKWISE;
  const auto& tris = w.a.triangles;
  for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
    const int i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
    const bool rightWay =
        FacesRightWay(Vec3(w.out.points[i0]), Vec3(w.out.points[i1]), Vec3(w.out.points[i2]), w.flat.facesUp);
    switch (Classify(w.p2[i0], w.p2[i1], w.p2[i2], facing, w.outline)) {
      case Fate::Keep:
        if (rightWay) w.out.triangles.insert(w.out.triangles.end(), {i0, i1, i2});
        break;
      case Fate::Inside:
        if (rightWay) w.inside.insert(w.inside.end(), {i0, i1, i2});
        break;
      case Fate::Litter:
        break;
      case Fate::Retriangulate:
        w.affected.push_back(static_cast<int>(t));
        break;
    }
  }
}

// The affected triangles' corners keep their indices; their outer edges and the outline
// become constraints, so new triangles meet the kept ones edge to edge.
void InsertConstraints(const Work& w, Cdt& cdt) {
  std::map<std::pair<Cdt::Vertex_handle, Cdt::Vertex_handle>, int> edgeUse;
  Cdt::Face_handle hint;
  for (int t : w.affected) {
    Cdt::Vertex_handle v[3];
    for (int k = 0; k < 3; ++k) {
      const int i = w.a.triangles[t + k];
      v[k] = cdt.insert(w.p2[i], hint);
      hint = v[k]->face();
      if (v[k]->info().index < 0) v[k]->info().index = i;
    }
    for (int k = 0; k < 3; ++k) {
      auto e = std::minmax(v[k], v[(k + 1) % 3]);
      ++edgeUse[{e.first, e.second}];
    }
  }
  for (const auto& [e, uses] : edgeUse) {
    if (uses == 1) cdt.insert_constraint(e.first, e.second);
  }
  for (const Segment& s : w.outline.segments) cdt.insert_constraint(s.source(), s.target());
}

// Faces joined across unconstrained edges. Each piece lies wholly inside or outside both
// the affected region and the outline, so one face can decide for all of it.
std::vector<std::vector<Cdt::Face_handle>> Pieces(Cdt& cdt) {
  std::vector<std::vector<Cdt::Face_handle>> pieces;
  std::vector<Cdt::Face_handle> stack;
  for (Cdt::Face_handle f : cdt.finite_face_handles()) {
    if (f->info().component >= 0) continue;
    const int id = static_cast<int>(pieces.size());
    pieces.emplace_back();
    f->info().component = id;
    stack.push_back(f);
    while (!stack.empty()) {
      Cdt::Face_handle g = stack.back();
      stack.pop_back();
      pieces[id].push_back(g);
      for (int k = 0; k < 3; ++k) {
        Cdt::Face_handle n = g->neighbor(k);
        if (g->is_constrained(k) || cdt.is_infinite(n) || n->info().component >= 0) continue;
        n->info().component = id;
        stack.push_back(n);
      }
    }
  }
  return pieces;
}

bool InAffected(const Work& w, const Point& q) {
  for (int t : w.affected) {
    const Triangle tri(w.p2[w.a.triangles[t]], w.p2[w.a.triangles[t + 1]], w.p2[w.a.triangles[t + 2]]);
    if (!tri.has_on_unbounded_side(q)) return true;
  }
  return false;
}

// A representative point of the piece: the centroid of its biggest face, the one least
// troubled by rounding.
Point Representative(const std::vector<Cdt::Face_handle>& piece) {
  Cdt::Face_handle best = piece.front();
  double bestArea = -1;
  for (Cdt::Face_handle f : piece) {
    double area = CGAL::area(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
    if (area > bestArea) bestArea = area, best = f;
  }
  return CGAL::centroid(best->vertex(0)->point(), best->vertex(1)->point(), best->vertex(2)->point());
}

// Triangulates the affected region along the outline and adds each new triangle to the side
// of the outline it lies on.
void Retriangulate(Work& w) {
  Cdt cdt;
  InsertConstraints(w, cdt);
  auto indexOf = [&](Cdt::Vertex_handle v) {
    if (v->info().index < 0) {
      v->info().index = static_cast<int>(w.out.points.size());
      w.out.points.emplace_back(v->point().x(), w.flat.height, v->point().y());
    }
    return v->info().index;
  };
  for (const auto& piece : Pieces(cdt)) {
    const Point c = Representative(piece);
    if (!InAffected(w, c)) continue;
    std::vector<int>& side = w.outline.Contains(c) ? w.inside : w.out.triangles;
    for (Cdt::Face_handle f : piece) {
      // CDT faces turn counter-clockwise in (x, z), which faces down in the world.
      int i0 = indexOf(f->vertex(0)), i1 = indexOf(f->vertex(1)), i2 = indexOf(f->vertex(2));
      if (w.flat.facesUp) std::swap(i1, i2);
      // A sliver can fold over once its new corners are rounded to float.
      if (!FacesRightWay(Vec3(w.out.points[i0]), Vec3(w.out.points[i1]), Vec3(w.out.points[i2]), w.flat.facesUp)) {
        continue;
      }
      side.insert(side.end(), {i0, i1, i2});
    }
  }
}

}  // namespace

bool PlanarBoolean::IsSimple(const PrismOutline& prism) {
  const Outline outline(prism);
  const std::size_t n = outline.segments.size();
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return outline.boxes[a].x0 < outline.boxes[b].x0; });
  // Sweep along x: only segments whose x ranges overlap can meet.
  for (std::size_t i = 0; i < n; ++i) {
    const Segment& s = outline.segments[order[i]];
    const Box2& sb = outline.boxes[order[i]];
    for (std::size_t j = i + 1; j < n && outline.boxes[order[j]].x0 <= sb.x1; ++j) {
      const Segment& t = outline.segments[order[j]];
      if (!sb.Overlaps(outline.boxes[order[j]]) || !CGAL::do_intersect(s, t)) continue;
      Point shared, sOther, tOther;
      if (!SharesCorner(s, t, &shared, &sOther, &tOther)) return false;
      // Neighbours meet only at their shared corner unless they fold back onto each other.
      if (CGAL::collinear(shared, sOther, tOther) && (s.has_on(tOther) || t.has_on(sOther))) return false;
    }
  }
  return true;
}

CsgSplit PlanarBoolean::Split(const PlacedMesh& a, const PlacedMesh::Flat& flat, const PrismOutline& prism,
                              const std::string& name) {
  try {
    const Outline outline(prism);
    Work w{a, flat, outline, {}, {}, {}, {}};
    w.p2.reserve(a.points.size());
    for (const glm::dvec3& p : a.points) w.p2.push_back(P2(p));
    w.out.points = a.points;
    for (glm::dvec3& p : w.out.points) p.y = flat.height;
    w.out.triangles.reserve(a.triangles.size() + 64);

    SortTriangles(w);
    if (!w.affected.empty()) Retriangulate(w);
    PlacedMesh in;
    in.points = w.out.points;
    in.triangles = std::move(w.inside);
    return CsgSplit{true, w.out.ToMesh(name), in.ToMesh(name), {}};
  } catch (const std::exception& e) {
    return CsgSplit{false, Mesh(), Mesh(), std::string("planar boolean failed: ") + e.what()};
  }
}

CsgResult PlanarBoolean::Subtract(const PlacedMesh& a, const PlacedMesh::Flat& flat, const PrismOutline& prism,
                                  const std::string& name) {
  CsgSplit split = Split(a, flat, prism, name);
  return CsgResult{split.ok, std::move(split.outside), std::move(split.error)};
}
