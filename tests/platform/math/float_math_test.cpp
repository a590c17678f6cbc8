/*
 * Compares the FloatMath functions with the C library's double versions rounded to float, and
 * allows a distance of one representable float. Random arguments cover the usual ranges, and a
 * table covers zeros, infinities, NaN and domain ends. The last test checks that the standard
 * function names, in this program and through the dynamic linker, lead to the same
 * implementations. Random generators have fixed seeds, so a failure repeats on the next run with
 * the same library.
 */
#include "platform/math/float_math.hpp"

#include <gtest/gtest.h>

#include "platform/math/bit_cast.hpp"
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

/// Distance in representable floats; same-signed zeros and NaN pairs are 0 apart.
std::int64_t UlpDistance(float a, float b) {
  // A NaN against a number counts as the largest distance, so it fails whatever limit the caller
  // sets.
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b) ? 0 : INT64_MAX;
  auto key = [](float f) {
    // Float bits are sign and magnitude, so as integers negative floats run backwards. Subtracting
    // them from INT32_MIN puts all floats on one rising line: -0.0f has the bits INT32_MIN and
    // maps to 0, the next float below it to -1. Both zeros therefore land on 0, and a wrong sign
    // of zero must be caught by signbit.
    const std::int32_t i = BitCast<std::int32_t>(f);
    return i < 0 ? std::int64_t{INT32_MIN} - i : std::int64_t{i};
  };
  // The keys are 64-bit because the distance between a large negative and a large positive float
  // does not fit in 32 bits.
  const std::int64_t d = key(a) - key(b);
  return d < 0 ? -d : d;
}

// One row of the comparison table: the function under test, its reference and the interval for its
// arguments.
struct Unary {
  std::string name;
  std::function<float(float)> ours;
  std::function<double(double)> reference;  // the C library in double, rounded once to float
  float lo, hi;                             // where random arguments are drawn
};

// The intervals keep results finite: exp stops at 88 because e^89 exceeds the largest float, and
// log1p starts at -0.99, short of its pole at -1. exp2 goes down to -140, which takes in subnormal
// results below 2^-126.
std::vector<Unary> UnaryFunctions() {
  return {
      {"sin", FloatMath::Sin, [](double x) { return std::sin(x); }, -100, 100},
      {"cos", FloatMath::Cos, [](double x) { return std::cos(x); }, -100, 100},
      {"tan", FloatMath::Tan, [](double x) { return std::tan(x); }, -10, 10},
      {"asin", FloatMath::Asin, [](double x) { return std::asin(x); }, -1, 1},
      {"acos", FloatMath::Acos, [](double x) { return std::acos(x); }, -1, 1},
      {"atan", FloatMath::Atan, [](double x) { return std::atan(x); }, -50, 50},
      {"exp", FloatMath::Exp, [](double x) { return std::exp(x); }, -100, 88},
      {"exp2", FloatMath::Exp2, [](double x) { return std::exp2(x); }, -140, 127},
      {"expm1", FloatMath::Expm1, [](double x) { return std::expm1(x); }, -5, 5},
      {"log", FloatMath::Log, [](double x) { return std::log(x); }, 1e-6f, 1e6f},
      {"log2", FloatMath::Log2, [](double x) { return std::log2(x); }, 1e-6f, 1e6f},
      {"log10", FloatMath::Log10, [](double x) { return std::log10(x); }, 1e-6f, 1e6f},
      {"log1p", FloatMath::Log1p, [](double x) { return std::log1p(x); }, -0.99f, 10},
      {"sinh", FloatMath::Sinh, [](double x) { return std::sinh(x); }, -20, 20},
      {"cosh", FloatMath::Cosh, [](double x) { return std::cosh(x); }, -20, 20},
      {"tanh", FloatMath::Tanh, [](double x) { return std::tanh(x); }, -12, 12},
  };
}

// Against the C library's double functions rounded to float: at most one float apart, and
// nearly always the same float. Arguments spread evenly and also as tiny values, where a
// formula that loses precision near zero shows first.
TEST(FloatMathTest, UnaryFunctionsAgreeWithDoublePrecisionWithinOneUlp) {
  for (const Unary& f : UnaryFunctions()) {
    // Seeded again for each function, so adding or removing a row does not change the arguments of
    // the others.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> wide(f.lo, f.hi);
    std::uniform_real_distribution<float> exponent(-30, 0);
    int off = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
      float x = wide(rng);
      // Every fourth argument becomes a magnitude between 2^-30 and 1 with the sign of the first
      // draw.
      if (i % 4 == 0) x = std::copysign(std::exp2(exponent(rng)), x);  // small magnitudes
      // The small values can fall outside the interval: 2^-30 is about 9.3e-10, below the 1e-6
      // where the log rows begin. Such draws are skipped, so those rows check fewer than n
      // arguments.
      if (x < f.lo || x > f.hi) continue;
      // The argument is widened without loss and the result rounded once, so the reference is
      // nearly always the float closest to the true value.
      const float want = static_cast<float>(f.reference(x));
      const float got = f.ours(x);
      const std::int64_t d = UlpDistance(got, want);
      ASSERT_LE(d, 1) << f.name << "(" << x << ") = " << got << ", want " << want;
      // Counts results that are one float away; larger misses have already ended the test.
      off += d != 0;
    }
    // Fewer than 20 of the 20000 draws may miss the reference.
    EXPECT_LT(off, n / 1000) << f.name << " is off by one ulp too often";
  }
}

TEST(FloatMathTest, BinaryFunctionsAgreeWithDoublePrecisionWithinOneUlp) {
  std::mt19937 rng(11);
  // Coordinates of both signs reach all four quadrants of atan2. Bases are positive, so pow has no
  // NaN results, and the extremes, about 1e-36 and 1e36, stay within the normal float range.
  std::uniform_real_distribution<float> coord(-50, 50), base(1e-3f, 30), power(-12, 12);
  for (int i = 0; i < 20000; ++i) {
    const float y = coord(rng), x = coord(rng);
    ASSERT_LE(UlpDistance(FloatMath::Atan2(y, x), static_cast<float>(std::atan2(double(y), double(x)))), 1)
        << "atan2(" << y << ", " << x << ")";
    ASSERT_LE(UlpDistance(FloatMath::Hypot(y, x), static_cast<float>(std::hypot(double(y), double(x)))), 1)
        << "hypot(" << y << ", " << x << ")";
    const float b = base(rng), p = power(rng);
    ASSERT_LE(UlpDistance(FloatMath::Pow(b, p), static_cast<float>(std::pow(double(b), double(p)))), 1)
        << "pow(" << b << ", " << p << ")";
  }
}

// The C standard's values at zeros, infinities, NaN and the ends of the domains.
TEST(FloatMathTest, SpecialValues) {
  const float pi = 3.14159265f, half = 1.57079633f;
  struct Case {
    const char* what;
    float got, want;
  };
  // The exp and exp2 rows sit at the edges of the float range. e^89 is about 4.5e38, above the
  // largest float, 3.4e38, and gives infinity. e^-104 is about 6.8e-46, less than half the
  // smallest subnormal, and gives 0. 2^-149 is that smallest subnormal. Some rows have a NaN
  // argument and still expect a number, such as pow(nan, 0) and hypot(nan, inf).
  const Case cases[] = {
      {"sin(-0)", FloatMath::Sin(-0.0f), -0.0f},
      {"sin(inf)", FloatMath::Sin(kInf), kNaN},
      {"cos(0)", FloatMath::Cos(0.0f), 1.0f},
      {"cos(nan)", FloatMath::Cos(kNaN), kNaN},
      {"tan(-0)", FloatMath::Tan(-0.0f), -0.0f},
      {"asin(1)", FloatMath::Asin(1.0f), half},
      {"asin(1.5)", FloatMath::Asin(1.5f), kNaN},
      {"acos(-1)", FloatMath::Acos(-1.0f), pi},
      {"acos(1)", FloatMath::Acos(1.0f), 0.0f},
      {"atan(inf)", FloatMath::Atan(kInf), half},
      {"atan(-0)", FloatMath::Atan(-0.0f), -0.0f},
      {"atan2(0, -0)", FloatMath::Atan2(0.0f, -0.0f), pi},
      {"atan2(-0, 0)", FloatMath::Atan2(-0.0f, 0.0f), -0.0f},
      {"atan2(-0, -1)", FloatMath::Atan2(-0.0f, -1.0f), -pi},
      {"atan2(1, 0)", FloatMath::Atan2(1.0f, 0.0f), half},
      {"atan2(inf, -inf)", FloatMath::Atan2(kInf, -kInf), 3 * pi / 4},
      {"atan2(-2, inf)", FloatMath::Atan2(-2.0f, kInf), -0.0f},
      {"atan2(nan, 1)", FloatMath::Atan2(kNaN, 1.0f), kNaN},
      {"exp(-inf)", FloatMath::Exp(-kInf), 0.0f},
      {"exp(89)", FloatMath::Exp(89.0f), kInf},
      {"exp(-104)", FloatMath::Exp(-104.0f), 0.0f},
      {"exp(0)", FloatMath::Exp(0.0f), 1.0f},
      {"exp2(10)", FloatMath::Exp2(10.0f), 1024.0f},
      {"exp2(-149)", FloatMath::Exp2(-149.0f), std::numeric_limits<float>::denorm_min()},
      {"exp2(128)", FloatMath::Exp2(128.0f), kInf},
      {"expm1(-inf)", FloatMath::Expm1(-kInf), -1.0f},
      {"log(0)", FloatMath::Log(0.0f), -kInf},
      {"log(-1)", FloatMath::Log(-1.0f), kNaN},
      {"log(1)", FloatMath::Log(1.0f), 0.0f},
      {"log2(8)", FloatMath::Log2(8.0f), 3.0f},
      {"log10(1000)", FloatMath::Log10(1000.0f), 3.0f},
      {"log(denorm_min)", FloatMath::Log(std::numeric_limits<float>::denorm_min()), -103.278931f},
      {"log1p(-1)", FloatMath::Log1p(-1.0f), -kInf},
      {"pow(nan, 0)", FloatMath::Pow(kNaN, 0.0f), 1.0f},
      {"pow(1, nan)", FloatMath::Pow(1.0f, kNaN), 1.0f},
      {"pow(2, 10)", FloatMath::Pow(2.0f, 10.0f), 1024.0f},
      {"pow(-2, 3)", FloatMath::Pow(-2.0f, 3.0f), -8.0f},
      {"pow(-2, 0.5)", FloatMath::Pow(-2.0f, 0.5f), kNaN},
      {"pow(-0, -3)", FloatMath::Pow(-0.0f, -3.0f), -kInf},
      {"pow(-0, 2)", FloatMath::Pow(-0.0f, 2.0f), 0.0f},
      {"pow(-1, inf)", FloatMath::Pow(-1.0f, kInf), 1.0f},
      {"pow(0.5, -inf)", FloatMath::Pow(0.5f, -kInf), kInf},
      {"pow(-inf, 3)", FloatMath::Pow(-kInf, 3.0f), -kInf},
      {"pow(-inf, -2)", FloatMath::Pow(-kInf, -2.0f), 0.0f},
      {"pow(10, 39)", FloatMath::Pow(10.0f, 39.0f), kInf},
      {"tanh(-inf)", FloatMath::Tanh(-kInf), -1.0f},
      {"sinh(100)", FloatMath::Sinh(100.0f), kInf},
      {"cosh(-inf)", FloatMath::Cosh(-kInf), kInf},
      {"hypot(nan, inf)", FloatMath::Hypot(kNaN, kInf), kInf},
      {"hypot(3, 4)", FloatMath::Hypot(3.0f, 4.0f), 5.0f},
  };
  // A distance of 0 demands the exact float but lets NaN match NaN, which EXPECT_EQ on the values
  // would reject.
  for (const Case& c : cases)
    EXPECT_EQ(UlpDistance(c.got, c.want), 0) << c.what << " = " << c.got << ", want " << c.want;
  // Signs of zeros are part of the result.
  EXPECT_TRUE(std::signbit(FloatMath::Atan2(-0.0f, 0.0f)));
  // An odd power keeps the minus sign of zero and an even one drops it. The table cannot show
  // this, since both zeros are 0 apart there.
  EXPECT_TRUE(std::signbit(FloatMath::Pow(-0.0f, 3.0f)));
  EXPECT_FALSE(std::signbit(FloatMath::Pow(-0.0f, 2.0f)));
}

// Large arguments still reduce to something sane (a unit circle point), not garbage.
TEST(FloatMathTest, LargeArgumentsStayOnTheUnitCircle) {
  // At 1.5e8 neighbouring floats are 16 apart, more than two full turns, and 3e38 is close to the
  // largest float.
  for (float x : {1e5f, -3.3e6f, 1.5e8f, 4e9f, 3e38f}) {
    const float s = FloatMath::Sin(x), c = FloatMath::Cos(x);
    // Checks that sine and cosine fit together, not that the angle is the right one. Squaring in
    // double keeps rounding in the check far below the tolerance.
    EXPECT_NEAR(double(s) * s + double(c) * c, 1.0, 1e-6) << x;
  }
}

// The volatile read hides the value from the optimiser. Otherwise a call on a known argument could
// be computed at compile time and never reach the linked function.
float Opaque(float x) {
  volatile float v = x;
  return v;
}

// The whole program calls these through the C library's names: std::sin on a float, and
// (natively) the prebuilt physics library's calls resolved by the dynamic linker.
TEST(FloatMathTest, TheCLibraryNamesAreTheGamesOwn) {
  // Arguments where the C library's float functions and these are known to part somewhere:
  // spread widely so that any difference in implementation shows.
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> d(-20, 20);
  for (int i = 0; i < 2000; ++i) {
    const float x = Opaque(d(rng)), y = Opaque(d(rng));
    // Bits are compared instead of values, so the sign of a zero counts and not even one float of
    // difference passes.
    ASSERT_EQ(BitCast<std::uint32_t>(std::sin(x)), BitCast<std::uint32_t>(FloatMath::Sin(x))) << x;
    ASSERT_EQ(BitCast<std::uint32_t>(std::cos(x)), BitCast<std::uint32_t>(FloatMath::Cos(x))) << x;
    ASSERT_EQ(BitCast<std::uint32_t>(std::atan2(y, x)), BitCast<std::uint32_t>(FloatMath::Atan2(y, x)));
    // The base is made non-negative because a negative one with a fractional exponent gives NaN.
    ASSERT_EQ(BitCast<std::uint32_t>(std::pow(std::abs(x), y)),
              BitCast<std::uint32_t>(FloatMath::Pow(std::abs(x), y)));
  }
#if !defined(__EMSCRIPTEN__)
  for (const char* name : {"sinf", "cosf", "sincosf", "atan2f", "acosf", "asinf", "powf", "tanhf"}) {
    // RTLD_DEFAULT searches in the dynamic linker's usual order and returns the first match, the
    // one that other libraries' calls would normally bind to.
    void* found = dlsym(RTLD_DEFAULT, name);
    Dl_info info{};
    ASSERT_NE(found, nullptr) << name;
    // dladdr returns 0 on failure; info then names no file, so the check below must not run.
    ASSERT_NE(dladdr(found, &info), 0) << name;
    // The first definition the dynamic linker finds is the program's own, not the C library's.
    EXPECT_EQ(std::string(info.dli_fname).find("libm"), std::string::npos) << name << " comes from " << info.dli_fname;
  }
#endif
}
}  // namespace
