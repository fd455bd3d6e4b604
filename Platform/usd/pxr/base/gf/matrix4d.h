#ifndef PXR_BASE_GF_MATRIX4D_H
#define PXR_BASE_GF_MATRIX4D_H

/// \file gf/matrix4d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/matrixTransformImpl.h"
#include "pxr/base/gf/limits.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec4d.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class GfMatrix3d;
class GfMatrix4f;
class GfQuatd;
class GfRotation;

template <> struct GfIsGfMatrix<class GfMatrix4d> { static const bool value = true; };

/// A 4x4 matrix of double, row-major; zero when default-constructed.
class GfMatrix4d : public Gf_Matrix4Impl<GfMatrix4d, double, GfVec4d, GfMatrix3d, GfVec3d> {
public:
    GfMatrix4d() = default;
    /// \p s on the diagonal, zero elsewhere.
    explicit GfMatrix4d(double s) { SetDiagonal(s); }
    explicit GfMatrix4d(int s) { SetDiagonal(double(s)); }
    explicit GfMatrix4d(const GfVec4d& diagonal) { SetDiagonal(diagonal); }
    GfMatrix4d(double m00, double m01, double m02, double m03, double m10, double m11, double m12, double m13, double m20, double m21, double m22, double m23, double m30, double m31, double m32, double m33)
    {
        Set(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
    }
    explicit GfMatrix4d(const double m[4][4]) { Set(m); }
    /// Rows from nested vectors; missing entries are those of the identity.
    explicit GfMatrix4d(const std::vector<std::vector<double>>& v) { _SetFromVectors(v); }
    explicit GfMatrix4d(const std::vector<std::vector<float>>& v) { _SetFromVectors(v); }
    explicit GfMatrix4d(const GfMatrix4f& m);
    /// Rotation \p rotmx followed by translation \p translate.
    GfMatrix4d(const GfMatrix3d& rotmx, const GfVec3d& translate) { SetTransform(rotmx, translate); }
    GfMatrix4d(const GfRotation& rotate, const GfVec3d& translate) { SetTransform(rotate, translate); }
};

static_assert(sizeof(GfMatrix4d) == 16 * sizeof(double), "GfMatrix4d must be contiguous");

// Instantiated in gf, where the classes declared above are complete.
extern template class Gf_MatrixTransformImpl<GfMatrix4d, double, 4, GfVec4d>;
extern template class Gf_Matrix4Impl<GfMatrix4d, double, GfVec4d, GfMatrix3d, GfVec3d>;

PXR_NAMESPACE_CLOSE_SCOPE

#endif
