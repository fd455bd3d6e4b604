#ifndef PXR_BASE_GF_RANGE3F_H
#define PXR_BASE_GF_RANGE3F_H

/// \file gf/range3f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/rangeImpl.h"
#include "pxr/base/gf/vec3f.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfRange<class GfRange3f> { static const bool value = true; };

/// An interval [min, max] of GfVec3f; empty when default-constructed.
class GfRange3f : public Gf_RangeImpl<GfRange3f, GfVec3f, float, 3> {
public:
    GfRange3f() = default;
    GfRange3f(const GfVec3f& min, const GfVec3f& max) : Gf_RangeImpl(min, max) {}
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
