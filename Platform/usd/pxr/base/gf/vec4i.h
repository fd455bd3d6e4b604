#ifndef PXR_BASE_GF_VEC4I_H
#define PXR_BASE_GF_VEC4I_H

/// \file gf/vec4i.h

#include "pxr/pxr.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfVec<class GfVec4i> { static const bool value = true; };

/// 4 components of int, contiguous, zero when default-constructed.
class GfVec4i : public Gf_VecImpl<GfVec4i, int, 4> {
public:
    GfVec4i() = default;
    /// Every component set to \p value.
    explicit GfVec4i(int value) { _Fill(value); }
    GfVec4i(int x, int y, int z, int w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; }
    /// Components read from \p p[0..3].
    template <class Scl>
    explicit GfVec4i(const Scl* p) { _ConvertFrom(p); }

    GfVec4i& Set(int x, int y, int z, int w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; return *this; }
    GfVec4i& Set(const int* a) { _ConvertFrom(a); return *this; }
    static GfVec4i ZAxis() { return Axis(2); }
    static GfVec4i WAxis() { return Axis(3); }
};

static_assert(sizeof(GfVec4i) == 4 * sizeof(int), "GfVec4i must be contiguous");

PXR_NAMESPACE_CLOSE_SCOPE

#endif
