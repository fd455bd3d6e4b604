/*
 * Gives a vector of four GfHalf components its constructors and conversions, with all arithmetic
 * inherited from Gf_VecImpl. Only int vectors convert to it implicitly. Float and double vectors
 * need an explicit conversion because their components may lose precision or range.
 */
#ifndef PXR_BASE_GF_VEC4H_H
#define PXR_BASE_GF_VEC4H_H

/// \file gf/vec4h.h

#include "pxr/pxr.h"
#include "pxr/base/gf/half.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec4d;
class GfVec4f;
class GfVec4i;

template <> struct GfIsGfVec<class GfVec4h> { static const bool value = true; };

/// 4 components of GfHalf, contiguous, zero when default-constructed.
class GfVec4h : public Gf_VecImpl<GfVec4h, GfHalf, 4> {
public:
    GfVec4h() = default;
    /// Every component set to \p value.
    explicit GfVec4h(GfHalf value) { _Fill(value); }
    GfVec4h(GfHalf x, GfHalf y, GfHalf z, GfHalf w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; }
    /// Components read from \p p[0..3].
    template <class Scl>
    explicit GfVec4h(const Scl* p) { _ConvertFrom(p); }
    explicit GfVec4h(const GfVec4d& other);
    explicit GfVec4h(const GfVec4f& other);
    GfVec4h(const GfVec4i& other);

    GfVec4h& Set(GfHalf x, GfHalf y, GfHalf z, GfHalf w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; return *this; }
    // Takes GfHalf input only; for an array of another scalar type, use the pointer constructor,
    // which converts each component.
    GfVec4h& Set(const GfHalf* a) { _ConvertFrom(a); return *this; }
    static GfVec4h ZAxis() { return Axis(2); }
    // The axis index counts from 0, so 3 gives (0, 0, 0, 1).
    static GfVec4h WAxis() { return Axis(3); }
};

static_assert(sizeof(GfVec4h) == 4 * sizeof(GfHalf), "GfVec4h must be contiguous");

// Closed before the includes so that the other headers do not nest their namespace in this one.
// Their include of this header is then skipped by the guard, with GfVec4h already defined.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/gf/vec4i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec4h::GfVec4h(const GfVec4d& other) { _ConvertFrom(other.data()); }
inline GfVec4h::GfVec4h(const GfVec4f& other) { _ConvertFrom(other.data()); }
inline GfVec4h::GfVec4h(const GfVec4i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
