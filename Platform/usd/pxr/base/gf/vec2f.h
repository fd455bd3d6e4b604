/*
 * Defines the two-component float vector on the shared vector code. Half and int vectors convert
 * to it implicitly, while a double vector must be converted explicitly because precision can be
 * lost.
 */
#ifndef PXR_BASE_GF_VEC2F_H
#define PXR_BASE_GF_VEC2F_H

/// \file gf/vec2f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec2d;
class GfVec2h;
class GfVec2i;

template <> struct GfIsGfVec<class GfVec2f> { static const bool value = true; };

/// 2 components of float, contiguous, zero when default-constructed.
class GfVec2f : public Gf_VecImpl<GfVec2f, float, 2> {
public:
    GfVec2f() = default;
    /// Every component set to \p value.
    explicit GfVec2f(float value) { _Fill(value); }
    GfVec2f(float x, float y) { _data[0] = x; _data[1] = y; }
    /// Components read from \p p[0..1].
    template <class Scl>
    explicit GfVec2f(const Scl* p) { _ConvertFrom(p); }
    // Explicit, so that a double vector is not narrowed unnoticed: 0.1 would change to the nearest
    // float.
    explicit GfVec2f(const GfVec2d& other);
    GfVec2f(const GfVec2h& other);
    GfVec2f(const GfVec2i& other);

    GfVec2f& Set(float x, float y) { _data[0] = x; _data[1] = y; return *this; }
    GfVec2f& Set(const float* a) { _ConvertFrom(a); return *this; }
};

static_assert(sizeof(GfVec2f) == 2 * sizeof(float), "GfVec2f must be contiguous");

// The headers below may include this one again; the guard makes that empty, and GfVec2f is already
// defined when their bodies need it.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2h.h"
#include "pxr/base/gf/vec2i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec2f::GfVec2f(const GfVec2d& other) { _ConvertFrom(other.data()); }
inline GfVec2f::GfVec2f(const GfVec2h& other) { _ConvertFrom(other.data()); }
inline GfVec2f::GfVec2f(const GfVec2i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
