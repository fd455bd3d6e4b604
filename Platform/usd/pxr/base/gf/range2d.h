/*
 * Gives the shared range code its two-dimensional double form, with GfVec2d corners and an
 * implicit conversion from the float range.
 */
#ifndef PXR_BASE_GF_RANGE2D_H
#define PXR_BASE_GF_RANGE2D_H

/// \file gf/range2d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/rangeImpl.h"
#include "pxr/base/gf/vec2d.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfRange<class GfRange2d> { static const bool value = true; };

/// An interval [min, max] of GfVec2d; empty when default-constructed.
class GfRange2d : public Gf_RangeImpl<GfRange2d, GfVec2d, double, 2> {
public:
    GfRange2d() = default;
    // The corners are stored unchecked; if either component of min exceeds that of max, the whole
    // range counts as empty.
    GfRange2d(const GfVec2d& min, const GfVec2d& max) : Gf_RangeImpl(min, max) {}
    /// Widens a GfRange2f.
    GfRange2d(const class GfRange2f& other);
};

PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/range2f.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfRange2d::GfRange2d(const GfRange2f& other) : Gf_RangeImpl(GfVec2d(other.GetMin()), GfVec2d(other.GetMax())) {}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
