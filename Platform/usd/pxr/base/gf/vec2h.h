/*
 * Defines the two-component GfHalf vector on the shared vector code, the narrowest of the
 * floating-point forms. Double and float vectors need an explicit conversion, an int vector does
 * not.
 */
#ifndef PXR_BASE_GF_VEC2H_H
#define PXR_BASE_GF_VEC2H_H

/// \file gf/vec2h.h

#include "pxr/pxr.h"
#include "pxr/base/gf/half.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec2d;
class GfVec2f;
class GfVec2i;

template <> struct GfIsGfVec<class GfVec2h> { static const bool value = true; };

/// 2 components of GfHalf, contiguous, zero when default-constructed.
class GfVec2h : public Gf_VecImpl<GfVec2h, GfHalf, 2> {
public:
    GfVec2h() = default;
    /// Every component set to \p value.
    explicit GfVec2h(GfHalf value) { _Fill(value); }
    GfVec2h(GfHalf x, GfHalf y) { _data[0] = x; _data[1] = y; }
    /// Components read from \p p[0..1].
    template <class Scl>
    explicit GfVec2h(const Scl* p) { _ConvertFrom(p); }
    explicit GfVec2h(const GfVec2d& other);
    explicit GfVec2h(const GfVec2f& other);
    GfVec2h(const GfVec2i& other);

    GfVec2h& Set(GfHalf x, GfHalf y) { _data[0] = x; _data[1] = y; return *this; }
    // The pointer must lead to at least two values.
    GfVec2h& Set(const GfHalf* a) { _ConvertFrom(a); return *this; }
};

// A virtual method or another data member in the base would break this, and with it any code that
// walks an array as packed halves.
static_assert(sizeof(GfVec2h) == 2 * sizeof(GfHalf), "GfVec2h must be contiguous");

// The conversions below read the source through data(), so its class must be complete first.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec2i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec2h::GfVec2h(const GfVec2d& other) { _ConvertFrom(other.data()); }
inline GfVec2h::GfVec2h(const GfVec2f& other) { _ConvertFrom(other.data()); }
inline GfVec2h::GfVec2h(const GfVec2i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
