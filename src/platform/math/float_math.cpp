// Like all the game's code, compiled without fused multiply-adds. No <cmath> here: its
// declarations of the C names below would clash with the definitions, and nothing from the
// C library may decide a bit of these results.
#include "platform/math/float_math.hpp"

#include "platform/math/bit_cast.hpp"
#include <cstdint>
#include <initializer_list>
#include <limits>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kPiHalf = 1.5707963267948966;
constexpr double kPiQuarter = 0.7853981633974483;
constexpr double kPiSixth = 0.5235987755982989;
constexpr double kTwoOverPi = 0.6366197723675814;
constexpr double kTwoPi = 6.283185307179586;
// π/2 as 25 leading bits plus the rest: n · kPiHalfHi is exact for any n a float can round to
// below 2^28, so the reduction loses nothing there.
constexpr double kPiHalfHi = 1.5707963109016418;
constexpr double kPiHalfLo = 1.5893254773528196e-08;
constexpr double kLn2 = 0.6931471805599453;
constexpr double kLn2Hi = 0.6931471803691238;  // 32 leading bits
constexpr double kLn2Lo = 1.9082149292705877e-10;
constexpr double kInvLn2 = 1.4426950408889634;
constexpr double kInvLn10 = 0.4342944819032518;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kTanPiTwelfth = 0.2679491924311228;
constexpr double kSqrtHalf = 0.7071067811865476;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

bool IsNaN(float x) { return x != x; }
bool IsInf(float x) { return x == kInf || x == -kInf; }
bool SignBit(float x) { return (BitCast<std::uint32_t>(x) >> 31) != 0; }
double Abs(double x) { return BitCast<double>(BitCast<std::uint64_t>(x) & ~(std::uint64_t{1} << 63)); }
float Abs(float x) { return BitCast<float>(BitCast<std::uint32_t>(x) & 0x7fffffffu); }
double CopySign(double magnitude, bool negative) { return negative ? -Abs(magnitude) : Abs(magnitude); }

/// Nearest integer, ties to even, for |v| < 2^51: adding 1.5 · 2^52 leaves no fraction bits.
double RoundToInt(double v) {
  constexpr double kShift = 6755399441055744.0;
  return (v + kShift) - kShift;
}

/// v · 2^k for |k| ≤ 1000: exact while the result stays normal.
double Scale(double v, int k) { return v * BitCast<double>(static_cast<std::uint64_t>(k + 1023) << 52); }

double Sqrt(double v) { return __builtin_sqrt(v); }

// Taylor series, far enough that the first term left out is below double's rounding on the
// reduced ranges (|r| ≤ π/4, |r| ≤ 0.35, |s| ≤ 0.172, |u| ≤ 0.268).
double SinKernel(double r) {
  const double r2 = r * r;
  const double p =
      -1.0 / 6 +
      r2 * (1.0 / 120 +
            r2 * (-1.0 / 5040 + r2 * (1.0 / 362880 + r2 * (-1.0 / 39916800 + r2 * (1.0 / 6227020800 +
                                                                                  r2 * (-1.0 / 1307674368000))))));
  return r + r * r2 * p;
}

double CosKernel(double r) {
  const double r2 = r * r;
  const double p =
      1.0 / 24 +
      r2 * (-1.0 / 720 +
            r2 * (1.0 / 40320 +
                  r2 * (-1.0 / 3628800 + r2 * (1.0 / 479001600 + r2 * (-1.0 / 87178291200 + r2 * (1.0 / 20922789888000))))));
  return 1 - 0.5 * r2 + r2 * r2 * p;
}

/// e^r − 1 for |r| ≤ 0.35.
double Expm1Kernel(double r) {
  double p = 1.0 / 6227020800;  // 1/13!
  for (double d : {479001600.0, 39916800.0, 3628800.0, 362880.0, 40320.0, 5040.0, 720.0, 120.0, 24.0, 6.0, 2.0})
    p = 1 / d + r * p;
  return r + r * r * p;
}

/// e^z for z within float's reach (callers clamp): 2^k · e^r with z = k ln 2 + r.
double ExpD(double z) {
  const double k = RoundToInt(z * kInvLn2);
  const double r = (z - k * kLn2Hi) - k * kLn2Lo;
  return Scale(1 + Expm1Kernel(r), static_cast<int>(k));
}

/// ln v for a positive finite v of float's range: ln(m · 2^e) with m within [√½, √2).
double LogD(double v) {
  const std::uint64_t bits = BitCast<std::uint64_t>(v);
  int e = static_cast<int>((bits >> 52) & 0x7ff) - 1022;
  double m = BitCast<double>((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1022} << 52));
  if (m < kSqrtHalf) {
    m *= 2;
    --e;
  }
  const double s = (m - 1) / (m + 1), s2 = s * s;
  double p = 1.0 / 21;
  for (double d : {19.0, 17.0, 15.0, 13.0, 11.0, 9.0, 7.0, 5.0, 3.0}) p = 1 / d + s2 * p;
  const double logM = 2 * (s + s * s2 * p);
  return e * kLn2 + logM;
}

/// atan t for t ≥ 0 (t may be infinite).
double AtanD(double t) {
  bool inverted = false;
  if (t > 1) {
    t = 1 / t;
    inverted = true;
  }
  double base = 0;
  if (t > kTanPiTwelfth) {
    t = (t * kSqrt3 - 1) / (t + kSqrt3);
    base = kPiSixth;
  }
  const double t2 = t * t;
  double p = -1.0 / 27;
  for (double d : {25.0, -23.0, 21.0, -19.0, 17.0, -15.0, 13.0, -11.0, 9.0, -7.0, 5.0, -3.0}) p = 1 / d + t2 * p;
  const double a = base + (t + t * t2 * p);
  return inverted ? kPiHalf - a : a;
}

/// x reduced by π/2: x = n · π/2 + r with |r| ≤ about π/4; the quadrant n mod 4.
struct Reduced {
  double r;
  int quadrant;
};

Reduced ReduceHalfPi(float xf) {
  double x = xf;
  if (Abs(x) <= kPiQuarter) return {x, 0};
  // Beyond 2^28 a float has no fraction left worth a phase; reduce by 2π in double first
  // (fmod is exact) so that what follows stays in range.
  if (Abs(x) > 268435456.0) x = __builtin_fmod(x, kTwoPi);
  const double n = RoundToInt(x * kTwoOverPi);
  const double r = (x - n * kPiHalfHi) - n * kPiHalfLo;
  return {r, static_cast<int>(static_cast<std::int64_t>(n) & 3)};
}

void SinCosD(float x, double& s, double& c) {
  const Reduced red = ReduceHalfPi(x);
  const double sr = SinKernel(red.r), cr = CosKernel(red.r);
  switch (red.quadrant) {
    case 0: s = sr; c = cr; break;
    case 1: s = cr; c = -sr; break;
    case 2: s = -sr; c = -cr; break;
    default: s = -cr; c = sr; break;
  }
}

/// atan2 for finite or infinite y and x, neither NaN, not both zero.
double Atan2D(double y, double x) {
  const double ay = Abs(y), ax = Abs(x);
  double a;
  if (ay == ax)
    a = kPiQuarter;  // covers both infinite
  else if (ax == 0 || ay > ax * 1e300)
    a = kPiHalf;
  else
    a = AtanD(ay / ax);
  if (x < 0) a = kPi - a;
  return y < 0 ? -a : a;
}

/// The nearest float to v; past float's largest (by half a step or more) that is infinity.
float ToFloat(double v) {
  constexpr double kOverflow = 3.4028235677973366e38;  // 2^128 − 2^103
  if (v >= kOverflow) return kInf;
  if (v <= -kOverflow) return -kInf;
  return static_cast<float>(v);
}

/// e^z as a float, for any finite z: overflow to infinity, underflow to zero.
float ExpToFloat(double z) {
  if (z > 88.8) return kInf;
  if (z < -104.0) return 0.0f;
  return ToFloat(ExpD(z));
}

/// ln x · scale (exact for scale 1), with the C library's values outside the domain.
float LogScaled(float x, double scale) {
  if (IsNaN(x) || x < 0) return kNaN;
  if (x == 0) return -kInf;
  if (x == kInf) return kInf;
  return ToFloat(LogD(x) * scale);
}

bool IsOddInteger(float y) {
  const float a = Abs(y);
  if (a >= 16777216.0f || a < 1.0f) return false;  // from 2^24 on every float is even
  const double d = a;
  const double i = RoundToInt(d);
  if (i != d) return false;
  return (static_cast<std::int64_t>(i) & 1) != 0;
}

bool IsInteger(float y) {
  const float a = Abs(y);
  if (a >= 8388608.0f) return true;  // from 2^23 on a float has no fraction bits
  const double d = a;
  return RoundToInt(d) == d;
}
}  // namespace

namespace FloatMath {
float Sin(float x) {
  if (IsNaN(x) || IsInf(x)) return kNaN;
  if (Abs(x) < 1e-4f) return x;  // sin x = x − x³/6 rounds back to x there
  double s, c;
  SinCosD(x, s, c);
  return ToFloat(s);
}

float Cos(float x) {
  if (IsNaN(x) || IsInf(x)) return kNaN;
  double s, c;
  SinCosD(x, s, c);
  return ToFloat(c);
}

void SinCos(float x, float& s, float& c) {
  s = Sin(x);
  c = Cos(x);
}

float Tan(float x) {
  if (IsNaN(x) || IsInf(x)) return kNaN;
  if (Abs(x) < 1e-4f) return x;
  double s, c;
  SinCosD(x, s, c);
  return ToFloat(s / c);
}

float Asin(float x) {
  if (IsNaN(x) || Abs(x) > 1) return kNaN;
  if (Abs(x) < 1e-4f) return x;
  const double d = x;
  return ToFloat(Atan2D(d, Sqrt((1 - d) * (1 + d))));
}

float Acos(float x) {
  if (IsNaN(x) || Abs(x) > 1) return kNaN;
  const double d = x;
  return ToFloat(Atan2D(Sqrt((1 - d) * (1 + d)), d));
}

float Atan(float x) {
  if (IsNaN(x)) return x;
  if (Abs(x) < 1e-4f) return x;
  const double a = AtanD(Abs(static_cast<double>(x)));
  return ToFloat(SignBit(x) ? -a : a);
}

float Atan2(float y, float x) {
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  if (y == 0) {
    // ±0 for x to the right (or +0), ±π for x to the left (or −0), the sign of y kept.
    const bool left = x < 0 || (x == 0 && SignBit(x));
    return left ? ToFloat(CopySign(kPi, SignBit(y))) : y;
  }
  return ToFloat(Atan2D(y, x));
}

float Exp(float x) {
  if (IsNaN(x)) return x;
  if (x == kInf) return kInf;
  if (x == -kInf) return 0.0f;
  return ExpToFloat(x);
}

float Exp2(float x) {
  if (IsNaN(x)) return x;
  if (x > 128.0f) return kInf;
  if (x < -150.0f) return 0.0f;
  // Split at the nearest integer: x − k is exact for a float x, so only e^r is approximated.
  const double k = RoundToInt(x);
  return ToFloat(Scale(1 + Expm1Kernel((x - k) * kLn2), static_cast<int>(k)));
}

float Expm1(float x) {
  if (IsNaN(x)) return x;
  if (x == -kInf) return -1.0f;
  if (Abs(x) < 1e-8f) return x;
  if (Abs(x) <= 0.35f) return ToFloat(Expm1Kernel(x));
  if (x > 88.8f) return kInf;
  if (x < -20.0f) return -1.0f;
  return ToFloat(ExpD(x) - 1);
}

float Log(float x) { return LogScaled(x, 1.0); }
float Log2(float x) { return LogScaled(x, kInvLn2); }
float Log10(float x) { return LogScaled(x, kInvLn10); }

float Log1p(float x) {
  if (IsNaN(x) || x < -1) return kNaN;
  if (x == -1) return -kInf;
  if (x == kInf) return kInf;
  if (Abs(x) < 1e-8f) return x;
  // For |x| ≥ 2^-27 a float's lowest bit is at 2^-50 or above, so 1 + x is exact in double.
  return ToFloat(LogD(1.0 + x));
}

float Pow(float x, float y) {
  if (y == 0 || x == 1) return 1.0f;
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  const bool oddY = IsOddInteger(y);
  if (x == 0) {
    const bool negativeZero = SignBit(x) && oddY;
    if (y < 0) return negativeZero ? -kInf : kInf;
    return negativeZero ? -0.0f : 0.0f;
  }
  if (IsInf(y)) {
    const float ax = Abs(x);
    if (ax == 1) return 1.0f;
    return (ax < 1) == (y < 0) ? kInf : 0.0f;
  }
  if (IsInf(x)) {
    const bool negative = x < 0 && oddY;
    if (y < 0) return negative ? -0.0f : 0.0f;
    return negative ? -kInf : kInf;
  }
  bool negative = false;
  if (x < 0) {
    if (!IsInteger(y)) return kNaN;
    negative = oddY;
  }
  const float r = ExpToFloat(static_cast<double>(y) * LogD(Abs(x)));
  return negative ? -r : r;
}

float Sinh(float x) {
  if (IsNaN(x) || IsInf(x)) return x;
  const float ax = Abs(x);
  if (ax < 1e-4f) return x;
  if (ax > 89.5f) return SignBit(x) ? -kInf : kInf;
  const double r = ax <= 0.35f ? Expm1Kernel(ax) : ExpD(ax) - 1;
  // sinh = (e^a − e^−a) / 2 written with e^a − 1 so that small a loses nothing.
  const double s = 0.5 * (r + r / (r + 1));
  return ToFloat(SignBit(x) ? -s : s);
}

float Cosh(float x) {
  if (IsNaN(x)) return x;
  if (IsInf(x)) return kInf;
  const float ax = Abs(x);
  if (ax > 89.5f) return kInf;
  const double e = ExpD(ax);
  return ToFloat(0.5 * (e + 1 / e));
}

float Tanh(float x) {
  if (IsNaN(x)) return x;
  const float ax = Abs(x);
  if (ax < 1e-4f) return x;
  if (ax > 10.0f) return SignBit(x) ? -1.0f : 1.0f;
  const double twoA = 2.0 * ax;
  const double r = twoA <= 0.35 ? Expm1Kernel(twoA) : ExpD(twoA) - 1;  // e^2a − 1
  const double t = r / (r + 2);
  return ToFloat(SignBit(x) ? -t : t);
}

float Hypot(float x, float y) {
  if (IsInf(x) || IsInf(y)) return kInf;
  if (IsNaN(x) || IsNaN(y)) return kNaN;
  // The squares of two floats and their sum fit double's range with room to spare.
  const double dx = x, dy = y;
  return ToFloat(Sqrt(dx * dx + dy * dy));
}
}  // namespace FloatMath

// The C library's names, so that every caller in the program gets the functions above: the
// static link takes these before the C library's, and the prebuilt physics library binds to
// them at load time, as the program exports them.
extern "C" {
float sinf(float x) { return FloatMath::Sin(x); }
float cosf(float x) { return FloatMath::Cos(x); }
void sincosf(float x, float* s, float* c) { FloatMath::SinCos(x, *s, *c); }
float tanf(float x) { return FloatMath::Tan(x); }
float asinf(float x) { return FloatMath::Asin(x); }
float acosf(float x) { return FloatMath::Acos(x); }
float atanf(float x) { return FloatMath::Atan(x); }
float atan2f(float y, float x) { return FloatMath::Atan2(y, x); }
float expf(float x) { return FloatMath::Exp(x); }
float exp2f(float x) { return FloatMath::Exp2(x); }
float expm1f(float x) { return FloatMath::Expm1(x); }
float logf(float x) { return FloatMath::Log(x); }
float log2f(float x) { return FloatMath::Log2(x); }
float log10f(float x) { return FloatMath::Log10(x); }
float log1pf(float x) { return FloatMath::Log1p(x); }
float powf(float x, float y) { return FloatMath::Pow(x, y); }
float sinhf(float x) { return FloatMath::Sinh(x); }
float coshf(float x) { return FloatMath::Cosh(x); }
float tanhf(float x) { return FloatMath::Tanh(x); }
float hypotf(float x, float y) { return FloatMath::Hypot(x, y); }
}
