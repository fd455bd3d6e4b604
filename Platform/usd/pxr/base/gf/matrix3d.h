#ifndef PXR_BASE_GF_MATRIX3D_H
#define PXR_BASE_GF_MATRIX3D_H

/// \file gf/matrix3d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/matrixTransformImpl.h"
#include "pxr/base/gf/vec3d.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class GfMatrix3f;
class GfQuatd;
class GfRotation;

template <> struct GfIsGfMatrix<class GfMatrix3d> { static const bool value = true; };

/// A 3x3 matrix of double, row-major; zero when default-constructed.
class GfMatrix3d : public Gf_MatrixTransformImpl<GfMatrix3d, double, 3, GfVec3d> {
public:
    GfMatrix3d() = default;
    /// \p s on the diagonal, zero elsewhere.
    explicit GfMatrix3d(double s) { SetDiagonal(s); }
    explicit GfMatrix3d(int s) { SetDiagonal(double(s)); }
    explicit GfMatrix3d(const GfVec3d& diagonal) { SetDiagonal(diagonal); }
    GfMatrix3d(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21, double m22)
    {
        Set(m00, m01, m02, m10, m11, m12, m20, m21, m22);
    }
    explicit GfMatrix3d(const double m[3][3]) { Set(m); }
    /// Rows from nested vectors; missing entries are those of the identity.
    explicit GfMatrix3d(const std::vector<std::vector<double>>& v) { _SetFromVectors(v); }
    explicit GfMatrix3d(const std::vector<std::vector<float>>& v) { _SetFromVectors(v); }
    explicit GfMatrix3d(const GfMatrix3f& m);
    explicit GfMatrix3d(const GfRotation& rot) { SetRotate(rot); }
    explicit GfMatrix3d(const GfQuatd& rot) { SetRotate(rot); }
};

static_assert(sizeof(GfMatrix3d) == 9 * sizeof(double), "GfMatrix3d must be contiguous");

// Instantiated in gf, where the classes declared above are complete.
extern template class Gf_MatrixTransformImpl<GfMatrix3d, double, 3, GfVec3d>;

PXR_NAMESPACE_CLOSE_SCOPE

#endif
