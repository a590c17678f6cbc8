#pragma once
// Rotation conventions: y up, z forward, x right; a positive turn about y is clockwise seen
// from above and maps (0,0,1) to (sin, 0, cos). Euler angles are degrees applied z, then x,
// then y (q = Ry * Rx * Rz) and read back in [0, 360).
#include "platform/math/vec.hpp"

namespace Rotation {
inline const Quat identity{1, 0, 0, 0};

Quat AngleAxis(float degrees, const Vec3& axis);
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
/// Euler angles of q, each in [0, 360).
Vec3 EulerAngles(const Quat& q);
/// Brings an angle in degrees into [0, 360).
float Wrap360(float degrees);

/// Normalised component-wise lerp toward b (b's sign flipped when the dot is negative);
/// t is clamped to [0, 1]; from the all-zero quaternion the result is b.
Quat Nlerp(const Quat& a, const Quat& b, float t);
/// Spherical interpolation the shortest way, t clamped to [0, 1].
Quat Slerp(const Quat& a, const Quat& b, float t);

/// Rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vectors::up);

/// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);
bool IsZero(const Quat& q);
}  // namespace Rotation

namespace Vectors {
/// Unsigned angle in degrees: 0 when sqrt(|a|^2 |b|^2) < 1e-15.
float Angle(const Vec3& a, const Vec3& b);
/// Angle from `from` to `to`, negative when the turn about `axis` is the other way.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
}  // namespace Vectors
