/*
 * Gives a vector of four doubles its constructors and conversions, and leaves storage and
 * arithmetic to Gf_VecImpl. Float, half and int vectors convert to it implicitly, so a sum of
 * mixed types that has a GfVec4d in it is computed in double.
 */
#ifndef PXR_BASE_GF_VEC4D_H
#define PXR_BASE_GF_VEC4D_H

/// \file gf/vec4d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec4f;
class GfVec4h;
class GfVec4i;

// GfDot, GfIsClose and the other free templates in vecImpl.h accept a class only where this value
// is true.
template <> struct GfIsGfVec<class GfVec4d> { static const bool value = true; };

/// 4 components of double, contiguous, zero when default-constructed.
class GfVec4d : public Gf_VecImpl<GfVec4d, double, 4> {
public:
    GfVec4d() = default;
    /// Every component set to \p value.
    explicit GfVec4d(double value) { _Fill(value); }
    GfVec4d(double x, double y, double z, double w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; }
    /// Components read from \p p[0..3].
    template <class Scl>
    explicit GfVec4d(const Scl* p) { _ConvertFrom(p); }
    GfVec4d(const GfVec4f& other);
    GfVec4d(const GfVec4h& other);
    GfVec4d(const GfVec4i& other);

    GfVec4d& Set(double x, double y, double z, double w) { _data[0] = x; _data[1] = y; _data[2] = z; _data[3] = w; return *this; }
    // Reads four doubles from a without checking the pointer or the length.
    GfVec4d& Set(const double* a) { _ConvertFrom(a); return *this; }
    static GfVec4d ZAxis() { return Axis(2); }
    static GfVec4d WAxis() { return Axis(3); }
};

static_assert(sizeof(GfVec4d) == 4 * sizeof(double), "GfVec4d must be contiguous");

// Includes wait until here because vec4f.h and vec4h.h include this header in turn. Whichever of
// the three is included first, all the classes are defined before a constructor body uses them.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec4f.h"
#include "pxr/base/gf/vec4h.h"
#include "pxr/base/gf/vec4i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec4d::GfVec4d(const GfVec4f& other) { _ConvertFrom(other.data()); }
inline GfVec4d::GfVec4d(const GfVec4h& other) { _ConvertFrom(other.data()); }
inline GfVec4d::GfVec4d(const GfVec4i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
