/*
 * Gives a vector of three GfHalf components its constructors, conversions and cross product over
 * the shared Gf_VecImpl code. Float and double vectors convert to it only explicitly, int vectors
 * implicitly. Added to a float or double vector, it is converted to that type, not the reverse.
 */
#ifndef PXR_BASE_GF_VEC3H_H
#define PXR_BASE_GF_VEC3H_H

/// \file gf/vec3h.h

#include "pxr/pxr.h"
#include "pxr/base/gf/half.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec3d;
class GfVec3f;
class GfVec3i;

template <> struct GfIsGfVec<class GfVec3h> { static const bool value = true; };

/// 3 components of GfHalf, contiguous, zero when default-constructed.
class GfVec3h : public Gf_VecImpl<GfVec3h, GfHalf, 3> {
public:
    GfVec3h() = default;
    /// Every component set to \p value.
    explicit GfVec3h(GfHalf value) { _Fill(value); }
    GfVec3h(GfHalf x, GfHalf y, GfHalf z) { _data[0] = x; _data[1] = y; _data[2] = z; }
    /// Components read from \p p[0..2].
    template <class Scl>
    explicit GfVec3h(const Scl* p) { _ConvertFrom(p); }
    // If this and the float conversion were implicit, a half vector plus a float or double one
    // would match two operators and be ambiguous.
    explicit GfVec3h(const GfVec3d& other);
    explicit GfVec3h(const GfVec3f& other);
    // No cast is needed here, so an int that GfHalf cannot represent exactly changes its value
    // without a sign at the call.
    GfVec3h(const GfVec3i& other);

    GfVec3h& Set(GfHalf x, GfHalf y, GfHalf z) { _data[0] = x; _data[1] = y; _data[2] = z; return *this; }
    GfVec3h& Set(const GfHalf* a) { _ConvertFrom(a); return *this; }
    static GfVec3h ZAxis() { return Axis(2); }
};

static_assert(sizeof(GfVec3h) == 3 * sizeof(GfHalf), "GfVec3h must be contiguous");

/// Cross product.
inline GfVec3h GfCross(const GfVec3h& a, const GfVec3h& b)
{
    // The components are passed on as GfHalf, so the result is no more precise than that type.
    return GfVec3h(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
inline GfVec3h operator^(const GfVec3h& a, const GfVec3h& b) { return GfCross(a, b); }

// The class must be complete before these includes, since vec3d.h and vec3f.h include this header
// back and define constructors that call data() on a GfVec3h.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec3h::GfVec3h(const GfVec3d& other) { _ConvertFrom(other.data()); }
inline GfVec3h::GfVec3h(const GfVec3f& other) { _ConvertFrom(other.data()); }
inline GfVec3h::GfVec3h(const GfVec3i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
