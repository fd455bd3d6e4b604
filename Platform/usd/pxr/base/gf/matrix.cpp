// The matrix operations that take or give quaternions, rotations or the other
// matrix classes, compiled once here for the four matrices (their headers
// only declare those classes, as USD's do).

#include "pxr/base/gf/matrix3d.h"
#include "pxr/base/gf/matrix3f.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/rotation.h"

PXR_NAMESPACE_OPEN_SCOPE

template <class M, class S, size_t N, class Row>
M& Gf_MatrixTransformImpl<M, S, N, Row>::SetRotate(const GfQuatd& rot)
{
    // The overloads taking a quaternion or rotation all end in _SetRotate; the second argument
    // tells whether the rest of the matrix is reset.
    return _SetRotate(rot, true);
}

template <class M, class S, size_t N, class Row>
M& Gf_MatrixTransformImpl<M, S, N, Row>::SetRotate(const GfQuatf& rot)
{
    // Widened to double first, so the normalization and the products are computed in double even
    // for the float matrices.
    return _SetRotate(GfQuatd(rot), true);
}

template <class M, class S, size_t N, class Row>
M& Gf_MatrixTransformImpl<M, S, N, Row>::SetRotate(const GfRotation& rot)
{
    return _SetRotate(rot.GetQuat(), true);
}

template <class M, class S, size_t N, class Row>
M& Gf_MatrixTransformImpl<M, S, N, Row>::SetRotateOnly(const GfQuatd& rot)
{
    return _SetRotate(rot, false);
}

template <class M, class S, size_t N, class Row>
M& Gf_MatrixTransformImpl<M, S, N, Row>::SetRotateOnly(const GfQuatf& rot)
{
    return _SetRotate(GfQuatd(rot), false);
}

template <class M, class S, size_t N, class Row>
M& Gf_MatrixTransformImpl<M, S, N, Row>::SetRotateOnly(const GfRotation& rot)
{
    return _SetRotate(rot.GetQuat(), false);
}

// Each row is scaled to unit length first, so that scale does not distort the quaternion: a row
// (0, 3, 0) counts as (0, 1, 0). Only the length is taken out; rows that are not perpendicular
// stay so.
template <class M, class S, size_t N, class Row>
GfQuatd Gf_MatrixTransformImpl<M, S, N, Row>::ExtractRotationQuat() const
{
    double rows[3][3];
    for (size_t r = 0; r < 3; ++r) {
        GfVec3d row(_mtx[r][0], _mtx[r][1], _mtx[r][2]);
        row.Normalize();
        for (size_t c = 0; c < 3; ++c) {
            rows[r][c] = row[c];
        }
    }
    double q[4];
    Gf_QuatFromRotationRows(rows, q);
    return GfQuatd(q[0], q[1], q[2], q[3]).GetNormalized();
}

template <class M, class S, size_t N, class Row>
GfRotation Gf_MatrixTransformImpl<M, S, N, Row>::ExtractRotation() const
{
    return GfRotation(ExtractRotationQuat());
}

// With resetOthers a 4x4 matrix loses its translation and fourth column to the identity; without
// it they keep their values. The quaternion is normalized here, so callers may pass one of another
// length.
template <class M, class S, size_t N, class Row>
M& Gf_MatrixTransformImpl<M, S, N, Row>::_SetRotate(const GfQuatd& rot, bool resetOthers)
{
    if (resetOthers) {
        Base::SetIdentity();
    }
    Gf_RotationRowsFromQuat(rot.GetNormalized(), _mtx);
    return static_cast<M&>(*this);
}

template <class M, class S, class Row, class M3, class V3>
M& Gf_Matrix4Impl<M, S, Row, M3, V3>::SetTransform(const GfRotation& rotate, const V3& translate)
{
    // The rotation has to come first: SetRotate resets the whole matrix and would wipe out a
    // translation set before it.
    SetRotate(rotate);
    return Base::SetTranslateOnly(translate);
}

template <class M, class S, class Row, class M3, class V3>
M& Gf_Matrix4Impl<M, S, Row, M3, V3>::SetTransform(const M3& rotmx, const V3& translate)
{
    SetRotate(rotmx);
    return Base::SetTranslateOnly(translate);
}

template <class M, class S, class Row, class M3, class V3>
M& Gf_Matrix4Impl<M, S, Row, M3, V3>::SetRotate(const M3& mx)
{
    Base::SetIdentity();
    return SetRotateOnly(mx);
}

// Copies the nine values as they are, so any scale or shear in mx comes along, unlike in the
// quaternion overloads, which normalize. The fourth row and column are left alone.
template <class M, class S, class Row, class M3, class V3>
M& Gf_Matrix4Impl<M, S, Row, M3, V3>::SetRotateOnly(const M3& mx)
{
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) {
            _mtx[r][c] = mx[r][c];
        }
    }
    return static_cast<M&>(*this);
}

// Gives the upper 3x3 part unchanged, scale and shear included; ExtractRotationQuat is the one
// that removes the scale.
template <class M, class S, class Row, class M3, class V3>
M3 Gf_Matrix4Impl<M, S, Row, M3, V3>::ExtractRotationMatrix() const
{
    return M3(_mtx[0][0], _mtx[0][1], _mtx[0][2], _mtx[1][0], _mtx[1][1], _mtx[1][2], _mtx[2][0], _mtx[2][1],
              _mtx[2][2]);
}

// Other source files see only the declarations and link against these instantiations. They must
// stay below the definitions, since only members already defined at this point are instantiated,
// and a further matrix class would need its own line here.
template class Gf_MatrixTransformImpl<GfMatrix3d, double, 3, GfVec3d>;
template class Gf_MatrixTransformImpl<GfMatrix3f, float, 3, GfVec3f>;
template class Gf_MatrixTransformImpl<GfMatrix4d, double, 4, GfVec4d>;
template class Gf_MatrixTransformImpl<GfMatrix4f, float, 4, GfVec4f>;
template class Gf_Matrix4Impl<GfMatrix4d, double, GfVec4d, GfMatrix3d, GfVec3d>;
template class Gf_Matrix4Impl<GfMatrix4f, float, GfVec4f, GfMatrix3f, GfVec3f>;

GfMatrix3d::GfMatrix3d(const GfMatrix3f& m)
{
    _ConvertFrom(m);
}

GfMatrix3f::GfMatrix3f(const GfMatrix3d& m)
{
    _ConvertFrom(m);
}

GfMatrix4d::GfMatrix4d(const GfMatrix4f& m)
{
    _ConvertFrom(m);
}

GfMatrix4f::GfMatrix4f(const GfMatrix4d& m)
{
    _ConvertFrom(m);
}

PXR_NAMESPACE_CLOSE_SCOPE
