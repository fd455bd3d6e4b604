#ifndef PXR_BASE_GF_VEC3I_H
#define PXR_BASE_GF_VEC3I_H

/// \file gf/vec3i.h

#include "pxr/pxr.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

template <> struct GfIsGfVec<class GfVec3i> { static const bool value = true; };

/// 3 components of int, contiguous, zero when default-constructed.
class GfVec3i : public Gf_VecImpl<GfVec3i, int, 3> {
public:
    GfVec3i() = default;
    /// Every component set to \p value.
    explicit GfVec3i(int value) { _Fill(value); }
    GfVec3i(int x, int y, int z) { _data[0] = x; _data[1] = y; _data[2] = z; }
    /// Components read from \p p[0..2].
    template <class Scl>
    explicit GfVec3i(const Scl* p) { _ConvertFrom(p); }

    GfVec3i& Set(int x, int y, int z) { _data[0] = x; _data[1] = y; _data[2] = z; return *this; }
    GfVec3i& Set(const int* a) { _ConvertFrom(a); return *this; }
    static GfVec3i ZAxis() { return Axis(2); }
};

static_assert(sizeof(GfVec3i) == 3 * sizeof(int), "GfVec3i must be contiguous");

PXR_NAMESPACE_CLOSE_SCOPE

#endif
