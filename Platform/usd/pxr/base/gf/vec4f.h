/*
 * Gives a vector of four floats its constructors and conversions around the code in Gf_VecImpl.
 * Half and int vectors are accepted implicitly and double vectors only explicitly, so a float
 * vector added to a double one becomes double.
 */
#ifndef PXR_BASE_GF_VEC4F_H
#define PXR_BASE_GF_VEC4F_H

/// \file gf/vec4f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec4d;
class GfVec4h;
class GfVec4i;

template <> struct GfIsGfVec<class GfVec4f> { static const bool value = true; };

/// 4 components of float, contiguous, zero when default-constructed.
class GfVec4f : public Gf_VecImpl<GfVec4f, float, 4> {
public:
    GfVec4f() = default;
    /// Every component set to \p value.
    explicit GfVec4f(float value) { _Fill(value); }
    GfVec4f(float x, float y, float z, float w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; }
    /// Components read from \p p[0..3].
    template <class Scl>
    explicit GfVec4f(const Scl* p) { _ConvertFrom(p); }
    // Being explicit also keeps GfVec4d + GfVec4f unambiguous, because only the double operator+
    // can take both operands.
    explicit GfVec4f(const GfVec4d& other);
    GfVec4f(const GfVec4h& other);
    GfVec4f(const GfVec4i& other);

    GfVec4f& Set(float x, float y, float z, float w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; return *this; }
    GfVec4f& Set(const float* a) { _ConvertFrom(a); return *this; }
    static GfVec4f ZAxis() { return Axis(2); }
    static GfVec4f WAxis() { return Axis(3); }
};

// data() is read as four consecutive floats, so a data member or virtual function added to the
// class would break this check.
static_assert(sizeof(GfVec4f) == 4 * sizeof(float), "GfVec4f must be contiguous");

// The constructors below read other.data() and need the other classes complete, while those
// headers need GfVec4f. Including them after the class meets both needs.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4h.h"
#include "pxr/base/gf/vec4i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec4f::GfVec4f(const GfVec4d& other) { _ConvertFrom(other.data()); }
inline GfVec4f::GfVec4f(const GfVec4h& other) { _ConvertFrom(other.data()); }
inline GfVec4f::GfVec4f(const GfVec4i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
