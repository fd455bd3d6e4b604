/*
 * Defines the two-component double vector on top of the shared vector code and lets the float,
 * half and int vectors convert to it implicitly. Those conversions are only declared in the class
 * and get their bodies once the other vector types are known.
 */
#ifndef PXR_BASE_GF_VEC2D_H
#define PXR_BASE_GF_VEC2D_H

/// \file gf/vec2d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec2f;
class GfVec2h;
class GfVec2i;

template <> struct GfIsGfVec<class GfVec2d> { static const bool value = true; };

/// 2 components of double, contiguous, zero when default-constructed.
class GfVec2d : public Gf_VecImpl<GfVec2d, double, 2> {
public:
    GfVec2d() = default;
    /// Every component set to \p value.
    explicit GfVec2d(double value) { _Fill(value); }
    GfVec2d(double x, double y) { _data[0] = x; _data[1] = y; }
    /// Components read from \p p[0..1].
    template <class Scl>
    explicit GfVec2d(const Scl* p) { _ConvertFrom(p); }
    GfVec2d(const GfVec2f& other);
    GfVec2d(const GfVec2h& other);
    GfVec2d(const GfVec2i& other);

    GfVec2d& Set(double x, double y) { _data[0] = x; _data[1] = y; return *this; }
    GfVec2d& Set(const double* a) { _ConvertFrom(a); return *this; }
};

// Code may then treat an array of these as plain doubles: 3 vectors are 6 in a row.
static_assert(sizeof(GfVec2d) == 2 * sizeof(double), "GfVec2d must be contiguous");

// The includes must come after the class: vec2f.h and vec2h.h include this header back and need
// GfVec2d already complete.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec2h.h"
#include "pxr/base/gf/vec2i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec2d::GfVec2d(const GfVec2f& other) { _ConvertFrom(other.data()); }
inline GfVec2d::GfVec2d(const GfVec2h& other) { _ConvertFrom(other.data()); }
inline GfVec2d::GfVec2d(const GfVec2i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
