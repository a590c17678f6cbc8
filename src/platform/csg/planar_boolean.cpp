// Every CGAL include of the planar path stays in this file.
#include "platform/csg/planar_boolean.hpp"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <exception>
#include <cmath>
#include <map>
#include <set>
#include <span>

#include "platform/csg/nearest_double.hpp"
#include "platform/csg/point_ids.hpp"

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point = K::Point_2;
using Segment = K::Segment_2;
using Triangle = K::Triangle_2;

struct VertexInfo {
  int index = -1;  // vertex of the result; -1 until one is assigned
  bool placed = false;
  glm::dvec2 at;   // the point as doubles, once `placed`
};
struct FaceInfo {
  int component = -1;
  // What refining has worked out about the face while its corners were `of` (a flip or a
  // split gives a face object other corners): its area, whether it has no angle below the
  // bound, the side its centroid lies on. Each step looks again only at faces it changed.
  const void* of[3] = {nullptr, nullptr, nullptr};
  double area = -1;
  bool fine = false;
  signed char side = -1;
};
// The triangulation constructs exactly: a crossing of two constraints is their exact
// crossing point, so nearly parallel or nearly touching edges cannot tangle it. The "plus"
// triangulation computes each crossing from the constraints as given, not from pieces cut at
// earlier crossings: the same points, but numbers that stay shallow (without that, a
// constraint crossing many others built exact numbers thousands of bits long).
using EK = CGAL::Exact_predicates_exact_constructions_kernel;
using ExactPoint = EK::Point_2;
// The kernel, with the tests the triangulation makes most answered without its lazy
// machinery where that is sure to give the same answer:
// - a point compared with itself is equal. The constraint hierarchy orders its map by the
//   vertices' points, a vertex with itself all the time; for a crossing point the intervals
//   overlap, the filter gives up (by an exception) and the exact crossing was worked out
//   only to learn that x equals x;
// - coordinates whose intervals do not overlap, or are one double each, compare as doubles;
// - points whose intervals are single doubles (the floor's corners, rounded centres) go to
//   the double kernel's tests, exact too, but filtered without switching the rounding mode.
struct Traits : EK {
  static bool Plain(const ExactPoint& p) {
    const auto& box = p.approx();
    return box.x().is_point() && box.y().is_point();
  }
  static Point Plain2(const ExactPoint& p) { return {p.approx().x().inf(), p.approx().y().inf()}; }

  template <class Base, int Axis>
  struct Compare {
    CGAL::Comparison_result operator()(const ExactPoint& p, const ExactPoint& q) const {
      if (CGAL::identical(p, q)) return CGAL::EQUAL;
      const auto& a = Axis == 0 ? p.approx().x() : p.approx().y();
      const auto& b = Axis == 0 ? q.approx().x() : q.approx().y();
      if (a.sup() < b.inf()) return CGAL::SMALLER;
      if (b.sup() < a.inf()) return CGAL::LARGER;
      if (a.is_point() && b.is_point()) return CGAL::EQUAL;  // overlapping points are one
      return Base()(p, q);
    }
    template <class... A>
    auto operator()(const A&... a) const {
      return Base()(a...);
    }
  };
  using Compare_x_2 = Compare<EK::Compare_x_2, 0>;
  using Compare_y_2 = Compare<EK::Compare_y_2, 1>;
  Compare_x_2 compare_x_2_object() const { return {}; }
  Compare_y_2 compare_y_2_object() const { return {}; }

  struct Orientation_2 {
    CGAL::Orientation operator()(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r) const {
      if (Plain(p) && Plain(q) && Plain(r)) return K().orientation_2_object()(Plain2(p), Plain2(q), Plain2(r));
      return EK().orientation_2_object()(p, q, r);
    }
    template <class... A>
    auto operator()(const A&... a) const {
      return EK().orientation_2_object()(a...);
    }
  };
  Orientation_2 orientation_2_object() const { return {}; }

  struct Side_of_oriented_circle_2 {
    CGAL::Oriented_side operator()(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r,
                                   const ExactPoint& t) const {
      if (Plain(p) && Plain(q) && Plain(r) && Plain(t))
        return K().side_of_oriented_circle_2_object()(Plain2(p), Plain2(q), Plain2(r), Plain2(t));
      return EK().side_of_oriented_circle_2_object()(p, q, r, t);
    }
  };
  Side_of_oriented_circle_2 side_of_oriented_circle_2_object() const { return {}; }

  // Two constraints between plain points (the outline's corners, the floor's) cross at a
  // point worked out exactly at once, from those doubles. Left lazy, it was a chain of lazy
  // constructions (two segments, their intersection, its point), each evaluated on its own,
  // and behind a once-only guard of its own, when the point's exact value was asked for, as
  // converting it to doubles always does. The same point, so the same triangulation; only
  // its interval is tighter.
  struct Intersect_2 {
    template <class A, class B>
    auto operator()(const A& a, const B& b) const {
      return EK().intersect_2_object()(a, b);
    }
    auto operator()(const EK::Segment_2& s, const EK::Segment_2& t) const {
      using XK = EK::Exact_kernel;
      using Result = decltype(EK().intersect_2_object()(s, t));
      const auto &as = s.approx(), &at = t.approx();
      auto plain = [](const auto& p) { return p.x().is_point() && p.y().is_point(); };
      if (!plain(as.source()) || !plain(as.target()) || !plain(at.source()) || !plain(at.target()))
        return EK().intersect_2_object()(s, t);
      auto exact = [](const auto& p) { return XK::Point_2(p.x().inf(), p.y().inf()); };
      const auto r = CGAL::intersection(XK::Segment_2(exact(as.source()), exact(as.target())),
                                        XK::Segment_2(exact(at.source()), exact(at.target())));
      if (!r) return Result();
      if (const XK::Point_2* p = boost::get<XK::Point_2>(&*r)) return Result(typename Result::value_type(ExactPoint(*p)));
      return EK().intersect_2_object()(s, t);  // overlapping: as the kernel gives it
    }
  };
  Intersect_2 intersect_2_object() const { return {}; }
};
using Vb = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Traits>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, Traits>;
using Fb = CGAL::Constrained_triangulation_face_base_2<Traits, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using Cdt = CGAL::Constrained_triangulation_plus_2<CGAL::Constrained_Delaunay_triangulation_2<Traits, Tds, CGAL::Exact_intersections_tag>>;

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
  void Add(const Pt& p, int id) {
    cells_.emplace_back(Key(p, 0, 0), id);
    sorted_ = false;
  }
  // Calls fn(id) for every id in the cells around p (a superset of those within one cell).
  template <class Fn>
  void ForNear(const Pt& p, const Fn& fn) {
    if (!sorted_) std::sort(cells_.begin(), cells_.end()), sorted_ = true;
    for (int dx = -1; dx <= 1; ++dx)
      for (int dz = -1; dz <= 1; ++dz) {
        const Cell key = Key(p, dx, dz);
        for (auto it = std::lower_bound(cells_.begin(), cells_.end(), std::pair{key, -1});
             it != cells_.end() && it->first == key; ++it)
          fn(it->second);
      }
  }
  // The nearest id within `r` (at most one cell) of p; the lowest id among equals.
  template <class Pos>
  int Near(const Pt& p, double r, const Pos& pos) {
    int best = -1;
    double bestD = r;
    ForNear(p, [&](int id) {
      const double d = glm::length(pos(id) - p);
      if (d <= bestD && (best < 0 || d < bestD || id < best)) best = id, bestD = d;
    });
    return best;
  }

 private:
  using Cell = std::pair<long long, long long>;
  Cell Key(const Pt& p, int dx, int dz) const {
    return {static_cast<long long>(std::floor(p.x / cell_)) + dx, static_cast<long long>(std::floor(p.y / cell_)) + dz};
  }
  double cell_;
  std::vector<std::pair<Cell, int>> cells_;
  bool sorted_ = true;
};


// Whatever the arithmetic library and rounding mode: a point whose intervals are single
// doubles is those doubles (no lazy number is made for a coordinate, nothing exact is
// worked out); any other is worked out exactly and rounded to nearest.
Pt ToPt(const ExactPoint& p) {
  const auto& box = p.approx();
  // An exact zero is +0: an interval worked out rounding downward can hold -0.
  if (box.x().is_point() && box.y().is_point()) return {box.x().inf() + 0.0, box.y().inf() + 0.0};
  const auto& e = p.exact();
  const auto& tight = p.approx();  // worked out again from the exact point
  return {NearestDouble(e.x(), tight.x().inf(), tight.x().sup()), NearestDouble(e.y(), tight.y().inf(), tight.y().sup())};
}

// A vertex's point as doubles, converted once: a vertex keeps its point.
const Pt& At(Cdt::Vertex_handle v) {
  VertexInfo& info = v->info();
  if (!info.placed) info.at = ToPt(v->point()), info.placed = true;
  return info.at;
}

using EdgeKey = std::pair<int, int>;
EdgeKey KeyOf(int u, int v) { return {std::min(u, v), std::max(u, v)}; }

// Below this angle (degrees) a new triangle is refined, unless the floor's own corner
// there is that sharp; a little above the 2 degrees promised, for the rounding to float.
constexpr double kMinAngle = 2.5;
// Rounds of taking in a neighbour of the region, and Steiner points per region, before
// the region is left as the plain triangulation gives it.
constexpr int kMaxGrowth = 12;

enum class Fate : char { Keep, Inside, Region };

// The flat operand in the floor plane, and what becomes of it.
struct Work {
  const PlacedMesh& a;
  const PlacedMesh::Flat& flat;
  const Outline& outline;
  // An outline corner this close to a floor corner or rim moves onto it, and a floor corner
  // this close to an outline edge joins the outline: nothing thinner is left to triangulate.
  double snap;
  std::vector<Pt> q;            // a's points as (x, z); a welded point takes its first copy's
  std::vector<int> tris;        // a's triangles over welded corners, collapsed and litter gone
  std::vector<Fate> fate;       // one per triangle of `tris`
  // The triangles (first index into `tris`, ascending) at each corner: corner i's are
  // cornerTris[cornerStart[i] .. cornerStart[i + 1]).
  std::vector<int> cornerStart, cornerTris;
  // Calls fn(t) for each triangle on the edge, in ascending order.
  template <class Fn>
  void ForOn(const EdgeKey& e, const Fn& fn) const {
    for (int k = cornerStart[static_cast<std::size_t>(e.first)]; k < cornerStart[static_cast<std::size_t>(e.first) + 1]; ++k) {
      const int t = cornerTris[static_cast<std::size_t>(k)];
      if (tris[t] == e.second || tris[t + 1] == e.second || tris[t + 2] == e.second) fn(t);
    }
  }
  PlacedMesh out;               // a's points at the flat height, then new ones
  std::vector<int> inside;      // triangles of `out.points` inside the outline
  std::vector<Pt> drawn;        // the outline as the region took it, corner by corner
};

// (x, index) of every point in the order std::sort gives them, in about linear time:
// counted into one bucket per point by x (a monotone key, so the buckets are in order),
// then each bucket, a few points at most, sorted on its own.
std::vector<std::pair<double, int>> SortedByX(const std::vector<Pt>& q) {
  const std::size_t n = q.size();
  std::vector<std::pair<double, int>> order(n);
  if (n == 0) return order;
  double lo = q[0].x, hi = q[0].x;
  bool finite = true;
  for (const Pt& p : q) lo = std::min(lo, p.x), hi = std::max(hi, p.x), finite = finite && std::isfinite(p.x);
  const double scale = hi > lo ? static_cast<double>(n - 1) / (hi - lo) : 0.0;
  if (!finite || !std::isfinite(scale)) {
    for (std::size_t i = 0; i < n; ++i) order[i] = {q[i].x, static_cast<int>(i)};
    std::sort(order.begin(), order.end());
    return order;
  }
  auto bucket = [&](double x) { return std::min(static_cast<std::size_t>((x - lo) * scale), n - 1); };
  // Bucket b ends at end[b]; filled from the back, last point first, so that end[b] ends
  // up where bucket b starts.
  std::vector<int> end(n + 1, 0);
  for (const Pt& p : q) ++end[bucket(p.x)];
  for (std::size_t b = 0; b < n; ++b) end[b + 1] += end[b];
  for (std::size_t i = n; i-- > 0;) order[static_cast<std::size_t>(--end[bucket(q[i].x)])] = {q[i].x, static_cast<int>(i)};
  for (std::size_t b = 0; b < n; ++b)
    if (end[b + 1] - end[b] > 1) std::sort(order.begin() + end[b], order.begin() + end[b + 1]);
  return order;
}

// Copies of one corner become one, so the floor stays one connected mesh.
void Weld(Work& w) {
  const auto& pts = w.a.points;
  std::vector<int> rep(pts.size());
  w.q.resize(pts.size());
  for (std::size_t i = 0; i < pts.size(); ++i) w.q[i] = Pt(pts[i].x, pts[i].z), rep[i] = static_cast<int>(i);
  // Sorted along x, copies sit within kWeld of each other in the order: each point joins
  // the first (lowest index) copy that is its own.
  std::vector<std::pair<double, int>> order = SortedByX(w.q);
  for (std::size_t k = 0; k < order.size(); ++k) {
    const int i = order[k].second;
    for (std::size_t m = k + 1; m < order.size() && order[m].first - order[k].first <= kWeld; ++m) {
      const int j = order[m].second;
      if (glm::length(w.q[j] - w.q[i]) > kWeld) continue;
      const int a = rep[std::min(i, j)], b = std::max(i, j);
      if (rep[b] == b || a < rep[b]) rep[b] = a;
    }
  }
  for (std::size_t i = 0; i < pts.size(); ++i) {
    while (rep[rep[i]] != rep[i]) rep[i] = rep[rep[i]];
    w.q[i] = w.q[rep[i]];
  }
  const auto& t = w.a.triangles;
  w.tris.reserve(t.size());
  for (std::size_t k = 0; k + 2 < t.size(); k += 3) {
    int i0 = rep[t[k]], i1 = rep[t[k + 1]], i2 = rep[t[k + 2]];
    if (i0 == i1 || i1 == i2 || i2 == i0) continue;
    w.tris.insert(w.tris.end(), {i0, i1, i2});
  }
}

// Whether the outline passes within `snap` of the triangle (or through or inside it).
bool Near(const Point& p0, const Point& p1, const Point& p2, const Outline& outline, double snap) {
  Box2 box = BoxOf(p0, p1, p2);
  box = {box.x0 - snap, box.z0 - snap, box.x1 + snap, box.z1 + snap};
  if (!box.Overlaps(outline.box)) return false;
  const Triangle t(p0, p1, p2);
  const Pt c[3] = {{p0.x(), p0.y()}, {p1.x(), p1.y()}, {p2.x(), p2.y()}};
  for (std::size_t i = 0; i < outline.segments.size(); ++i) {
    if (!outline.boxes[i].Overlaps(box)) continue;
    const Segment& s = outline.segments[i];
    if (CGAL::do_intersect(s, t)) return true;
    const Pt a(s.source().x(), s.source().y()), b(s.target().x(), s.target().y());
    for (int k = 0; k < 3; ++k) {
      if (DistanceToSegment(c[k], a, b) <= snap) return true;
      if (DistanceToSegment(a, c[k], c[(k + 1) % 3]) <= snap) return true;
      if (DistanceToSegment(b, c[k], c[(k + 1) % 3]) <= snap) return true;
    }
  }
  return false;
}

// Sorts a's triangles: away from the outline (kept), inside it, or near it (the region to
// triangulate again). Litter goes.
void SortTriangles(Work& w) {
  const CGAL::Orientation facing = w.flat.facesUp ? CGAL::CLOCKWISE : CGAL::COUNTERCLOCKWISE;
  std::vector<int> kept;
  kept.reserve(w.tris.size());
  for (std::size_t t = 0; t + 2 < w.tris.size(); t += 3) {
    const int i0 = w.tris[t], i1 = w.tris[t + 1], i2 = w.tris[t + 2];
    // Triangles without area, and slivers folded over by an earlier rounding, are litter.
    if (CGAL::orientation(P2(w.q[i0]), P2(w.q[i1]), P2(w.q[i2])) != facing) continue;
    kept.insert(kept.end(), {i0, i1, i2});
  }
  w.tris = std::move(kept);
  w.fate.resize(w.tris.size() / 3);
  for (std::size_t t = 0; t + 2 < w.tris.size(); t += 3) {
    const Point p0 = P2(w.q[w.tris[t]]), p1 = P2(w.q[w.tris[t + 1]]), p2 = P2(w.q[w.tris[t + 2]]);
    Fate& f = w.fate[t / 3];
    if (Near(p0, p1, p2, w.outline, w.snap)) {
      f = Fate::Region;
    } else {
      f = w.outline.Contains(CGAL::centroid(p0, p1, p2)) ? Fate::Inside : Fate::Keep;
    }
  }
  // Counted by corner, filled in triangle order.
  std::vector<int>& start = w.cornerStart;
  start.assign(w.q.size() + 1, 0);
  for (int i : w.tris) ++start[static_cast<std::size_t>(i) + 1];
  for (std::size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  w.cornerTris.resize(w.tris.size());
  std::vector<int> at(start.begin(), start.end() - 1);
  for (std::size_t t = 0; t + 2 < w.tris.size(); t += 3)
    for (std::size_t k = t; k < t + 3; ++k) w.cornerTris[static_cast<std::size_t>(at[static_cast<std::size_t>(w.tris[k])]++)] = static_cast<int>(t);
}

// The region to triangulate again: its corners and its edges.
struct Region {
  std::vector<int> triangles;        // first index into `tris`
  std::vector<int> corners;          // corners the new triangulation keeps
  std::vector<EdgeKey> rim;          // edges of the floor's rim
  std::vector<EdgeKey> border;       // edges shared with triangles outside the region
  std::set<EdgeKey> footed;          // rim edges that outline corners were moved onto
  // The outline's edges once snapped; a corner moved onto a rim edge lies on it exactly.
  std::vector<std::pair<ExactPoint, ExactPoint>> outline;
};

Region FindRegion(const Work& w) {
  Region r;
  // The region's edges, sorted: one used once is on its outside.
  std::vector<EdgeKey> uses;
  for (std::size_t t = 0; t < w.fate.size(); ++t) {
    if (w.fate[t] != Fate::Region) continue;
    const int k0 = static_cast<int>(3 * t);
    r.triangles.push_back(k0);
    for (int k = 0; k < 3; ++k) {
      uses.push_back(KeyOf(w.tris[k0 + k], w.tris[k0 + (k + 1) % 3]));
      r.corners.push_back(w.tris[k0 + k]);
    }
  }
  std::sort(uses.begin(), uses.end());
  for (std::size_t i = 0; i < uses.size();) {
    std::size_t j = i + 1;
    while (j < uses.size() && uses[j] == uses[i]) ++j;
    if (j - i == 1) {
      int on = 0;
      w.ForOn(uses[i], [&](int) { ++on; });
      (on == 1 ? r.rim : r.border).push_back(uses[i]);
    }
    i = j;
  }
  std::sort(r.corners.begin(), r.corners.end());
  r.corners.erase(std::unique(r.corners.begin(), r.corners.end()), r.corners.end());
  return r;
}

// A rim corner this close to the line through its two rim neighbours is a straight point
// of the rim (a split an earlier cut left): the region lets it go.
constexpr double kStraight = 1e-5;

// Lets go of straight rim corners that only the region uses (none of `keep`), joining
// their two rim edges into one.
void DropStraightRimCorners(const Work& w, Region& r, const std::set<int>& keep) {
  std::map<int, std::vector<int>> next;
  for (const EdgeKey& e : r.rim) {
    if (r.footed.count(e)) continue;
    next[e.first].push_back(e.second);
    next[e.second].push_back(e.first);
  }
  std::set<EdgeKey> rim(r.rim.begin(), r.rim.end());
  for (auto& [v, n] : next) {
    if (n.size() != 2 || keep.count(v)) continue;
    const int a = n[0], b = n[1];
    double t;
    if (a == b || rim.count(KeyOf(a, b)) || DistanceToSegment(w.q[v], w.q[a], w.q[b], &t) >= kStraight || t <= 0 || t >= 1)
      continue;
    rim.erase(KeyOf(a, v));
    rim.erase(KeyOf(v, b));
    rim.insert(KeyOf(a, b));
    for (int x : {a, b}) std::replace(next[x].begin(), next[x].end(), v, x == a ? b : a);
    n.clear();
  }
  r.rim.assign(rim.begin(), rim.end());
}

// Moves outline corners onto near floor corners and rim edges and threads the outline
// through floor corners near its edges. Keeps of the region's corners those on its rim, on
// its border and on the outline: the others lie flat inside and are let go.
void SnapOutline(const Work& w, Region& r) {
  const double snap = w.snap;
  PointGrid corners(snap * 2);
  for (int i : r.corners) corners.Add(w.q[i], i);
  auto cornerAt = [&](int id) { return w.q[id]; };
  std::set<int> used;

  PointIds2 ids;
  std::vector<ExactPoint> moved;
  auto snapped = [&](const Pt& p) {
    const int before = ids.size();
    const int id = ids.Id(p);
    if (id < before) return moved[id];
    ExactPoint m(p.x, p.y);
    if (int c = corners.Near(p, snap, cornerAt); c >= 0) {
      m = ExactPoint(w.q[c].x, w.q[c].y);
      used.insert(c);
    } else {
      double best = snap, along = 0;
      const EdgeKey* onto = nullptr;
      for (const EdgeKey& e : r.rim) {
        double t;
        const double d = DistanceToSegment(p, w.q[e.first], w.q[e.second], &t);
        if (d <= best && t > 0 && t < 1) best = d, onto = &e, along = t;
      }
      if (onto) {
        // Exactly on the rim edge, so the edge's constraint takes it in as it is.
        const ExactPoint a(w.q[onto->first].x, w.q[onto->first].y), b(w.q[onto->second].x, w.q[onto->second].y);
        m = a + (b - a) * EK::FT(along);
        r.footed.insert(*onto);
      }
    }
    moved.push_back(m);
    return m;
  };

  for (const Segment& s : w.outline.segments) {
    const ExactPoint a = snapped({s.source().x(), s.source().y()});
    const ExactPoint b = snapped({s.target().x(), s.target().y()});
    if (a == b) continue;
    const Pt da = ToPt(a), db = ToPt(b);
    const Pt lo = glm::min(da, db) - 2 * snap, hi = glm::max(da, db) + 2 * snap;
    std::vector<std::pair<double, int>> chain;
    for (int i : r.corners) {
      const Pt& c = w.q[i];
      if (c.x < lo.x || c.y < lo.y || c.x > hi.x || c.y > hi.y) continue;  // well beyond snap
      if (c == da || c == db) continue;
      double t;
      if (DistanceToSegment(c, da, db, &t) <= snap && t > 0 && t < 1) chain.emplace_back(t, i);
    }
    std::sort(chain.begin(), chain.end());
    ExactPoint from = a;
    for (const auto& [t, c] : chain) {
      const ExactPoint to(w.q[c].x, w.q[c].y);
      r.outline.emplace_back(from, to);
      from = to;
      used.insert(c);
    }
    r.outline.emplace_back(from, b);
  }

  for (const EdgeKey& e : r.border) used.insert({e.first, e.second});
  DropStraightRimCorners(w, r, used);
  for (const EdgeKey& e : r.rim) used.insert({e.first, e.second});
  r.corners.assign(used.begin(), used.end());
}

// Faces joined across unconstrained edges. Each piece lies wholly inside or outside both
// the affected region and the outline, so one face can decide for all of it.
// Kept in one array, piece after piece, and filled again in place: refining labels the
// triangulation after every insertion.
struct PieceList {
  std::vector<Cdt::Face_handle> faces;
  std::vector<std::size_t> start;  // piece i is faces [start[i], start[i + 1])
  std::vector<Cdt::Face_handle> stack;
  std::size_t size() const { return start.empty() ? 0 : start.size() - 1; }
  std::span<const Cdt::Face_handle> operator[](std::size_t i) const {
    return {faces.data() + start[i], start[i + 1] - start[i]};
  }
};

void FindPieces(Cdt& cdt, PieceList& pieces) {
  for (Cdt::Face_handle f : cdt.all_face_handles()) f->info().component = -1;
  pieces.faces.clear();
  pieces.start.assign(1, 0);
  for (Cdt::Face_handle f : cdt.finite_face_handles()) {
    if (f->info().component >= 0) continue;
    const int id = static_cast<int>(pieces.size());
    f->info().component = id;
    pieces.stack.push_back(f);
    while (!pieces.stack.empty()) {
      Cdt::Face_handle g = pieces.stack.back();
      pieces.stack.pop_back();
      pieces.faces.push_back(g);
      for (int k = 0; k < 3; ++k) {
        Cdt::Face_handle n = g->neighbor(k);
        if (g->is_constrained(k) || cdt.is_infinite(n) || n->info().component >= 0) continue;
        n->info().component = id;
        pieces.stack.push_back(n);
      }
    }
    pieces.start.push_back(pieces.faces.size());
  }
}

bool InRegion(const Work& w, const Region& r, const Point& q) {
  for (int t : r.triangles) {
    const Pt &a = w.q[w.tris[t]], &b = w.q[w.tris[t + 1]], &c = w.q[w.tris[t + 2]];
    // Outside the corners' box is outside the triangle, exactly.
    if (q.x() < std::min({a.x, b.x, c.x}) || q.x() > std::max({a.x, b.x, c.x}) || q.y() < std::min({a.y, b.y, c.y}) ||
        q.y() > std::max({a.y, b.y, c.y}))
      continue;
    if (!Triangle(P2(a), P2(b), P2(c)).has_on_unbounded_side(q)) return true;
  }
  return false;
}


// The face's notes, cleared if its corners are no longer those they were made for.
FaceInfo& Notes(Cdt::Face_handle f) {
  FaceInfo& info = f->info();
  const void* now[3] = {&*f->vertex(0), &*f->vertex(1), &*f->vertex(2)};
  if (!std::equal(now, now + 3, info.of)) {
    std::copy(now, now + 3, info.of);
    info.area = -1;
    info.fine = false;
    info.side = -1;
  }
  return info;
}

// The piece's representative face: its biggest, the one least troubled by rounding.
Cdt::Face_handle Representative(std::span<const Cdt::Face_handle> piece) {
  Cdt::Face_handle best = piece.front();
  double bestArea = -1;
  for (Cdt::Face_handle f : piece) {
    FaceInfo& info = Notes(f);
    if (info.area < 0) {
      const Pt a = At(f->vertex(0)), b = At(f->vertex(1)), c = At(f->vertex(2));
      info.area = 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    if (info.area > bestArea) bestArea = info.area, best = f;
  }
  return best;
}

enum class Side { None, Floor, Piece };

// The region's constrained triangulation: its rim, its border with the triangles around it
// and the snapped outline are constraints; crossings are exact until rounded at the end.
struct RegionCdt {
  Cdt cdt;
  std::set<std::pair<Cdt::Vertex_handle, Cdt::Vertex_handle>> border;
  std::vector<Side> sides;  // per piece of `pieces`
  PieceList pieces;
};

void Build(const Work& w, const Region& r, RegionCdt& rc) {
  Cdt& cdt = rc.cdt;
  Cdt::Face_handle hint;
  auto insert = [&](const ExactPoint& p) {
    Cdt::Vertex_handle v = cdt.insert(p, hint);
    hint = v->face();
    return v;
  };
  auto at = [&](int i) { return ExactPoint(w.q[i].x, w.q[i].y); };
  for (int i : r.corners) {
    Cdt::Vertex_handle v = insert(at(i));
    if (v->info().index < 0) v->info().index = i;
  }
  auto constrain = [&](const ExactPoint& a, const ExactPoint& b) {
    Cdt::Vertex_handle va = insert(a), vb = insert(b);
    if (va != vb) cdt.insert_constraint(va, vb);
    hint = vb->face();  // inserting a constraint may have replaced the old hint's face
    return std::minmax(va, vb);
  };
  for (const EdgeKey& e : r.border) rc.border.insert(constrain(at(e.first), at(e.second)));
  for (const EdgeKey& e : r.rim) constrain(at(e.first), at(e.second));
  for (const auto& [a, b] : r.outline) constrain(a, b);
}

void Label(const Work& w, const Region& r, const Outline& outline, RegionCdt& rc) {
  FindPieces(rc.cdt, rc.pieces);
  rc.sides.assign(rc.pieces.size(), Side::None);
  for (std::size_t i = 0; i < rc.pieces.size(); ++i) {
    const Cdt::Face_handle best = Representative(rc.pieces[i]);
    FaceInfo& info = Notes(best);
    if (info.side < 0) {
      const Point c = P2((At(best->vertex(0)) + At(best->vertex(1)) + At(best->vertex(2))) / 3.0);
      Side side = Side::None;
      if (InRegion(w, r, c)) side = outline.Contains(c) ? Side::Piece : Side::Floor;
      info.side = static_cast<signed char>(side);
    }
    rc.sides[i] = static_cast<Side>(info.side);
  }
}

double AngleAt(const Pt& a, const Pt& b, const Pt& c) {
  const Pt u = b - a, v = c - a;
  const double lu = glm::length(u), lv = glm::length(v);
  if (lu == 0 || lv == 0) return 0;
  return std::acos(std::clamp(glm::dot(u, v) / (lu * lv), -1.0, 1.0)) * 57.29577951308232;
}

// The floor's corner at `v` that face `f` lies in: its angle (its faces' angles at `v`
// together), the far corners of the constrained edges that bound it and how near to `v`
// the nearest other corner of its faces is. A corner inside the floor, or one that only
// the region's border bounds, is no corner of the floor: 360.
struct Corner {
  double angle = 0;
  int faces = 0;
  Cdt::Vertex_handle sides[2];
  double nearest = 1e300;
};

Corner CornerAt(const RegionCdt& rc, Cdt::Face_handle f, Cdt::Vertex_handle v) {
  const Cdt& cdt = rc.cdt;
  Corner c{};
  const Pt pv = At(v);
  auto add = [&](Cdt::Face_handle g) {
    const int i = g->index(v);
    const Pt a = At(g->vertex(cdt.ccw(i))), b = At(g->vertex(cdt.cw(i)));
    c.angle += AngleAt(pv, a, b);
    c.nearest = std::min({c.nearest, glm::length(a - pv), glm::length(b - pv)});
    ++c.faces;
  };
  add(f);
  for (int dir = 0; dir < 2; ++dir) {
    Cdt::Face_handle g = f;
    int e = dir == 0 ? cdt.ccw(g->index(v)) : cdt.cw(g->index(v));
    for (int guard = 0;; ++guard) {
      if (g->is_constrained(e)) {
        const Cdt::Vertex_handle x = g->vertex(cdt.cw(e)), y = g->vertex(cdt.ccw(e));
        if (rc.border.count(std::minmax(x, y))) return Corner{360, 0, {}, 0};
        c.sides[dir] = x == v ? y : x;
        break;
      }
      Cdt::Face_handle n = g->neighbor(e);
      if (cdt.is_infinite(n) || guard == 256) return Corner{360, 0, {}, 0};
      if (n == f) return Corner{360, 0, {}, 0};
      e = 3 - n->index(g) - n->index(v);
      add(n);
      g = n;
    }
  }
  return c;
}

// What to do about a floor face with an angle below kMinAngle.
struct Badness {
  bool bad = false;
  int far = 0;              // the longest edge is opposite this corner
  int sharp = -1;           // the corner whose sharp floor corner the face splits, if any
  Corner corner;
};

// Bad unless each thin angle sits in a floor corner thinner than kMinAngle (which forces
// it). A floor corner a little wider that the triangulation split is noted: the cure there
// is to cut it off whole, not to refine inside it.
Badness Judge(const RegionCdt& rc, Cdt::Face_handle f) {
  Badness b;
  FaceInfo& info = Notes(f);
  if (info.fine) return b;
  Pt p[3];
  for (int k = 0; k < 3; ++k) p[k] = At(f->vertex(k));
  double longest = -1;
  for (int k = 0; k < 3; ++k) {
    const double len = glm::length(p[(k + 1) % 3] - p[(k + 2) % 3]);
    if (len > longest) longest = len, b.far = k;
  }
  bool thin = false;
  for (int k = 0; k < 3; ++k) {
    if (AngleAt(p[k], p[(k + 1) % 3], p[(k + 2) % 3]) >= kMinAngle) continue;
    thin = true;
    Corner c = CornerAt(rc, f, f->vertex(k));
    if (c.angle < kMinAngle) continue;
    b.bad = true;
    if (c.angle < 4 * kMinAngle && c.faces > 1) {
      b.sharp = k;
      b.corner = c;
      return b;
    }
  }
  info.fine = !thin;
  return b;
}

Pt Circumcentre(const Pt& a, const Pt& b, const Pt& c) {
  const Pt u = b - a, v = c - a;
  const double d = 2 * (u.x * v.y - u.y * v.x);
  const double lu = glm::dot(u, u), lv = glm::dot(v, v);
  return a + Pt((v.y * lu - u.y * lv) / d, (u.x * lv - v.x * lu) / d);
}

// The first constrained edge that the way from `p` (in face `f`) to `q` crosses.
bool FirstConstraint(const Cdt& cdt, const ExactPoint& p, const ExactPoint& q, Cdt::Face_handle f, Cdt::Edge& hit) {
  Cdt::Line_face_circulator lfc = cdt.line_walk(p, q, f);
  if (lfc == nullptr) return false;
  Cdt::Face_handle prev = lfc;
  for (int guard = 0; guard < 4096; ++guard) {
    if (cdt.is_infinite(prev) || cdt.triangle(prev).oriented_side(q) != CGAL::ON_NEGATIVE_SIDE) return false;
    ++lfc;
    Cdt::Face_handle cur = lfc;
    int i;
    if (prev->has_neighbor(cur, i) && prev->is_constrained(i)) {
      hit = {prev, i};
      return true;
    }
    prev = cur;
  }
  return false;
}

using FaceKey = std::array<Cdt::Vertex_handle, 3>;
FaceKey KeyOf(Cdt::Face_handle f) {
  FaceKey k{f->vertex(0), f->vertex(1), f->vertex(2)};
  std::sort(k.begin(), k.end());
  return k;
}

// Refines bad floor faces, Ruppert's way: the circumcentre goes in where the face sees it
// on the floor, else the constrained edge in the way is split at its midpoint. Nothing
// goes in closer than `minLength` to a corner (a face that would need that is left as it
// is). Returns false when an edge to split is the border with a kept triangle: the region
// must take that triangle in first. It goes on with the other faces meanwhile, so that one
// round gathers every triangle the region needs rather than one a round, each round a
// triangulation built afresh.
bool Refine(const Work& w, const Region& r, const Outline& outline, RegionCdt& rc, int budget, double minLength,
            std::vector<int>& grow) {
  std::set<FaceKey> tolerated;
  // A constrained edge of the faces around `f` whose diametral circle holds `c` (a point
  // there would make a thin triangle against it), or a corner of those faces nearer to `c`
  // than minLength.
  auto crowded = [&](const ExactPoint& c, Cdt::Face_handle f, Cdt::Edge& encroached, bool& tooNear) {
    const Pt pc = ToPt(c);
    tooNear = false;
    bool found = false;
    for (int k = 0; k < 3; ++k) {
      Cdt::Face_circulator fc = rc.cdt.incident_faces(f->vertex(k)), done(fc);
      do {
        if (rc.cdt.is_infinite(fc)) continue;
        for (int j = 0; j < 3; ++j) {
          if (glm::length(At(fc->vertex(j)) - pc) < minLength) tooNear = true;
          if (!fc->is_constrained(j) || found) continue;
          const Pt a = At(fc->vertex(rc.cdt.cw(j))), b = At(fc->vertex(rc.cdt.ccw(j)));
          if (glm::dot(a - pc, b - pc) < 0) {
            encroached = {fc, j};
            found = true;
          }
        }
      } while (++fc != done);
    }
    return found;
  };
  // Splits a constrained edge at its midpoint; false when it is the region's border.
  auto split = [&](const Cdt::Edge& e, Cdt::Face_handle bad) {
    const Cdt::Vertex_handle a = e.first->vertex(rc.cdt.cw(e.second));
    const Cdt::Vertex_handle b = e.first->vertex(rc.cdt.ccw(e.second));
    if (rc.border.count(std::minmax(a, b))) {
      w.ForOn(KeyOf(a->info().index, b->info().index), [&](int t) {
        if (w.fate[static_cast<std::size_t>(t / 3)] != Fate::Region) grow.push_back(t);
      });
      return false;
    }
    if (glm::length(At(a) - At(b)) >= 2 * minLength) {
      rc.cdt.insert(CGAL::midpoint(a->point(), b->point()), e.first);
    } else {
      tolerated.insert(KeyOf(bad));
    }
    return true;
  };
  // A step that only tolerates a face changes nothing: the labels stand.
  std::size_t labelled = 0;
  auto label = [&] {
    if (labelled == rc.cdt.number_of_vertices()) return;
    Label(w, r, outline, rc);
    labelled = rc.cdt.number_of_vertices();
  };
  for (int step = 0; step < budget; ++step) {
    label();
    Cdt::Face_handle bad;
    Badness why;
    for (std::size_t i = 0; i < rc.pieces.size() && bad == Cdt::Face_handle(); ++i) {
      if (rc.sides[i] != Side::Floor) continue;
      for (Cdt::Face_handle f : rc.pieces[i]) {
        if (tolerated.count(KeyOf(f))) continue;
        why = Judge(rc, f);
        if (why.bad) {
          bad = f;
          break;
        }
      }
    }
    if (bad == Cdt::Face_handle()) return grow.empty();

    if (why.sharp >= 0) {
      // Cut the corner off at half the distance to its nearest other corner, on both sides:
      // one face then spans it.
      const Cdt::Vertex_handle v = bad->vertex(why.sharp);
      const double d = 0.5 * why.corner.nearest;
      if (d < minLength) {
        tolerated.insert(KeyOf(bad));
        continue;
      }
      for (Cdt::Vertex_handle side : why.corner.sides) {
        const double len = glm::length(At(side) - At(v));
        const EK::FT t(d / len);
        rc.cdt.insert(v->point() + (side->point() - v->point()) * t);
      }
      continue;
    }

    const ExactPoint& p0 = bad->vertex(0)->point();
    const ExactPoint& p1 = bad->vertex(1)->point();
    const ExactPoint& p2 = bad->vertex(2)->point();
    // A point inside a face need not be exact: in doubles, it keeps the exact numbers of the
    // points inserted after it shallow, and the tests on them cheap.
    const Pt centre = Circumcentre(At(bad->vertex(0)), At(bad->vertex(1)), At(bad->vertex(2)));
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y)) {
      tolerated.insert(KeyOf(bad));
      continue;
    }
    const ExactPoint c(centre.x, centre.y);
    Cdt::Edge hit;
    if (FirstConstraint(rc.cdt, CGAL::centroid(p0, p1, p2), c, bad, hit)) {
      if (!split(hit, bad)) tolerated.insert(KeyOf(bad));
      continue;
    }
    Cdt::Locate_type lt;
    int li;
    Cdt::Face_handle at = rc.cdt.locate(c, lt, li, bad);
    if (lt != Cdt::FACE || rc.cdt.is_infinite(at) || rc.sides[at->info().component] != Side::Floor) {
      tolerated.insert(KeyOf(bad));
      continue;
    }
    bool tooNear = false;
    if (crowded(c, at, hit, tooNear)) {
      if (!split(hit, bad)) tolerated.insert(KeyOf(bad));
    } else if (tooNear) {
      tolerated.insert(KeyOf(bad));
    } else {
      rc.cdt.insert(c, at);
    }
  }
  label();
  return grow.empty();
}

// The outline's edges (in no set order or direction) as one closed chain of corners; empty
// when they do not make exactly one.
std::vector<Pt> Chained(const std::vector<std::pair<ExactPoint, ExactPoint>>& edges) {
  using Key = std::pair<double, double>;
  std::map<Key, std::vector<std::size_t>> at;
  std::vector<std::pair<Pt, Pt>> e;
  for (const auto& [a, b] : edges) {
    e.emplace_back(ToPt(a), ToPt(b));
    at[{e.back().first.x, e.back().first.y}].push_back(e.size() - 1);
    at[{e.back().second.x, e.back().second.y}].push_back(e.size() - 1);
  }
  for (const auto& [corner, on] : at)
    if (on.size() != 2) return {};
  std::vector<Pt> chain;
  std::vector<char> used(e.size(), 0);
  std::size_t edge = 0;
  Pt corner = e.empty() ? Pt() : e[0].first;
  for (std::size_t k = 0; k < e.size(); ++k) {
    used[edge] = 1;
    chain.push_back(corner);
    corner = e[edge].first == corner ? e[edge].second : e[edge].first;
    const std::vector<std::size_t>& on = at[{corner.x, corner.y}];
    const std::size_t next = on[0] == edge ? on[1] : on[0];
    if (used[next]) {
      if (k + 1 != e.size() || next != 0) return {};
      break;
    }
    edge = next;
  }
  return chain.size() == e.size() ? chain : std::vector<Pt>{};
}

// Triangulates the region along the outline and adds each new triangle to the side of the
// outline it lies on. The region grows by a neighbour when refining needs the edge they
// share; after kMaxGrowth rounds it is taken as the plain triangulation gives it.
void Retriangulate(Work& w) {
  for (int round = 0;; ++round) {
    Region r = FindRegion(w);
    SnapOutline(w, r);
    std::vector<Segment> snapped;
    for (const auto& [a, b] : r.outline) snapped.emplace_back(P2(ToPt(a)), P2(ToPt(b)));
    w.drawn = Chained(r.outline);
    const Outline outline(snapped);

    RegionCdt rc;
    Build(w, r, rc);
    std::vector<int> grow;
    const int budget = round < kMaxGrowth ? 4 * static_cast<int>(r.corners.size()) + 20 : 0;
    if (!Refine(w, r, outline, rc, budget, w.snap, grow)) {
      for (int t : grow) w.fate[t / 3] = Fate::Region;
      continue;
    }

    // New corners rounded to float; one that lands within kWeld of a corner already there
    // (two crossings of a hair-thin spike, say) is that corner.
    std::map<std::pair<long long, long long>, std::vector<int>> cells;
    auto cellOf = [](const Pt& p, int dx, int dz) {
      return std::pair{static_cast<long long>(std::floor(p.x / (2 * kWeld))) + dx,
                       static_cast<long long>(std::floor(p.y / (2 * kWeld))) + dz};
    };
    auto at = [&](int i) { return Pt(w.out.points[i].x, w.out.points[i].z); };
    for (int i : r.corners) cells[cellOf(at(i), 0, 0)].push_back(i);
    // Where a new corner lands once rounded to float.
    auto rounded = [](Cdt::Vertex_handle v) {
      const Pt exact = At(v);
      return Pt(static_cast<float>(exact.x), static_cast<float>(exact.y));
    };
    auto indexOf = [&](Cdt::Vertex_handle v) {
      if (v->info().index < 0) {
        const Pt p = rounded(v);
        int best = -1;
        double bestD = kWeld;
        for (int dx = -1; dx <= 1; ++dx)
          for (int dz = -1; dz <= 1; ++dz) {
            auto it = cells.find(cellOf(p, dx, dz));
            if (it == cells.end()) continue;
            for (int j : it->second)
              if (const double d = glm::length(at(j) - p); d <= bestD) best = j, bestD = d;
          }
        if (best < 0) {
          best = static_cast<int>(w.out.points.size());
          w.out.points.emplace_back(p.x, w.flat.height, p.y);
          cells[cellOf(p, 0, 0)].push_back(best);
        }
        v->info().index = best;
      }
      return v->info().index;
    };
    // The new faces in the order of their corners' places, each starting at its lowest
    // corner, not in the triangulation's order: that follows where its parts sit in memory,
    // which differs between builds, and the same floor and loop must give the same mesh,
    // numbered alike, natively and in the page.
    struct Face {
      bool piece;
      std::array<Cdt::Vertex_handle, 3> v;
      std::array<Pt, 3> at;
    };
    auto placeOf = [&](Cdt::Vertex_handle v) { return v->info().index >= 0 ? at(v->info().index) : rounded(v); };
    auto before = [](const Pt& a, const Pt& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); };
    std::vector<Face> faces;
    for (std::size_t i = 0; i < rc.pieces.size(); ++i) {
      if (rc.sides[i] == Side::None) continue;
      for (Cdt::Face_handle f : rc.pieces[i]) {
        Face face{rc.sides[i] == Side::Piece, {f->vertex(0), f->vertex(1), f->vertex(2)}, {}};
        for (int k = 0; k < 3; ++k) face.at[k] = placeOf(face.v[k]);
        const int lowest = before(face.at[1], face.at[0]) ? (before(face.at[2], face.at[1]) ? 2 : 1)
                                                          : (before(face.at[2], face.at[0]) ? 2 : 0);
        std::rotate(face.v.begin(), face.v.begin() + lowest, face.v.end());
        std::rotate(face.at.begin(), face.at.begin() + lowest, face.at.end());
        faces.push_back(face);
      }
    }
    std::stable_sort(faces.begin(), faces.end(), [&](const Face& a, const Face& b) {
      if (a.piece != b.piece) return b.piece;
      for (int k = 0; k < 3; ++k) {
        if (before(a.at[k], b.at[k])) return true;
        if (before(b.at[k], a.at[k])) return false;
      }
      return false;
    });
    for (const Face& face : faces) {
      std::vector<int>& side = face.piece ? w.inside : w.out.triangles;
      // CDT faces turn counter-clockwise in (x, z), which faces down in the world.
      int i0 = indexOf(face.v[0]), i1 = indexOf(face.v[1]), i2 = indexOf(face.v[2]);
      if (i0 == i1 || i1 == i2 || i2 == i0) continue;
      if (w.flat.facesUp) std::swap(i1, i2);
      // A sliver can fold over once its new corners are rounded to float.
      if (!FacesRightWay(Vec3(w.out.points[i0]), Vec3(w.out.points[i1]), Vec3(w.out.points[i2]), w.flat.facesUp)) {
        continue;
      }
      side.insert(side.end(), {i0, i1, i2});
    }
    return;
  }
}

// Kept triangles first, in a's order, then the region's.
void KeepTheRest(Work& w) {
  for (std::size_t t = 0; t < w.fate.size(); ++t) {
    if (w.fate[t] == Fate::Region) continue;
    const int i0 = w.tris[3 * t], i1 = w.tris[3 * t + 1], i2 = w.tris[3 * t + 2];
    if (!FacesRightWay(Vec3(w.out.points[i0]), Vec3(w.out.points[i1]), Vec3(w.out.points[i2]), w.flat.facesUp)) continue;
    std::vector<int>& side = w.fate[t] == Fate::Inside ? w.inside : w.out.triangles;
    side.insert(side.end(), {i0, i1, i2});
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
    Work w{a, flat, outline, std::max(snap, kWeld), {}, {}, {}, {}, {}, {}, {}, {}};
    w.out.points = a.points;
    for (glm::dvec3& p : w.out.points) p.y = flat.height;
    w.out.triangles.reserve(a.triangles.size() + 64);

    Weld(w);
    SortTriangles(w);
    const bool cut = std::find(w.fate.begin(), w.fate.end(), Fate::Region) != w.fate.end();
    if (cut) Retriangulate(w);
    std::vector<int> newOut = std::move(w.out.triangles), newIn = std::move(w.inside);
    w.out.triangles.clear();
    w.inside.clear();
    KeepTheRest(w);
    w.out.triangles.insert(w.out.triangles.end(), newOut.begin(), newOut.end());
    w.inside.insert(w.inside.end(), newIn.begin(), newIn.end());
    std::vector<Vec3> drawn;
    drawn.reserve(w.drawn.size());
    for (const Pt& p : w.drawn) drawn.emplace_back(static_cast<float>(p.x), static_cast<float>(flat.height), static_cast<float>(p.y));
    return CsgSplit{true, w.out.ToMesh(name), w.out.ToMesh(w.inside, name), {}, std::move(drawn)};
  } catch (const std::exception& e) {
    return CsgSplit{false, Mesh(), Mesh(), std::string("planar boolean failed: ") + e.what(), {}};
  }
}

CsgResult PlanarBoolean::Subtract(const PlacedMesh& a, const PlacedMesh::Flat& flat, const PrismOutline& prism,
                                  const std::string& name) {
  CsgSplit split = Split(a, flat, prism, name, 0);
  return CsgResult{split.ok, std::move(split.outside), std::move(split.error)};
}
