/*
 * Works in (x, z) and clips everything twice per grid cell: Clipper intersects the integer outline
 * with the cell to give walls and hull points, while the source triangles are clipped in floating
 * point to give top and bottom faces. A Part joins the two results, and BuildPrism turns it into
 * one closed shape. Cut drives this in order: choose a side, set the grid origin, merge the
 * outline, place the corners, then visit the cells. The origin must be set before the first
 * conversion to integers.
 */
#include "platform/shatter/splinter_cutter.hpp"

#include "platform/math/random.hpp"
#include "platform/math/shoelace.hpp"

#include <clipper2/clipper.engine.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace {
using Clipper2Lib::Clipper64;
using Clipper2Lib::ClipType;
using Clipper2Lib::FillRule;
using Clipper2Lib::PointInPolygonResult;
using IntPoint = Clipper2Lib::Point64;
using Path = Clipper2Lib::Path64;
using Paths = Clipper2Lib::Paths64;

// Clipper2 works on integers: millionths of a unit from the piece's lowest corner.
constexpr double kScale = 1e6;
// Parts and fragments with less area than this (square units) are slivers of rounding.
constexpr double kMinArea = 1e-9;

// Points are (x, z); positive cross products turn counter-clockwise with z drawn up.
double Cross(const Vec2& o, const Vec2& a, const Vec2& b) {
  // The result is twice the signed area: (0,0), (1,0), (0,1) gives 1. The products are taken in
  // double to limit rounding.
  return static_cast<double>(a.x - o.x) * (b.y - o.y) - static_cast<double>(a.y - o.y) * (b.x - o.x);
}

// A source triangle with its bounding box, which lets cells it cannot touch skip it cheaply.
struct Triangle {
  std::array<Vec2, 3> p;
  Vec2 lo, hi;
};

// One connected area within a cell. CollectParts leaves the outer path with positive area and the
// holes with negative area; the area sum in Cut and the wall directions in BuildPrism both depend
// on this.
struct Part {
  Path outer;
  Paths holes;
  std::vector<std::vector<Vec2>> fragments;
};

// Converts between world (x, z) and Clipper's integers. Both directions must use the same origin:
// with origin x = 2, a point at 2.5 becomes 500000 and comes back as 2.5.
class Grid {
 public:
  Vec2 origin{0};
  IntPoint ToInt(const Vec2& p) const {
    return {static_cast<int64_t>(std::llround((p.x - origin.x) * kScale)),
            static_cast<int64_t>(std::llround((p.y - origin.y) * kScale))};
  }
  Vec2 ToFloat(const IntPoint& p) const {
    return {static_cast<float>(static_cast<double>(p.x) / kScale + origin.x),
            static_cast<float>(static_cast<double>(p.y) / kScale + origin.y)};
  }
};

// Sutherland-Hodgman: the part of `poly` inside the convex `cell` (orientation `sign`).
void ClipToCell(std::vector<Vec2>& poly, const std::array<Vec2, 4>& cell, double sign, std::vector<Vec2>& scratch) {
  // Each round cuts by one cell edge and hands its result to the next. Multiplying by sign makes
  // the inside non-negative whichever way the cell turns.
  for (std::size_t e = 0; e < cell.size() && !poly.empty(); ++e) {
    const Vec2& a = cell[e];
    const Vec2& b = cell[(e + 1) % cell.size()];
    scratch.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
      const Vec2& p = poly[i];
      const Vec2& q = poly[(i + 1) % poly.size()];
      const double dp = Cross(a, b, p) * sign, dq = Cross(a, b, q) * sign;
      if (dp >= 0) scratch.push_back(p);
      if ((dp >= 0) != (dq >= 0)) {
        // One distance is negative and the other is not, so the divisor cannot be zero. With dp =
        // 3 and dq = -1 the crossing lies at t = 0.75 from p to q.
        const double t = dp / (dp - dq);
        scratch.push_back(p + (q - p) * static_cast<float>(t));
      }
    }
    std::swap(poly, scratch);
  }
}

// Outlines and holes alternate by level in Clipper's tree, so recursing into a hole reaches the
// islands within it. Paths are reversed where needed to give the orientation Part requires.
void CollectParts(const Clipper2Lib::PolyPath64& node, std::vector<Part>& parts) {
  for (const auto& child : node) {
    if (child->IsHole()) {
      CollectParts(*child, parts);  // islands inside a hole are parts of their own
      continue;
    }
    Part part;
    part.outer = child->Polygon();
    if (Clipper2Lib::Area(part.outer) < 0) std::reverse(part.outer.begin(), part.outer.end());
    for (const auto& hole : *child) {
      part.holes.push_back(hole->Polygon());
      if (Clipper2Lib::Area(part.holes.back()) > 0) std::reverse(part.holes.back().begin(), part.holes.back().end());
      CollectParts(*hole, parts);
    }
    parts.push_back(std::move(part));
  }
}

// Points exactly on the outline or on a hole's edge count as inside, so a centre rounded onto a
// border can still find its part.
bool Contains(const Grid& grid, const Part& part, const Vec2& p) {
  const IntPoint ip = grid.ToInt(p);
  if (Clipper2Lib::PointInPolygon(ip, part.outer) == PointInPolygonResult::IsOutside) return false;
  for (const Path& h : part.holes)
    if (Clipper2Lib::PointInPolygon(ip, h) == PointInPolygonResult::IsInside) return false;
  return true;
}

// Adds three vertices of its own for each triangle, so faces share none. The last two indices are
// swapped when the given order would face against outward.
void AddFacing(SplinterShape& s, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) {
  const int base = static_cast<int>(s.vertices.size());
  s.vertices.insert(s.vertices.end(), {a, b, c});
  if (glm::dot(glm::cross(b - a, c - a), outward) >= 0)
    s.triangles.insert(s.triangles.end(), {base, base + 1, base + 2});
  else
    s.triangles.insert(s.triangles.end(), {base, base + 2, base + 1});
}

// Needs two passes over the fragments, since vertices are stored relative to a centre that must be
// known first. Fragments are triangles clipped to a convex cell, hence convex, so a fan from f[0]
// covers each one.
SplinterShape BuildPrism(const Grid& grid, const Part& part, float top, float thickness) {
  SplinterShape s;
  double area = 0, cx = 0, cz = 0;
  for (const auto& f : part.fragments)
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      const double a = std::fabs(Cross(f[0], f[i], f[i + 1])) * 0.5;
      area += a;
      // Each fan triangle adds its own centre weighted by its area; dividing by the total gives
      // the centroid of the whole top.
      cx += a * (f[0].x + f[i].x + f[i + 1].x) / 3.0;
      cz += a * (f[0].y + f[i].y + f[i + 1].y) / 3.0;
    }
  // The shape returned here has no triangles, which is how Cut knows to drop it.
  if (area < kMinArea) return s;
  const float bottom = top - thickness;
  // With top = 2 and thickness = 0.5 the centre is at y = 1.75, so top vertices sit at 0.25 and
  // bottom ones at -0.25.
  s.position = Vec3(static_cast<float>(cx / area), top - thickness * 0.5f, static_cast<float>(cz / area));
  s.topArea = static_cast<float>(area);
  auto at = [&](const Vec2& p, float y) { return Vec3(p.x, y, p.y) - s.position; };

  for (const auto& f : part.fragments)
    for (std::size_t i = 1; i + 1 < f.size(); ++i) {
      AddFacing(s, at(f[0], top), at(f[i], top), at(f[i + 1], top), Vectors::up);
      AddFacing(s, at(f[0], bottom), at(f[i], bottom), at(f[i + 1], bottom), Vectors::down);
    }

  // Walls follow the merged outline and not the fragments, so seams between fragments inside the
  // splinter get none.
  auto walls = [&](const Path& path) {
    for (std::size_t k = 0; k < path.size(); ++k) {
      const Vec2 p = grid.ToFloat(path[k]), q = grid.ToFloat(path[(k + 1) % path.size()]);
      const Vec2 d = q - p;
      // Distinct integer points can become the same float point; such an edge has no outward
      // direction.
      if (glm::dot(d, d) <= 0) continue;
      // Outlines run with the splinter on their left: outward is to the right.
      const Vec3 outward(d.y, 0, -d.x);
      AddFacing(s, at(p, top), at(q, top), at(q, bottom), outward);
      AddFacing(s, at(p, top), at(q, bottom), at(p, bottom), outward);
    }
  };
  walls(part.outer);
  for (const Path& h : part.holes) walls(h);

  // Holes lie within the outer path and cannot widen a convex hull, so their corners are left out.
  for (const IntPoint& ip : part.outer) {
    const Vec2 p = grid.ToFloat(ip);
    s.hullPoints.push_back(at(p, top));
    s.hullPoints.push_back(at(p, bottom));
  }
  return s;
}
}  // namespace

std::vector<SplinterShape> SplinterCutter::Cut(const std::vector<Vec3>& corners, int countX, int countZ,
                                               float thickness, float jitter) {
  const int cx = std::clamp(countX, 1, kMaxCount);
  const int cz = std::clamp(countZ, 1, kMaxCount);
  // std::clamp would pass a NaN through, so finiteness is tested first.
  const float jit = std::isfinite(jitter) ? std::clamp(jitter, 0.0f, kMaxJitter) : 0.0f;
  const float thick = std::isfinite(thickness) && thickness > 0 ? thickness : 0.01f;

  // A two-sided piece lists each spot twice; keep the side with more area (up on a tie).
  std::vector<Triangle> up, down;
  float topUp = -INFINITY, topDown = -INFINITY;
  double areaUp = 0, areaDown = 0;
  for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
    const Vec3 &a = corners[i], &b = corners[i + 1], &c = corners[i + 2];
    Triangle t{{Vec2(a.x, a.z), Vec2(b.x, b.z), Vec2(c.x, c.z)}, {}, {}};
    const double cross = Cross(t.p[0], t.p[1], t.p[2]);
    // Besides broken input, this drops upright faces: the side of a box projects to a line in x-z
    // and has no area.
    if (!std::isfinite(cross) || std::fabs(cross) * 0.5 < kMinArea || !std::isfinite(a.y + b.y + c.y)) continue;
    t.lo = glm::min(t.p[0], glm::min(t.p[1], t.p[2]));
    t.hi = glm::max(t.p[0], glm::max(t.p[1], t.p[2]));
    // Facing up in x-z means turning clockwise with z drawn up.
    const float y = std::max({a.y, b.y, c.y});
    if (cross < 0) {
      up.push_back(t);
      areaUp -= cross;
      topUp = std::max(topUp, y);
    } else {
      down.push_back(t);
      areaDown += cross;
      topDown = std::max(topDown, y);
    }
  }
  // Both sums are doubled areas, which does not affect the comparison.
  const bool useUp = areaUp >= areaDown;
  const std::vector<Triangle>& tris = useUp ? up : down;
  // The highest corner of the chosen side sets one level top for all the splinters.
  const float top = useUp ? topUp : topDown;
  if (tris.empty()) return {};

  Vec2 lo(INFINITY), hi(-INFINITY);
  for (const Triangle& t : tris) {
    lo = glm::min(lo, t.lo);
    hi = glm::max(hi, t.hi);
  }
  Grid grid;
  grid.origin = lo;

  Paths triangles;
  triangles.reserve(tris.size());
  for (const Triangle& t : tris) triangles.push_back({grid.ToInt(t.p[0]), grid.ToInt(t.p[1]), grid.ToInt(t.p[2])});
  // Corners only: points along a straight edge would add walls and hull points for nothing.
  Clipper64 merge;
  merge.PreserveCollinear(false);
  merge.AddSubject(triangles);
  Paths piece;
  // Triangles of the chosen side all turn the same way, so under NonZero overlaps merge instead of
  // cancelling.
  merge.Execute(ClipType::Union, FillRule::NonZero, piece);
  if (piece.empty()) return {};

  // Inner corners move; corners on the border slide along it, so the cells still tile the box.
  const Vec2 cell((hi.x - lo.x) / static_cast<float>(cx), (hi.y - lo.y) / static_cast<float>(cz));
  // Corners are stored row by row, one more than the cells along each axis: 2 x 3 cells need 3 x 4
  // = 12.
  std::vector<Vec2> corner(static_cast<std::size_t>((cx + 1) * (cz + 1)));
  auto at = [&](int i, int j) -> Vec2& { return corner[static_cast<std::size_t>(j * (cx + 1) + i)]; };
  for (int j = 0; j <= cz; ++j)
    for (int i = 0; i <= cx; ++i) {
      // The last row and column take hi itself, since adding up cell sizes could round short of
      // the border.
      Vec2 p(i == cx ? hi.x : lo.x + static_cast<float>(i) * cell.x, j == cz ? hi.y : lo.y + static_cast<float>(j) * cell.y);
      // At the largest jitter, two neighbours moving towards each other by 0.24 of a cell still
      // leave 0.52 of it between them.
      if (i > 0 && i < cx) p.x += Random::Range(-jit, jit) * cell.x;
      if (j > 0 && j < cz) p.y += Random::Range(-jit, jit) * cell.y;
      at(i, j) = p;
    }

  std::vector<SplinterShape> out;
  std::vector<Vec2> poly, scratch;
  for (int j = 0; j < cz; ++j)
    for (int i = 0; i < cx; ++i) {
      // Adjacent cells read the same stored corners, so their common edge is identical and no gap
      // opens.
      const std::array<Vec2, 4> quad{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
      Clipper64 clip;
      clip.PreserveCollinear(false);
      clip.AddSubject(piece);
      clip.AddClip({{grid.ToInt(quad[0]), grid.ToInt(quad[1]), grid.ToInt(quad[2]), grid.ToInt(quad[3])}});
      // The tree form records which holes belong to which outline; a flat list of paths would lose
      // that.
      Clipper2Lib::PolyTree64 tree;
      clip.Execute(ClipType::Intersection, FillRule::NonZero, tree);
      std::vector<Part> parts;
      CollectParts(tree, parts);
      std::erase_if(parts, [](const Part& p) {
        double a = Clipper2Lib::Area(p.outer);
        // Hole areas are negative, so adding them subtracts: 4e12 and -1e12 leave 3e12, or 3
        // square units.
        for (const Path& h : p.holes) a += Clipper2Lib::Area(h);
        return a / (kScale * kScale) < kMinArea;
      });
      if (parts.empty()) continue;

      const std::vector<Vec2> quadPoly(quad.begin(), quad.end());
      const double sign = Shoelace::SignedArea(quadPoly) >= 0 ? 1.0 : -1.0;
      Vec2 qlo = glm::min(glm::min(quad[0], quad[1]), glm::min(quad[2], quad[3]));
      Vec2 qhi = glm::max(glm::max(quad[0], quad[1]), glm::max(quad[2], quad[3]));
      for (const Triangle& t : tris) {
        if (t.hi.x < qlo.x || t.lo.x > qhi.x || t.hi.y < qlo.y || t.lo.y > qhi.y) continue;
        poly.assign(t.p.begin(), t.p.end());
        ClipToCell(poly, quad, sign, scratch);
        if (poly.size() < 3 || std::fabs(Shoelace::SignedArea(poly)) < kMinArea) continue;
        // The first part also serves as the fallback when rounding puts the centre outside every
        // part, so no fragment is lost from the top.
        Part* owner = &parts.front();
        if (parts.size() > 1) {
          // A fragment is convex, so the mean of its corners lies inside it.
          Vec2 c(0);
          for (const Vec2& p : poly) c += p;
          c /= static_cast<float>(poly.size());
          for (Part& p : parts)
            if (Contains(grid, p, c)) {
              owner = &p;
              break;
            }
        }
        owner->fragments.push_back(poly);
      }
      for (const Part& p : parts) {
        SplinterShape s = BuildPrism(grid, p, top, thick);
        if (!s.triangles.empty()) out.push_back(std::move(s));
      }
    }
  return out;
}
