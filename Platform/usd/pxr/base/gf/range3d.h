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
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
