/*
 * Gives a vector of three floats its constructors, conversions and cross product on top of
 * Gf_VecImpl. Half and int vectors turn into it implicitly, but a double vector must be converted
 * by name. Mixed arithmetic therefore moves towards the wider floating type.
 */
#ifndef PXR_BASE_GF_VEC3F_H
#define PXR_BASE_GF_VEC3F_H

/// \file gf/vec3f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec3d;
class GfVec3h;
class GfVec3i;

template <> struct GfIsGfVec<class GfVec3f> { static const bool value = true; };

/// 3 components of float, contiguous, zero when default-constructed.
class GfVec3f : public Gf_VecImpl<GfVec3f, float, 3> {
public:
    GfVec3f() = default;
    /// Every component set to \p value.
    explicit GfVec3f(float value) { _Fill(value); }
    GfVec3f(float x, float y, float z) { _data[0] = x; _data[1] = y; _data[2] = z; }
    /// Components read from \p p[0..2].
    template <class Scl>
    explicit GfVec3f(const Scl* p) { _ConvertFrom(p); }
    // Explicit, so that narrowing double components to float shows at the call.
    explicit GfVec3f(const GfVec3d& other);
    GfVec3f(const GfVec3h& other);
    // Implicit although float cannot hold every int: 16777217 becomes 16777216.
    GfVec3f(const GfVec3i& other);

    GfVec3f& Set(float x, float y, float z) { _data[0] = x; _data[1] = y; _data[2] = z; return *this; }
    GfVec3f& Set(const float* a) { _ConvertFrom(a); return *this; }
    static GfVec3f ZAxis() { return Axis(2); }
};

static_assert(sizeof(GfVec3f) == 3 * sizeof(float), "GfVec3f must be contiguous");

/// Cross product.
inline GfVec3f GfCross(const GfVec3f& a, const GfVec3f& b)
{
    // Crossing (1, 0, 0) with (0, 1, 0) gives (0, 0, 1); swapping the operands flips the sign.
    return GfVec3f(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
inline GfVec3f operator^(const GfVec3f& a, const GfVec3f& b) { return GfCross(a, b); }

// The namespace is closed here because the headers below open it themselves. They must follow the
// class: vec3d.h and vec3h.h include this one back and need GfVec3f already defined for their own
// constructors.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/gf/vec3i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec3f::GfVec3f(const GfVec3d& other) { _ConvertFrom(other.data()); }
inline GfVec3f::GfVec3f(const GfVec3h& other) { _ConvertFrom(other.data()); }
inline GfVec3f::GfVec3f(const GfVec3i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
