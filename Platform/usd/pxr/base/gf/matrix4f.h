#ifndef PXR_BASE_GF_MATRIX4F_H
#define PXR_BASE_GF_MATRIX4F_H

/// \file gf/matrix4f.h

#include "pxr/pxr.h"
#include "pxr/base/gf/matrixTransformImpl.h"
#include "pxr/base/gf/limits.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class GfMatrix3f;
class GfMatrix4d;
class GfQuatf;
class GfRotation;

template <> struct GfIsGfMatrix<class GfMatrix4f> { static const bool value = true; };

/// A 4x4 matrix of float, row-major; zero when default-constructed.
class GfMatrix4f : public Gf_Matrix4Impl<GfMatrix4f, float, GfVec4f, GfMatrix3f, GfVec3f> {
public:
    GfMatrix4f() = default;
    /// \p s on the diagonal, zero elsewhere.
    explicit GfMatrix4f(float s) { SetDiagonal(s); }
    explicit GfMatrix4f(int s) { SetDiagonal(float(s)); }
    explicit GfMatrix4f(const GfVec4f& diagonal) { SetDiagonal(diagonal); }
    GfMatrix4f(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13, float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
    {
        Set(m00, m01, m02, m03, m10, m11, m12, m13, m20, m21, m22, m23, m30, m31, m32, m33);
    }
    explicit GfMatrix4f(const float m[4][4]) { Set(m); }
    /// Rows from nested vectors; missing entries are those of the identity.
    explicit GfMatrix4f(const std::vector<std::vector<double>>& v) { _SetFromVectors(v); }
    explicit GfMatrix4f(const std::vector<std::vector<float>>& v) { _SetFromVectors(v); }
    explicit GfMatrix4f(const GfMatrix4d& m);
    /// Rotation \p rotmx followed by translation \p translate.
    GfMatrix4f(const GfMatrix3f& rotmx, const GfVec3f& translate) { SetTransform(rotmx, translate); }
    GfMatrix4f(const GfRotation& rotate, const GfVec3f& translate) { SetTransform(rotate, translate); }
};

static_assert(sizeof(GfMatrix4f) == 16 * sizeof(float), "GfMatrix4f must be contiguous");

// Instantiated in gf, where the classes declared above are complete.
extern template class Gf_MatrixTransformImpl<GfMatrix4f, float, 4, GfVec4f>;
extern template class Gf_Matrix4Impl<GfMatrix4f, float, GfVec4f, GfMatrix3f, GfVec3f>;

PXR_NAMESPACE_CLOSE_SCOPE

#endif
