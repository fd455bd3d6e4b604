/*
 * Gives a vector of three doubles its constructors, conversions and cross product, while storage,
 * arithmetic, comparison and length come from Gf_VecImpl. Float, half and int vectors convert to
 * it implicitly. Adding one of them to a GfVec3d therefore yields a GfVec3d.
 */
#ifndef PXR_BASE_GF_VEC3D_H
#define PXR_BASE_GF_VEC3D_H

/// \file gf/vec3d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vecImpl.h"

PXR_NAMESPACE_OPEN_SCOPE

class GfVec3f;
class GfVec3h;
class GfVec3i;

template <> struct GfIsGfVec<class GfVec3d> { static const bool value = true; };

/// 3 components of double, contiguous, zero when default-constructed.
class GfVec3d : public Gf_VecImpl<GfVec3d, double, 3> {
public:
    GfVec3d() = default;
    /// Every component set to \p value.
    explicit GfVec3d(double value) { _Fill(value); }
    GfVec3d(double x, double y, double z) { _data[0] = x; _data[1] = y; _data[2] = z; }
    /// Components read from \p p[0..2].
    template <class Scl>
    explicit GfVec3d(const Scl* p) { _ConvertFrom(p); }
    // These conversions are implicit, while the float and half classes take a GfVec3d only
    // explicitly. With one direction open, a mixed sum matches a single operator+.
    GfVec3d(const GfVec3f& other);
    GfVec3d(const GfVec3h& other);
    GfVec3d(const GfVec3i& other);

    GfVec3d& Set(double x, double y, double z) { _data[0] = x; _data[1] = y; _data[2] = z; return *this; }
    GfVec3d& Set(const double* a) { _ConvertFrom(a); return *this; }
    static GfVec3d ZAxis() { return Axis(2); }
};

static_assert(sizeof(GfVec3d) == 3 * sizeof(double), "GfVec3d must be contiguous");

/// Cross product.
inline GfVec3d GfCross(const GfVec3d& a, const GfVec3d& b)
{
    return GfVec3d(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}
// ^ binds more loosely than + and ==, so a sum with a cross product needs parentheses: (a ^ b) +
// c.
inline GfVec3d operator^(const GfVec3d& a, const GfVec3d& b) { return GfCross(a, b); }

// The sibling headers come after the class because the float and half ones include this header
// back and find its guard set. The constructors below call other.data(), so they need those
// classes complete.
PXR_NAMESPACE_CLOSE_SCOPE

#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/gf/vec3i.h"

PXR_NAMESPACE_OPEN_SCOPE

inline GfVec3d::GfVec3d(const GfVec3f& other) { _ConvertFrom(other.data()); }
inline GfVec3d::GfVec3d(const GfVec3h& other) { _ConvertFrom(other.data()); }
inline GfVec3d::GfVec3d(const GfVec3i& other) { _ConvertFrom(other.data()); }

PXR_NAMESPACE_CLOSE_SCOPE

#endif
