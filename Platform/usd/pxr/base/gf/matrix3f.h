#ifndef PXR_BASE_GF_MATRIX3F_H
#define PXR_BASE_GF_MATRIX3F_H

/// \file gf/matrix3f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/matrixTransformImpl.h"
#include "pxr/base/gf/vec3f.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class GfMatrix3d;
class GfQuatf;
class GfRotation;

template <> struct GfIsGfMatrix<class GfMatrix3f> { static const bool value = true; };

/// A 3x3 matrix of float, row-major; zero when default-constructed.
class GfMatrix3f : public Gf_MatrixTransformImpl<GfMatrix3f, float, 3, GfVec3f> {
public:
    GfMatrix3f() = default;
    /// \p s on the diagonal, zero elsewhere.
    explicit GfMatrix3f(float s) { SetDiagonal(s); }
    explicit GfMatrix3f(int s) { SetDiagonal(float(s)); }
    explicit GfMatrix3f(const GfVec3f& diagonal) { SetDiagonal(diagonal); }
    GfMatrix3f(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    {
        Set(m00, m01, m02, m10, m11, m12, m20, m21, m22);
    }
    explicit GfMatrix3f(const float m[3][3]) { Set(m); }
    /// Rows from nested vectors; missing entries are those of the identity.
    explicit GfMatrix3f(const std::vector<std::vector<double>>& v) { _SetFromVectors(v); }
    explicit GfMatrix3f(const std::vector<std::vector<float>>& v) { _SetFromVectors(v); }
    explicit GfMatrix3f(const GfMatrix3d& m);
    explicit GfMatrix3f(const GfRotation& rot) { SetRotate(rot); }
    explicit GfMatrix3f(const GfQuatf& rot) { SetRotate(rot); }
};

static_assert(sizeof(GfMatrix3f) == 9 * sizeof(float), "GfMatrix3f must be contiguous");

// Instantiated in gf, where the classes declared above are complete.
extern template class Gf_MatrixTransformImpl<GfMatrix3f, float, 3, GfVec3f>;

PXR_NAMESPACE_CLOSE_SCOPE

#endif
