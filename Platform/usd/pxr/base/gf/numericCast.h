#ifndef PXR_BASE_GF_NUMERIC_CAST_H
#define PXR_BASE_GF_NUMERIC_CAST_H

/// \file gf/numericCast.h
/// Range-checked conversion between arithmetic types (GfHalf included).

#include "pxr/pxr.h"
#include "pxr/base/gf/half.h"
#include "pxr/base/gf/traits.h"

#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

PXR_NAMESPACE_OPEN_SCOPE

/// t < u for integers of any signedness, without the usual conversions.
template <class T, class U>
constexpr bool GfIntegerCompareLess(T t, U u) noexcept
{
    static_assert(std::is_integral_v<T> && std::is_integral_v<U>);
    if constexpr (std::is_signed_v<T> == std::is_signed_v<U>) {
        return t < u;
    } else if constexpr (std::is_signed_v<T>) {
        return t < 0 || std::make_unsigned_t<T>(t) < u;
    } else {
        return u >= 0 && t < std::make_unsigned_t<U>(u);
    }
}

enum GfNumericCastFailureType {
    GfNumericCastPosOverflow,
    GfNumericCastNegOverflow,
    GfNumericCastNaN
};

/// \p from as a To, or nothing when it does not fit: integers must lie in
/// To's range; a floating value going to an integer must be finite, not NaN,
/// and in range after truncation. Integer to floating and floating to
/// floating conversions are not range-checked. \p failType tells why a
/// conversion failed.
template <class To, class From>
std::optional<To> GfNumericCast(From from, GfNumericCastFailureType* failType = nullptr)
{
    static_assert(GfIsArithmetic<From>::value && GfIsArithmetic<To>::value);
    auto fail = [failType](GfNumericCastFailureType why) -> std::optional<To> {
        if (failType) {
            *failType = why;
        }
        return std::nullopt;
    };
    if constexpr (std::is_integral_v<From> && std::is_integral_v<To>) {
        // bool counts as the integer range [0, 1].
        using F = std::conditional_t<std::is_same_v<From, bool>, unsigned char, From>;
        using T = std::conditional_t<std::is_same_v<To, bool>, unsigned char, To>;
        const F f = static_cast<F>(from);
        const T lowest = std::is_same_v<To, bool> ? T(0) : std::numeric_limits<T>::lowest();
        const T highest = std::is_same_v<To, bool> ? T(1) : std::numeric_limits<T>::max();
        if (GfIntegerCompareLess(f, lowest)) {
            return fail(GfNumericCastNegOverflow);
        }
        if (GfIntegerCompareLess(highest, f)) {
            return fail(GfNumericCastPosOverflow);
        }
        return static_cast<To>(from);
    } else if constexpr (GfIsFloatingPoint<From>::value && std::is_integral_v<To>) {
        const double f = static_cast<double>(from);
        if (std::isnan(f)) {
            return fail(GfNumericCastNaN);
        }
        if (std::isinf(f)) {
            return fail(std::signbit(f) ? GfNumericCastNegOverflow : GfNumericCastPosOverflow);
        }
        const double lowest = std::is_same_v<To, bool> ? 0.0 : static_cast<double>(std::numeric_limits<To>::lowest());
        const double highest = std::is_same_v<To, bool> ? 1.0 : static_cast<double>(std::numeric_limits<To>::max());
        // Truncation toward zero may bring a value just outside back in range.
        if (f <= lowest - 1.0) {
            return fail(GfNumericCastNegOverflow);
        }
        // For 64-bit types the largest value rounds up to 2^63 or 2^64, already out of range.
        const double highLimit = (highest + 1.0 == highest) ? highest : highest + 1.0;
        if (f >= highLimit) {
            return fail(GfNumericCastPosOverflow);
        }
        return static_cast<To>(f);
    } else if constexpr (std::is_same_v<To, GfHalf>) {
        return GfHalf(static_cast<float>(from));
    } else {
        return static_cast<To>(from);
    }
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
