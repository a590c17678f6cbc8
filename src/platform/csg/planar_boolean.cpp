// Every CGAL include of the planar path stays in this file.
#include "platform/csg/planar_boolean.hpp"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <exception>
#include <cmath>
#include <map>
#include <set>

#include "platform/csg/point_ids.hpp"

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
// The triangulation constructs exactly: a crossing of two constraints is their exact
// crossing point, so nearly parallel or nearly touching edges cannot tangle it.
using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactPoint = EK::Point_2;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, EK>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, EK>;
using Fb = CGAL::Constrained_triangulation_face_base_2<EK, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_Delaunay_triangulation_2<EK, Tds, CGAL::Exact_intersections_tag>;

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

  explicit Outline(const std::vector<Segment>& s) : segments(s), box{0, 0, 0, 0} {
    for (std::size_t i = 0; i < s.size(); ++i) {
      boxes.push_back(BoxOf(s[i].source(), s[i].target()));
      const Box2& b = boxes.back();
      box = i == 0 ? b : Box2{std::min(box.x0, b.x0), std::min(box.z0, b.z0), std::max(box.x1, b.x1), std::max(box.z1, b.z1)};
    }
  }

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

// The triangle (a, b, c) of the result faces the way a's do, also in the float normal that
// renderers and colliders will compute from it.
bool FacesRightWay(const Vec3& a, const Vec3& b, const Vec3& c, bool up) {
  const float y = glm::cross(b - a, c - a).y;
  return up ? y > 0 : y < 0;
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

// Floor corners closer than this are one corner (copies a rounding left 1e-16 apart).
constexpr double kWeld = 1e-5;

using Pt = glm::dvec2;

double DistanceToSegment(const Pt& p, const Pt& a, const Pt& b, double* t = nullptr) {
  const Pt ab = b - a;
  const double len2 = glm::dot(ab, ab);
  double u = len2 > 0 ? glm::dot(p - a, ab) / len2 : 0;
  u = std::clamp(u, 0.0, 1.0);
  if (t) *t = u;
  return glm::length(p - (a + u * ab));
}

// Cells of `cell` width holding point ids, to find near points without comparing all.
class PointGrid {
 public:
  explicit PointGrid(double cell) : cell_(cell) {}
  void Add(const Pt& p, int id) { cells_[Key(p, 0, 0)].push_back(id); }
  // The first id (in insertion order within each cell) within `r` (at most one cell) of p.
  template <class Pos>
  int Near(const Pt& p, double r, const Pos& pos) const {
    int best = -1;
    double bestD = r;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        auto it = cells_.find(Key(p, dx, dz));
        if (it == cells_.end()) continue;
        for (int id : it->second) {
          double d = glm::length(pos(id) - p);
          if (d <= bestD && (best < 0 || d < bestD || id < best)) best = id, bestD = d;
        }
      }
    return best;
  }

 private:
  std::pair<long long, long long> Key(const Pt& p, int dx, int dz) const {
    return {static_cast<long long>(std::floor(p.x / cell_)) + dx, static_cast<long long>(std::floor(p.y / cell_)) + dz};
  }
  double cell_;
  std::map<std::pair<long long, long long>, std::vector<int>> cells_;
};

using EdgeKey = std::pair<int, int>;
EdgeKey KeyOf(int u, int v) { return {std::min(u, v), std::max(u, v)}; }

// The flat operand in the floor plane, and what becomes of it.
struct Work {
  const PlacedMesh& a;
  const PlacedMesh::Flat& flat;
  const Outline& outline;
  // An outline corner this close to a floor corner or rim moves onto it, and a floor corner
  // this close to an outline edge joins the outline: nothing thinner is left to triangulate.
  double snap;
  std::vector<Pt> q;           // a's points as (x, z); a welded point takes its first copy's
  std::vector<int> tris;       // a's triangles over welded corners, collapsed ones gone
  std::map<EdgeKey, int> uses; // how many of `tris` (litter aside) use each edge
  std::vector<int> affected;   // first index into `tris` of each triangle the outline comes near
  PlacedMesh out;              // a's points at the flat height, then new ones
  std::vector<int> inside;     // triangles of `out.points` inside the outline
};

// Copies of one corner become one, so the floor stays one connected mesh.
void Weld(Work& w) {
  const auto& pts = w.a.points;
  std::vector<int> rep(pts.size());
  PointGrid grid(kWeld * 2);
  w.q.resize(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const Pt p(pts[i].x, pts[i].z);
    int r = grid.Near(p, kWeld, [&](int id) { return w.q[id]; });
    if (r < 0) {
      r = static_cast<int>(i);
      grid.Add(p, r);
    }
    rep[i] = r;
    w.q[i] = w.q[r] = r == static_cast<int>(i) ? p : w.q[r];
  }
  const auto& t = w.a.triangles;
  w.tris.reserve(t.size());
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    int i0 = rep[t[k]], i1 = rep[t[k + 1]], i2 = rep[t[k + 2]];
    if (i0 == i1 || i1 == i2 || i2 == i0) continue;
    w.tris.insert(w.tris.end(), {i0, i1, i2});
  }
}

// Whether the outline passes within kSnap of the triangle (or through or inside it).
bool Near(const Point& p0, const Point& p1, const Point& p2, const Outline& outline, double kSnap) {
  Box2 box = BoxOf(p0, p1, p2);
  box = {box.x0 - kSnap, box.z0 - kSnap, box.x1 + kSnap, box.z1 + kSnap};
  if (!box.Overlaps(outline.box)) return false;
  const Triangle t(p0, p1, p2);
  const Pt c[3] = {{p0.x(), p0.y()}, {p1.x(), p1.y()}, {p2.x(), p2.y()}};
  for (std::size_t i = 0; i < outline.segments.size(); ++i) {
    if (!outline.boxes[i].Overlaps(box)) continue;
    const Segment& s = outline.segments[i];
    if (CGAL::do_intersect(s, t)) return true;
    const Pt a(s.source().x(), s.source().y()), b(s.target().x(), s.target().y());
    for (int k = 0; k < 3; ++k) {
      if (DistanceToSegment(c[k], a, b) <= kSnap) return true;
      if (DistanceToSegment(a, c[k], c[(k + 1) % 3]) <= kSnap) return true;
      if (DistanceToSegment(b, c[k], c[(k + 1) % 3]) <= kSnap) return true;
    }
  }
  return false;
}

// Keeps the triangles away from the outline, sets aside those inside it and collects the
// ones it comes near.
void SortTriangles(Work& w) {
  const CGAL::Orientation facing = w.flat.facesUp ? CGAL::CLOCKWISE : CGAL::COUNTERCLOCKWISE;
  std::vector<int> kept;
  kept.reserve(w.tris.size());
  for (std::size_t t = 0; t + 2 < w.tris.size(); t += 3) {
    const int i0 = w.tris[t], i1 = w.tris[t + 1], i2 = w.tris[t + 2];
    const Point p0 = P2(w.q[i0]), p1 = P2(w.q[i1]), p2 = P2(w.q[i2]);
    // Triangles without area, and slivers folded over by an earlier rounding, are litter.
    if (CGAL::orientation(p0, p1, p2) != facing) continue;
    kept.insert(kept.end(), {i0, i1, i2});
  }
  w.tris = std::move(kept);
  for (std::size_t t = 0; t + 2 < w.tris.size(); t += 3)
    for (int k = 0; k < 3; ++k) ++w.uses[KeyOf(w.tris[t + k], w.tris[t + (k + 1) % 3])];

  for (std::size_t t = 0; t + 2 < w.tris.size(); t += 3) {
    const int i0 = w.tris[t], i1 = w.tris[t + 1], i2 = w.tris[t + 2];
    const Point p0 = P2(w.q[i0]), p1 = P2(w.q[i1]), p2 = P2(w.q[i2]);
    if (Near(p0, p1, p2, w.outline, w.snap)) {
      w.affected.push_back(static_cast<int>(t));
      continue;
    }
    const bool rightWay =
        FacesRightWay(Vec3(w.out.points[i0]), Vec3(w.out.points[i1]), Vec3(w.out.points[i2]), w.flat.facesUp);
    if (!rightWay) continue;
    std::vector<int>& side = w.outline.Contains(CGAL::centroid(p0, p1, p2)) ? w.inside : w.out.triangles;
    side.insert(side.end(), {i0, i1, i2});
  }
}

// The region to triangulate again: its corners and its edges, rim edges apart.
struct Region {
  std::vector<int> corners;          // every corner of the region's triangles
  std::vector<EdgeKey> rim;          // edges of the floor's rim
  std::vector<EdgeKey> border;       // edges shared with triangles outside the region
  std::map<EdgeKey, std::vector<Pt>> rimSplits;  // outline corners moved onto a rim edge
};

Region FindRegion(const Work& w) {
  Region r;
  std::map<EdgeKey, int> regionUses;
  std::set<int> all;
  for (int t : w.affected)
    for (int k = 0; k < 3; ++k) {
      ++regionUses[KeyOf(w.tris[t + k], w.tris[t + (k + 1) % 3])];
      all.insert(w.tris[t + k]);
    }
  for (const auto& [e, n] : regionUses)
    if (n == 1) (w.uses.at(e) == 1 ? r.rim : r.border).push_back(e);
  r.corners.assign(all.begin(), all.end());
  return r;
}

// Moves outline corners onto near floor corners and rim edges and threads the outline
// through floor corners near its edges. Returns the outline's edges after that.
std::vector<std::pair<Pt, Pt>> SnapOutline(const Work& w, Region& r) {
  const double kSnap = w.snap;
  PointGrid corners(kSnap * 2);
  for (int i : r.corners) corners.Add(w.q[i], i);
  auto cornerAt = [&](int id) { return w.q[id]; };

  PointIds2 ids;
  std::vector<Pt> moved;
  auto snapped = [&](const Pt& p) {
    const int before = ids.size();
    const int id = ids.Id(p);
    if (id < before) return moved[id];
    Pt m = p;
    if (int c = corners.Near(p, kSnap, cornerAt); c >= 0) {
      m = w.q[c];
    } else {
      double best = kSnap;
      const EdgeKey* onto = nullptr;
      Pt foot;
      for (const EdgeKey& e : r.rim) {
        double t;
        const double d = DistanceToSegment(p, w.q[e.first], w.q[e.second], &t);
        if (d <= best && t > 0 && t < 1) best = d, onto = &e, foot = w.q[e.first] + t * (w.q[e.second] - w.q[e.first]);
      }
      if (onto) {
        m = foot;
        r.rimSplits[*onto].push_back(foot);
      }
    }
    moved.push_back(m);
    return m;
  };

  std::vector<std::pair<Pt, Pt>> edges;
  for (const Segment& s : w.outline.segments) {
    const Pt a = snapped({s.source().x(), s.source().y()});
    const Pt b = snapped({s.target().x(), s.target().y()});
    if (a == b) continue;
    std::vector<std::pair<double, Pt>> chain;
    for (int i : r.corners) {
      const Pt& c = w.q[i];
      if (c == a || c == b) continue;
      double t;
      if (DistanceToSegment(c, a, b, &t) <= kSnap && t > 0 && t < 1) chain.emplace_back(t, c);
    }
    std::sort(chain.begin(), chain.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    Pt from = a;
    for (const auto& [t, c] : chain) {
      edges.emplace_back(from, c);
      from = c;
    }
    edges.emplace_back(from, b);
  }
  return edges;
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
    const Triangle tri(P2(w.q[w.tris[t]]), P2(w.q[w.tris[t + 1]]), P2(w.q[w.tris[t + 2]]));
    if (!tri.has_on_unbounded_side(q)) return true;
  }
  return false;
}

Pt ToPt(const ExactPoint& p) { return {CGAL::to_double(p.x()), CGAL::to_double(p.y())}; }

// A representative point of the piece: the centroid of its biggest face, the one least
// troubled by rounding.
Point Representative(const std::vector<Cdt::Face_handle>& piece) {
  Cdt::Face_handle best = piece.front();
  double bestArea = -1;
  for (Cdt::Face_handle f : piece) {
    double area = CGAL::to_double(CGAL::area(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point()));
    if (area > bestArea) bestArea = area, best = f;
  }
  return P2(ToPt(CGAL::centroid(best->vertex(0)->point(), best->vertex(1)->point(), best->vertex(2)->point())));
}

// Triangulates the region along the outline (exactly: crossings are exact points until
// they are rounded to float at the end) and adds each new triangle to the side of the
// outline it lies on.
void Retriangulate(Work& w) {
  Region region = FindRegion(w);
  const std::vector<std::pair<Pt, Pt>> outlineEdges = SnapOutline(w, region);

  Cdt cdt;
  Cdt::Face_handle hint;
  auto insert = [&](const Pt& p) {
    Cdt::Vertex_handle v = cdt.insert(ExactPoint(p.x, p.y), hint);
    hint = v->face();
    return v;
  };
  for (int i : region.corners) {
    Cdt::Vertex_handle v = insert(w.q[i]);
    if (v->info().index < 0) v->info().index = i;
  }
  auto constrain = [&](const Pt& a, const Pt& b) {
    Cdt::Vertex_handle va = insert(a), vb = insert(b);
    if (va != vb) cdt.insert_constraint(va, vb);
    hint = vb->face();  // inserting a constraint may have replaced the old hint's face
  };
  for (const EdgeKey& e : region.border) constrain(w.q[e.first], w.q[e.second]);
  for (const EdgeKey& e : region.rim) {
    const Pt a = w.q[e.first], b = w.q[e.second];
    auto it = region.rimSplits.find(e);
    if (it == region.rimSplits.end()) {
      constrain(a, b);
      continue;
    }
    std::vector<Pt> along = it->second;
    std::sort(along.begin(), along.end(), [&](const Pt& x, const Pt& y) { return glm::length(x - a) < glm::length(y - a); });
    Pt from = a;
    for (const Pt& p : along) {
      constrain(from, p);
      from = p;
    }
    constrain(from, b);
  }
  std::vector<Segment> snappedOutline;
  for (const auto& [a, b] : outlineEdges) {
    constrain(a, b);
    snappedOutline.emplace_back(P2(a), P2(b));
  }
  const Outline outline(snappedOutline);

  // New corners rounded to float; one that lands on a corner already there is that corner.
  std::map<std::pair<float, float>, int> byFloat;
  for (int i : region.corners) byFloat.try_emplace({static_cast<float>(w.q[i].x), static_cast<float>(w.q[i].y)}, i);
  auto indexOf = [&](Cdt::Vertex_handle v) {
    if (v->info().index < 0) {
      const Pt p = ToPt(v->point());
      auto [it, added] = byFloat.try_emplace({static_cast<float>(p.x), static_cast<float>(p.y)},
                                             static_cast<int>(w.out.points.size()));
      if (added) w.out.points.emplace_back(p.x, w.flat.height, p.y);
      v->info().index = it->second;
    }
    return v->info().index;
  };
  for (const auto& piece : Pieces(cdt)) {
    const Point c = Representative(piece);
    if (!InAffected(w, c)) continue;
    std::vector<int>& side = outline.Contains(c) ? w.inside : w.out.triangles;
    for (Cdt::Face_handle f : piece) {
      // CDT faces turn counter-clockwise in (x, z), which faces down in the world.
      int i0 = indexOf(f->vertex(0)), i1 = indexOf(f->vertex(1)), i2 = indexOf(f->vertex(2));
      if (i0 == i1 || i1 == i2 || i2 == i0) continue;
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
                              const std::string& name, double snap) {
  try {
    const Outline outline(prism);
    Work w{a, flat, outline, std::max(snap, kWeld), {}, {}, {}, {}, {}, {}};
    w.out.points = a.points;
    for (glm::dvec3& p : w.out.points) p.y = flat.height;
    w.out.triangles.reserve(a.triangles.size() + 64);

    Weld(w);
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
  CsgSplit split = Split(a, flat, prism, name, 0);
  return CsgResult{split.ok, std::move(split.outside), std::move(split.error)};
}
