#ifndef PXR_BASE_GF_HALF_H
#define PXR_BASE_GF_HALF_H

/// \file gf/half.h
/// The 16-bit float of the gf library: Imath's half, which has the same
/// bit layout and rounding as USD's own.

#include "pxr/pxr.h"
#include "pxr/base/gf/traits.h"

#include <Imath/half.h>

#include <cstddef>
#include <functional>

PXR_NAMESPACE_OPEN_SCOPE

using GfHalf = Imath::half;

template <> struct GfIsFloatingPoint<GfHalf> : public std::true_type {};

/// Hash of a half by its 16 bits.
inline size_t hash_value(const GfHalf& h) { return std::hash<unsigned short>()(h.bits()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
