#ifndef PXR_BASE_GF_RANGE2F_H
#define PXR_BASE_GF_RANGE2F_H

/// \file gf/range2f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/rangeImpl.h"
#include "pxr/base/gf/vec2f.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfRange<class GfRange2f> { static const bool value = true; };

/// An interval [min, max] of GfVec2f; empty when default-constructed.
class GfRange2f : public Gf_RangeImpl<GfRange2f, GfVec2f, float, 2> {
public:
    GfRange2f() = default;
    GfRange2f(const GfVec2f& min, const GfVec2f& max) : Gf_RangeImpl(min, max) {}
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
