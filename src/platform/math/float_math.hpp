#pragma once
// The game's own single-precision elementary functions. C libraries differ in the last bit of
// sinf, atan2f, powf and friends (glibc and the browser build's libc do), and one bit in a
// rider's rotation is a different match a few seconds later. These evaluate in double with
// only + - * / and sqrt, which IEEE 754 makes exact everywhere, so every build gets the same
// float, nearly always the correctly rounded one.
//
// The same functions are also defined under the C library's names (float_math.cpp), so that
// std::sin(float), glm and the prebuilt physics library use them too.
namespace FloatMath {
float Sin(float x);
float Cos(float x);
void SinCos(float x, float& s, float& c);
float Tan(float x);
float Asin(float x);
float Acos(float x);
float Atan(float x);
float Atan2(float y, float x);
float Exp(float x);
float Exp2(float x);
float Expm1(float x);
float Log(float x);
float Log2(float x);
float Log10(float x);
float Log1p(float x);
float Pow(float x, float y);
float Sinh(float x);
float Cosh(float x);
float Tanh(float x);
float Hypot(float x, float y);
}  // namespace FloatMath
