#include "platform/math/rotation.hpp"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat3x3.hpp>

#include <algorithm>
#include <cmath>

namespace {
constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
}  // namespace

Quat Rotation::AngleAxis(float degrees, const Vec3& axis) {
  Vec3 n = Vectors::Normalized(axis);
  if (n == Vec3(0)) return identity;
  return glm::angleAxis(degrees * kDegToRad, n);
}

Quat Rotation::Euler(const Vec3& d) {
  return AngleAxis(d.y, Vectors::up) * AngleAxis(d.x, Vectors::right) * AngleAxis(d.z, Vectors::forward);
}

float Rotation::Wrap360(float degrees) {
  if (!std::isfinite(degrees)) return 0;
  float r = std::fmod(degrees, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 360.0f) r -= 360.0f;  // fmod of a tiny negative can round up to 360
  return r;
}

Vec3 Rotation::EulerAngles(const Quat& q) {
  // With M = Ry(b) Rx(a) Rz(c): M12 = -sin a, M02 = sin b cos a, M22 = cos b cos a,
  // M10 = cos a sin c, M11 = cos a cos c. glm matrices are indexed [column][row].
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto M = [&](int row, int col) { return m[col][row]; };
  float sx = std::clamp(-M(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999995f) {
    y = std::atan2(M(0, 2), M(2, 2));
    z = std::atan2(M(1, 0), M(1, 1));
  } else {
    // Gimbal lock: put the whole turn about y.
    y = std::atan2(-M(2, 0), M(0, 0));
    z = 0;
  }
  return {Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg)};
}

bool Rotation::IsZero(const Quat& q) { return q.x == 0 && q.y == 0 && q.z == 0 && q.w == 0; }

Quat Rotation::Nlerp(const Quat& a, const Quat& b, float t) {
  if (IsZero(a)) return b;
  t = std::clamp(t, 0.0f, 1.0f);
  Quat target = glm::dot(a, b) < 0 ? -b : b;
  Quat r(a.w + (target.w - a.w) * t, a.x + (target.x - a.x) * t, a.y + (target.y - a.y) * t,
         a.z + (target.z - a.z) * t);
  float len = std::sqrt(glm::dot(r, r));
  if (len < 1e-12f) return b;
  return Quat(r.w / len, r.x / len, r.y / len, r.z / len);
}

Quat Rotation::Slerp(const Quat& a, const Quat& b, float t) {
  if (IsZero(a)) return b;
  t = std::clamp(t, 0.0f, 1.0f);
  Quat target = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, target, t));
}

Quat Rotation::LookRotation(const Vec3& forward, const Vec3& up) {
  Vec3 f = Vectors::Normalized(forward);
  if (f == Vec3(0)) return identity;
  Vec3 r = Vectors::Normalized(glm::cross(up, f));
  if (r == Vec3(0)) {
    // Looking straight along `up`: pick any right axis perpendicular to f.
    r = Vectors::Normalized(glm::cross(std::abs(f.x) < 0.9f ? Vectors::right : Vectors::forward, f));
    r = Vectors::Normalized(glm::cross(glm::cross(f, r), f));
  }
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

float Rotation::Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * kRadToDeg;
}

float Vectors::Angle(const Vec3& a, const Vec3& b) {
  float n = std::sqrt(SqrMagnitude(a) * SqrMagnitude(b));
  if (n < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / n, -1.0f, 1.0f)) * kRadToDeg;
}

float Vectors::SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
  float angle = Angle(from, to);
  return glm::dot(axis, glm::cross(from, to)) < 0 ? -angle : angle;
}
