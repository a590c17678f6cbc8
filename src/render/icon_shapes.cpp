#include "render/icon_shapes.hpp"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace {
// Shapes are written in a unit square (y down) and mapped into the box's centred square.
struct Pen {
  Vec2 origin;
  float side;
  std::vector<Vec2>& out;

  Vec2 Map(Vec2 p) const { return origin + p * side; }
  void Tri(Vec2 a, Vec2 b, Vec2 c) {
    out.push_back(Map(a));
    out.push_back(Map(b));
    out.push_back(Map(c));
  }
  void Box(Vec2 lo, Vec2 hi) {
    Tri(lo, {hi.x, lo.y}, hi);
    Tri(lo, hi, {lo.x, hi.y});
  }
  // A straight stroke of `width` from a to b.
  void Segment(Vec2 a, Vec2 b, float width) {
    Vec2 d = b - a;
    float len = glm::length(d);
    if (len < 1e-6f) return;
    Vec2 n = Vec2(-d.y, d.x) / len * (width * 0.5f);
    Tri(a + n, b + n, b - n);
    Tri(a + n, b - n, a - n);
  }
  // A band between radii r0 and r1 from angle a0 to a1 (radians, clockwise on screen).
  void Arc(Vec2 c, float r0, float r1, float a0, float a1, int steps) {
    for (int i = 0; i < steps; ++i) {
      float t0 = a0 + (a1 - a0) * static_cast<float>(i) / steps;
      float t1 = a0 + (a1 - a0) * static_cast<float>(i + 1) / steps;
      Vec2 d0(std::cos(t0), std::sin(t0)), d1(std::cos(t1), std::sin(t1));
      Tri(c + d0 * r0, c + d0 * r1, c + d1 * r1);
      Tri(c + d0 * r0, c + d1 * r1, c + d1 * r0);
    }
  }
  void Disc(Vec2 c, float r, int steps) {
    for (int i = 0; i < steps; ++i) {
      float t0 = glm::two_pi<float>() * static_cast<float>(i) / steps;
      float t1 = glm::two_pi<float>() * static_cast<float>(i + 1) / steps;
      Tri(c, c + Vec2(std::cos(t0), std::sin(t0)) * r, c + Vec2(std::cos(t1), std::sin(t1)) * r);
    }
  }
};

void Pogo(Pen& p) {
  p.Segment({0.5f, 0.10f}, {0.5f, 0.92f}, 0.08f);     // shaft
  p.Segment({0.28f, 0.14f}, {0.72f, 0.14f}, 0.09f);   // handlebar
  p.Disc({0.28f, 0.14f}, 0.055f, 12);                 // grips
  p.Disc({0.72f, 0.14f}, 0.055f, 12);
  p.Segment({0.32f, 0.62f}, {0.68f, 0.62f}, 0.07f);   // foot pegs
  float y = 0.66f;                                     // spring below the pegs
  for (int i = 0; i < 4; ++i, y += 0.05f) p.Segment({0.40f, y}, {0.60f, y + 0.05f}, 0.04f);
  p.Disc({0.5f, 0.92f}, 0.05f, 10);                   // rubber tip
}

void Web(Pen& p) {
  const Vec2 c{0.5f, 0.5f};
  const int spokes = 8;
  for (int i = 0; i < spokes; ++i) {
    float a = glm::two_pi<float>() * static_cast<float>(i) / spokes;
    p.Segment(c, c + Vec2(std::cos(a), std::sin(a)) * 0.46f, 0.045f);
  }
  for (float r : {0.14f, 0.27f, 0.40f}) {
    for (int i = 0; i < spokes; ++i) {
      float a0 = glm::two_pi<float>() * static_cast<float>(i) / spokes;
      float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / spokes;
      // Threads sag a little toward the centre between spokes.
      Vec2 p0 = c + Vec2(std::cos(a0), std::sin(a0)) * r;
      Vec2 p1 = c + Vec2(std::cos(a1), std::sin(a1)) * r;
      Vec2 mid = c + Vec2(std::cos((a0 + a1) / 2), std::sin((a0 + a1) / 2)) * (r * 0.86f);
      p.Segment(p0, mid, 0.035f);
      p.Segment(mid, p1, 0.035f);
    }
  }
}

void Restart(Pen& p) {
  const Vec2 c{0.5f, 0.52f};
  const float pi = glm::pi<float>();
  p.Arc(c, 0.26f, 0.38f, -0.30f * pi, 1.35f * pi, 28);
  // Arrowhead at the open end of the arc, pointing along it.
  float a = -0.30f * pi;
  Vec2 tip = c + Vec2(std::cos(a), std::sin(a)) * 0.32f;
  Vec2 along(-std::sin(a), std::cos(a));  // direction of increasing angle
  Vec2 out(std::cos(a), std::sin(a));
  p.Tri(tip - along * 0.20f, tip + out * 0.16f, tip - out * 0.16f);
}
}  // namespace

void IconShapes::Build(Image::Icon icon, const Rect& box, std::vector<Vec2>& triangles) {
  float side = std::min(box.size.x, box.size.y);
  if (!(side > 0)) return;
  Pen p{box.center() - Vec2(side * 0.5f), side, triangles};
  switch (icon) {
    case Image::Icon::None: break;
    case Image::Icon::Pogo: Pogo(p); break;
    case Image::Icon::Web: Web(p); break;
    case Image::Icon::Pause:
      p.Box({0.24f, 0.18f}, {0.42f, 0.82f});
      p.Box({0.58f, 0.18f}, {0.76f, 0.82f});
      break;
    case Image::Icon::Play: p.Tri({0.28f, 0.16f}, {0.84f, 0.5f}, {0.28f, 0.84f}); break;
    case Image::Icon::Restart: Restart(p); break;
    case Image::Icon::Next:
      p.Tri({0.18f, 0.18f}, {0.64f, 0.5f}, {0.18f, 0.82f});
      p.Box({0.68f, 0.18f}, {0.82f, 0.82f});
      break;
  }
}
