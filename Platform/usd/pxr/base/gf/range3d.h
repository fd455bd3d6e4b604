/*
 * Gives the shared range code its three-dimensional double form, a box that a float box can turn
 * into implicitly.
 */
#ifndef PXR_BASE_GF_RANGE3D_H
#define PXR_BASE_GF_RANGE3D_H

/// \file gf/range3d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/rangeImpl.h"
#include "pxr/base/gf/vec3d.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfRange<class GfRange3d> { static const bool value = true; };

/// An interval [min, max] of GfVec3d; empty when default-constructed.
class GfRange3d : public Gf_RangeImpl<GfRange3d, GfVec3d, double, 3> {
public:
    GfRange3d() = default;
    GfRange3d(const GfVec3d& min, const GfVec3d& max) : Gf_RangeImpl(min, max) {}
    /// Widens a GfRange3f.
    GfRange3d(const class GfRange3f& other);
};

// GfRange3f is only named above, which is enough for a reference; the body below calls its getters
// and so must follow the include.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/range3f.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfRange3d::GfRange3d(const GfRange3f& other) : Gf_RangeImpl(GfVec3d(other.GetMin()), GfVec3d(other.GetMax())) {}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
