#ifndef PXR_BASE_GF_MATH_H
#define PXR_BASE_GF_MATH_H

/// \file gf/math.h
/// Scalar helpers of the gf library.

#include "pxr/pxr.h"
#include "pxr/base/gf/traits.h"

#include <cmath>
#include <type_traits>

PXR_NAMESPACE_OPEN_SCOPE

/// True when |a - b| < epsilon.
inline bool GfIsClose(double a, double b, double epsilon) { return std::fabs(a - b) < epsilon; }

inline double GfRadiansToDegrees(double radians) { return radians * (180.0 / M_PI); }
inline double GfDegreesToRadians(double degrees) { return degrees * (M_PI / 180.0); }

template <class T> inline double GfSqr(const T& x) { return x * x; }
template <class T> inline T GfSgn(T v) { return v < 0 ? T(-1) : (v > 0 ? T(1) : T(0)); }

inline double GfSqrt(double f) { return std::sqrt(f); }
inline float GfSqrt(float f) { return std::sqrt(f); }
inline double GfExp(double f) { return std::exp(f); }
inline float GfExp(float f) { return std::exp(f); }
inline double GfLog(double f) { return std::log(f); }
inline float GfLog(float f) { return std::log(f); }
inline double GfFloor(double f) { return std::floor(f); }
inline float GfFloor(float f) { return std::floor(f); }
inline double GfCeil(double f) { return std::ceil(f); }
inline float GfCeil(float f) { return std::ceil(f); }
inline double GfAbs(double f) { return std::fabs(f); }
inline float GfAbs(float f) { return std::fabs(f); }
inline double GfRound(double f) { return std::rint(f); }
inline float GfRound(float f) { return std::rint(f); }
inline double GfPow(double f, double p) { return std::pow(f, p); }
inline float GfPow(float f, float p) { return std::pow(f, p); }
inline double GfSin(double v) { return std::sin(v); }
inline float GfSin(float v) { return std::sin(v); }
inline double GfCos(double v) { return std::cos(v); }
inline float GfCos(float v) { return std::cos(v); }

/// \p value limited to [min, max].
inline double GfClamp(double value, double min, double max)
{
    return value < min ? min : (value > max ? max : value);
}
inline float GfClamp(float value, float min, float max)
{
    return value < min ? min : (value > max ? max : value);
}

/// Remainder of a / b with the sign of b.
inline double GfMod(double a, double b)
{
    const double c = std::fmod(a, b);
    return (c != 0 && ((c < 0) != (b < 0))) ? c + b : c;
}

/// Linear blend (1 - alpha) * a + alpha * b of any type with scalar products.
template <class T>
inline T GfLerp(double alpha, const T& a, const T& b)
{
    return (1 - alpha) * a + alpha * b;
}

template <class T> inline T GfMin(T a, T b) { return a < b ? a : b; }
template <class T> inline T GfMax(T a, T b) { return a < b ? b : a; }
/// The smallest (largest) of three to five values.
template <class T, class... Ts, std::enable_if_t<(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 3), int> = 0>
inline T GfMin(T a, T b, Ts... rest)
{
    return GfMin(GfMin(a, b), T(rest)...);
}
template <class T, class... Ts, std::enable_if_t<(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 3), int> = 0>
inline T GfMax(T a, T b, Ts... rest)
{
    return GfMax(GfMax(a, b), T(rest)...);
}

/// Dot product of two scalars (their product); the vector overloads live with the vectors.
template <class Left, class Right,
          std::enable_if_t<GfIsArithmetic<Left>::value && GfIsArithmetic<Right>::value, int> = 0>
inline decltype(std::declval<Left>() * std::declval<Right>()) GfDot(Left left, Right right)
{
    return left * right;
}

/// Component-wise product of two scalars.
template <class Left, class Right,
          std::enable_if_t<GfIsArithmetic<Left>::value && GfIsArithmetic<Right>::value, int> = 0>
inline decltype(std::declval<Left>() * std::declval<Right>()) GfCompMult(Left left, Right right)
{
    return left * right;
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
