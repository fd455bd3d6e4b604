#ifndef PXR_BASE_GF_VEC2I_H
#define PXR_BASE_GF_VEC2I_H

/// \file gf/vec2i.h

#include "pxr/pxr.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfVec<class GfVec2i> { static const bool value = true; };

/// 2 components of int, contiguous, zero when default-constructed.
class GfVec2i : public Gf_VecImpl<GfVec2i, int, 2> {
public:
    GfVec2i() = default;
    /// Every component set to \p value.
    explicit GfVec2i(int value) { _Fill(value); }
    GfVec2i(int x, int y) { _data[0] = x; _data[1] = y; }
    /// Components read from \p p[0..1].
    template <class Scl>
    explicit GfVec2i(const Scl* p) { _ConvertFrom(p); }

    GfVec2i& Set(int x, int y) { _data[0] = x; _data[1] = y; return *this; }
    GfVec2i& Set(const int* a) { _ConvertFrom(a); return *this; }
};

static_assert(sizeof(GfVec2i) == 2 * sizeof(int), "GfVec2i must be contiguous");

PXR_NAMESPACE_CLOSE_SCOPE

#endif
