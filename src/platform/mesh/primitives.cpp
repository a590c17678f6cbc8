/*
 * Generates simple shapes as triangle lists and returns them as finished meshes with normals and
 * bounds. The faceted shapes feed corner points to a Builder, which gives each triangle its own
 * three vertices, and end with Done. Round shapes walk segments around the y axis and, where
 * curved vertically, rings from top to bottom using SpherePoint. Plate bypasses the Builder
 * because its squares share vertices and carry uv. Corner order decides which way a face points,
 * so it must survive any edit. A segment count of zero yields an empty mesh.
 */
#include "platform/mesh/primitives.hpp"

#include <cmath>
#include <vector>

namespace {
constexpr float kTau = 6.2831853f;

// Collects triangles with their own vertices so the shape reads faceted.
struct Builder {
  std::vector<Vec3> v;
  std::vector<int> t;
  void Tri(const Vec3& a, const Vec3& b, const Vec3& c) {
    int i = static_cast<int>(v.size());
    v.insert(v.end(), {a, b, c});
    t.insert(t.end(), {i, i + 1, i + 2});
  }
  // Corners go around the outline, since the split runs along the diagonal a to c; both halves
  // then keep the same winding.
  void Quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // Moves the lists out, so a Builder serves for one mesh. Vertices go in before triangles so that
  // SetTriangles can check the indices, and normals need both.
  std::shared_ptr<Mesh> Done(const char* name) {
    auto m = std::make_shared<Mesh>(name);
    m->SetVertices(std::move(v));
    m->SetTriangles(std::move(t));
    m->RecalculateNormals();
    m->RecalculateBounds();
    return m;
  }
};

// Point on a sphere: `ring` from the top (0) to the bottom (rings), `seg` around.
Vec3 SpherePoint(float r, int ring, int rings, int seg, int segments, float yOffset = 0) {
  // Ring 0 gives angle 0, the top pole, and ring == rings gives half a turn, the bottom pole. Ring
  // 1 of 2 lies on the equator, so seg 0 there is about (r, yOffset, 0).
  float phi = static_cast<float>(ring) / static_cast<float>(rings) * 3.14159265f;
  float theta = static_cast<float>(seg) / static_cast<float>(segments) * kTau;
  return {r * std::sin(phi) * std::cos(theta), r * std::cos(phi) + yOffset, r * std::sin(phi) * std::sin(theta)};
}
}  // namespace

namespace Primitives {
std::shared_ptr<Mesh> Box(const Vec3& size) {
  Vec3 h = size * 0.5f;
  Vec3 p[8] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
               {-h.x, -h.y, h.z},  {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
  Builder b;
  // Each face wound so (b - a) x (c - a) points outward.
  b.Quad(p[0], p[3], p[2], p[1]);  // -z
  b.Quad(p[4], p[5], p[6], p[7]);  // +z
  b.Quad(p[0], p[4], p[7], p[3]);  // -x
  b.Quad(p[1], p[2], p[6], p[5]);  // +x
  b.Quad(p[3], p[7], p[6], p[2]);  // +y
  b.Quad(p[0], p[1], p[5], p[4]);  // -y
  return b.Done("Box");
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
  Builder b;
  float y0 = -height * 0.5f, y1 = height * 0.5f;
  for (int i = 0; i < segments; ++i) {
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    Vec3 p0(radius * std::cos(a0), 0, radius * std::sin(a0)), p1(radius * std::cos(a1), 0, radius * std::sin(a1));
    // Up the p0 edge first, then across to p1, which makes the side face away from the axis.
    b.Quad(p0 + Vec3(0, y0, 0), p0 + Vec3(0, y1, 0), p1 + Vec3(0, y1, 0), p1 + Vec3(0, y0, 0));
    // The caps take p0 and p1 in opposite orders so that the top faces up and the bottom faces
    // down.
    b.Tri(Vec3(0, y1, 0), p1 + Vec3(0, y1, 0), p0 + Vec3(0, y1, 0));
    b.Tri(Vec3(0, y0, 0), p0 + Vec3(0, y0, 0), p1 + Vec3(0, y0, 0));
  }
  return b.Done("Cylinder");
}

std::shared_ptr<Mesh> Cone(float radius, float height, int segments) {
  Builder b;
  for (int i = 0; i < segments; ++i) {
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    Vec3 p0(radius * std::cos(a0), 0, radius * std::sin(a0)), p1(radius * std::cos(a1), 0, radius * std::sin(a1));
    // p1 comes before p0 here and after it in the base, turning the slope outward and the base
    // downward.
    b.Tri(Vec3(0, height, 0), p1, p0);
    b.Tri(Vec3(0, 0, 0), p0, p1);
  }
  return b.Done("Cone");
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
  Builder b;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      Vec3 a = SpherePoint(radius, r, rings, s, segments), c = SpherePoint(radius, r + 1, rings, s + 1, segments);
      Vec3 bb = SpherePoint(radius, r, rings, s + 1, segments), d = SpherePoint(radius, r + 1, rings, s, segments);
      // At the poles one edge of the square shrinks to a point, so only one of its triangles is
      // emitted. With 8 segments and 4 rings that makes 8 * (1 + 2 + 2 + 1) = 48 triangles.
      if (r > 0) b.Tri(a, bb, c);
      if (r < rings - 1) b.Tri(a, c, d);
    }
  return b.Done("Sphere");
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
  Builder b;
  // Distance from the centre to each cap's equator: height 2 and radius 0.5 give 0.5, which puts
  // the tips at y = 1 and -1. A height below twice the radius clamps to 0, leaving a sphere of the
  // given radius.
  float half = std::max(0.0f, height * 0.5f - radius);
  // Rings per cap, at least one. An odd count loses one: 5 rings give 2 per cap, 4 in all, so a
  // ring always falls on the equator.
  int hr = std::max(1, rings / 2);
  // Upper cap, the side, the lower cap: a sphere split at its equator and pulled apart.
  for (int r = 0; r < 2 * hr; ++r)
    for (int s = 0; s < segments; ++s) {
      float off0 = r < hr ? half : -half;
      Vec3 a = SpherePoint(radius, r, 2 * hr, s, segments, off0);
      Vec3 bb = SpherePoint(radius, r, 2 * hr, s + 1, segments, off0);
      Vec3 c = SpherePoint(radius, r + 1, 2 * hr, s + 1, segments, off0);
      Vec3 d = SpherePoint(radius, r + 1, 2 * hr, s, segments, off0);
      if (r > 0) b.Tri(a, bb, c);
      if (r < 2 * hr - 1) b.Tri(a, c, d);
      // The last band of the upper cap ends at the equator; the straight side hangs from there to
      // the same ring moved down to -half.
      if (r == hr - 1) {
        Vec3 e = SpherePoint(radius, hr, 2 * hr, s, segments, -half);
        Vec3 f = SpherePoint(radius, hr, 2 * hr, s + 1, segments, -half);
        b.Quad(d, c, f, e);
      }
    }
  return b.Done("Capsule");
}

std::shared_ptr<Mesh> Dome(float radius, int segments, int rings) {
  Builder b;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // Counting against 2 * rings stops the last band at the equator. The bottom is left open,
      // and without a lower pole the second triangle is needed in every band.
      Vec3 a = SpherePoint(radius, r, 2 * rings, s, segments), c = SpherePoint(radius, r + 1, 2 * rings, s + 1, segments);
      Vec3 bb = SpherePoint(radius, r, 2 * rings, s + 1, segments), d = SpherePoint(radius, r + 1, 2 * rings, s, segments);
      // Reversed winding: seen from inside.
      if (r > 0) b.Tri(a, c, bb);
      b.Tri(a, d, c);
    }
  return b.Done("Dome");
}

std::shared_ptr<Mesh> Plate(float size, int cells, const std::function<bool(int, int)>& skip) {
  auto mesh = std::make_shared<Mesh>("Plate");
  std::vector<Vec3> v;
  std::vector<Vec2> uv;
  const float step = size / static_cast<float>(cells), h = size * 0.5f;
  for (int j = 0; j <= cells; ++j)
    for (int i = 0; i <= cells; ++i) {
      v.emplace_back(-h + static_cast<float>(i) * step, 0, -h + static_cast<float>(j) * step);
      uv.emplace_back(static_cast<float>(i) / static_cast<float>(cells), static_cast<float>(j) / static_cast<float>(cells));
    }
  std::vector<int> t;
  for (int j = 0; j < cells; ++j)
    for (int i = 0; i < cells; ++i) {
      // A skipped square leaves its vertices in place, so the index arithmetic still holds for the
      // others, but later triangles move up in the list.
      if (skip && skip(i, j)) continue;
      // Rows hold cells + 1 vertices. With cells = 2, square (1, 0) has v00 = 1, v10 = 2, v01 = 4
      // and v11 = 5.
      const int v00 = j * (cells + 1) + i, v10 = v00 + 1, v01 = v00 + cells + 1, v11 = v01 + 1;
      t.insert(t.end(), {v00, v01, v11, v00, v11, v10});
    }
  mesh->SetVertices(std::move(v));
  mesh->SetUV(std::move(uv));
  mesh->SetTriangles(std::move(t));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

std::shared_ptr<Mesh> Disc(float radius, int segments) {
  Builder b;
  for (int i = 0; i < segments; ++i) {
    float a0 = kTau * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(segments);
    // The later angle comes first, which makes the disc face +y.
    b.Tri(Vec3(0), Vec3(radius * std::cos(a1), 0, radius * std::sin(a1)), Vec3(radius * std::cos(a0), 0, radius * std::sin(a0)));
  }
  return b.Done("Disc");
}
}  // namespace Primitives
