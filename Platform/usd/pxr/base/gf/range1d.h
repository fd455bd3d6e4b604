/*
 * Gives the shared range code its one-dimensional double form and lets a float range convert to it
 * implicitly.
 */
#ifndef PXR_BASE_GF_RANGE1D_H
#define PXR_BASE_GF_RANGE1D_H

/// \file gf/range1d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/rangeImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfRange<class GfRange1d> { static const bool value = true; };

/// An interval [min, max] of double; empty when default-constructed.
class GfRange1d : public Gf_RangeImpl<GfRange1d, double, double, 1> {
public:
    GfRange1d() = default;
    GfRange1d(double min, double max) : Gf_RangeImpl(min, max) {}
    /// Widens a GfRange1f.
    GfRange1d(const class GfRange1f& other);
};

// The namespace closes first so that range1f.h can open its own; the constructor below needs
// GfRange1f complete to read its bounds.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/range1f.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfRange1d::GfRange1d(const GfRange1f& other) : Gf_RangeImpl(double(other.GetMin()), double(other.GetMax())) {}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
