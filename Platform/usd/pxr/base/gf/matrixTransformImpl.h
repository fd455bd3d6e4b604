#ifndef PXR_BASE_GF_MATRIX_TRANSFORM_IMPL_H
#define PXR_BASE_GF_MATRIX_TRANSFORM_IMPL_H

/// \file gf/matrixTransformImpl.h
/// The transform operations that GfMatrix3* and GfMatrix4* share: rotation
/// from quaternions and GfRotation, scale, and (4x4 only) translation and
/// point transformation. The rotation occupies the upper-left 3x3 block in
/// row-vector form; a 4x4 translation is the last row.
///
/// As in USD, a matrix header only declares the quaternion, rotation and
/// other matrix classes it names: the operations that take or give them are
/// defined in gf's matrix.cpp, instantiated there for the four matrices.

#include "pxr/pxr.h"
#include "pxr/base/gf/matrixImpl.h"

#include <cmath>

PXR_NAMESPACE_OPEN_SCOPE

class GfQuatd;
class GfQuatf;
class GfRotation;

/// -1, 0 or 1 as the sign of \p v.
inline double Gf_MatrixSign(double v)
{
    return v < 0 ? -1.0 : (v > 0 ? 1.0 : 0.0);
}

template <class M, class S, size_t N, class Row>
class Gf_MatrixTransformImpl : public Gf_MatrixImpl<M, S, N, Row> {
    static_assert(N == 3 || N == 4, "transform operations need a 3x3 or 4x4 matrix");
    using Base = Gf_MatrixImpl<M, S, N, Row>;

protected:
    using Base::_mtx;

public:
    /// Rotation only: the other entries become those of the identity.
    M& SetRotate(const GfQuatd& rot);
    M& SetRotate(const GfQuatf& rot);
    M& SetRotate(const GfRotation& rot);
    /// Replaces the upper-left 3x3 block only.
    M& SetRotateOnly(const GfQuatd& rot);
    M& SetRotateOnly(const GfQuatf& rot);
    M& SetRotateOnly(const GfRotation& rot);

    /// Uniform scale (the 4x4 keeps 1 in its last diagonal entry).
    M& SetScale(double s)
    {
        Base::SetIdentity();
        for (size_t i = 0; i < 3; ++i) {
            _mtx[i][i] = static_cast<S>(s);
        }
        return static_cast<M&>(*this);
    }
    template <class V3, std::enable_if_t<GfIsGfVec<V3>::value && V3::dimension == 3, int> = 0>
    M& SetScale(const V3& s)
    {
        Base::SetIdentity();
        for (size_t i = 0; i < 3; ++i) {
            _mtx[i][i] = static_cast<S>(s[i]);
        }
        return static_cast<M&>(*this);
    }

    /// Determinant of the upper-left 3x3 block.
    double GetDeterminant3() const
    {
        return _mtx[0][0] * (static_cast<double>(_mtx[1][1]) * _mtx[2][2] - static_cast<double>(_mtx[1][2]) * _mtx[2][1])
            - _mtx[0][1] * (static_cast<double>(_mtx[1][0]) * _mtx[2][2] - static_cast<double>(_mtx[1][2]) * _mtx[2][0])
            + _mtx[0][2] * (static_cast<double>(_mtx[1][0]) * _mtx[2][1] - static_cast<double>(_mtx[1][1]) * _mtx[2][0]);
    }
    bool HasOrientation3() const { return GetDeterminant3() != 0; }
    double GetHandedness() const { return Gf_MatrixSign(GetDeterminant3()); }
    bool IsRightHanded() const { return GetHandedness() == 1.0; }
    bool IsLeftHanded() const { return GetHandedness() == -1.0; }

    /// The rotation of the upper-left block, its rows normalised first.
    GfQuatd ExtractRotationQuat() const;
    GfRotation ExtractRotation() const;

    // -- 4x4 only --------------------------------------------------------

    /// Translation only: the identity with \p t in the last row.
    template <class V3, size_t K = N, std::enable_if_t<K == 4 && GfIsGfVec<V3>::value, int> = 0>
    M& SetTranslate(const V3& t)
    {
        Base::SetIdentity();
        return SetTranslateOnly(t);
    }
    /// Replaces the translation row, keeping the rest.
    template <class V3, size_t K = N, std::enable_if_t<K == 4 && GfIsGfVec<V3>::value, int> = 0>
    M& SetTranslateOnly(const V3& t)
    {
        for (size_t c = 0; c < 3; ++c) {
            _mtx[3][c] = static_cast<S>(t[c]);
        }
        return static_cast<M&>(*this);
    }

    /// \p p as a point (w = 1), divided by the resulting w unless it is 0.
    template <class V3, size_t K = N, std::enable_if_t<K == 4 && GfIsGfVec<V3>::value, int> = 0>
    V3 Transform(const V3& p) const
    {
        V3 r;
        double w = _mtx[3][3];
        for (size_t c = 0; c < 3; ++c) {
            r[c] = static_cast<typename V3::ScalarType>(p[0] * _mtx[0][c] + p[1] * _mtx[1][c] + p[2] * _mtx[2][c] + _mtx[3][c]);
        }
        w += p[0] * _mtx[0][3] + p[1] * _mtx[1][3] + p[2] * _mtx[2][3];
        if (w != 0 && w != 1) {
            r /= w;
        }
        return r;
    }
    /// \p d as a direction: the upper-left block only.
    template <class V3, size_t K = N, std::enable_if_t<K == 4 && GfIsGfVec<V3>::value, int> = 0>
    V3 TransformDir(const V3& d) const
    {
        V3 r;
        for (size_t c = 0; c < 3; ++c) {
            r[c] = static_cast<typename V3::ScalarType>(d[0] * _mtx[0][c] + d[1] * _mtx[1][c] + d[2] * _mtx[2][c]);
        }
        return r;
    }
    /// \p p as a point, ignoring the projective column.
    template <class V3, size_t K = N, std::enable_if_t<K == 4 && GfIsGfVec<V3>::value, int> = 0>
    V3 TransformAffine(const V3& p) const
    {
        V3 r = TransformDir(p);
        for (size_t c = 0; c < 3; ++c) {
            r[c] = static_cast<typename V3::ScalarType>(r[c] + _mtx[3][c]);
        }
        return r;
    }

private:
    M& _SetRotate(const GfQuatd& rot, bool resetOthers);
};

/// What GfMatrix4d and GfMatrix4f add over the shared transform operations:
/// setting and extracting the 3x3 block (\p M3) and the translation (\p V3).
template <class M, class S, class Row, class M3, class V3>
class Gf_Matrix4Impl : public Gf_MatrixTransformImpl<M, S, 4, Row> {
    using Base = Gf_MatrixTransformImpl<M, S, 4, Row>;

protected:
    using Base::_mtx;

public:
    using Base::SetRotate;
    using Base::SetRotateOnly;

    /// Rotation \p rotate followed by translation \p translate.
    M& SetTransform(const GfRotation& rotate, const V3& translate);
    M& SetTransform(const M3& rotmx, const V3& translate);
    /// The 3x3 block \p mx, the rest that of the identity.
    M& SetRotate(const M3& mx);
    M& SetRotateOnly(const M3& mx);
    V3 ExtractTranslation() const { return V3(_mtx[3][0], _mtx[3][1], _mtx[3][2]); }
    /// The first three entries of row \p i (the fourth is left alone).
    void SetRow3(int i, const V3& v)
    {
        for (size_t c = 0; c < 3; ++c) {
            _mtx[i][c] = v[c];
        }
    }
    V3 GetRow3(int i) const { return V3(_mtx[i][0], _mtx[i][1], _mtx[i][2]); }
    M3 ExtractRotationMatrix() const;
};

/// True when every entry differs by at most \p tolerance.
template <class M, std::enable_if_t<GfIsGfMatrix<M>::value, int> = 0>
inline bool GfIsClose(const M& a, const M& b, double tolerance)
{
    for (size_t i = 0; i < M::numRows * M::numColumns; ++i) {
        if (std::fabs(static_cast<double>(a.data()[i]) - b.data()[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
