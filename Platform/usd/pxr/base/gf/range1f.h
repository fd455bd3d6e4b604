#ifndef PXR_BASE_GF_RANGE1F_H
#define PXR_BASE_GF_RANGE1F_H

/// \file gf/range1f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/rangeImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfRange<class GfRange1f> { static const bool value = true; };

/// An interval [min, max] of float; empty when default-constructed.
class GfRange1f : public Gf_RangeImpl<GfRange1f, float, float, 1> {
public:
    GfRange1f() = default;
    GfRange1f(float min, float max) : Gf_RangeImpl(min, max) {}
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
