/*
 * Keeps a rotation as a unit axis and an angle in degrees, and goes through unit quaternions to
 * combine rotations or turn vectors. Inputs too short to define an axis end up as the identity.
 */
#include "pxr/base/gf/rotation.h"

#include <cmath>

PXR_NAMESPACE_OPEN_SCOPE

GfRotation& GfRotation::SetAxisAngle(const GfVec3d& axis, double angle)
{
    _axis = axis;
    _angle = angle;
    // Normalize returns the length it found, so a near-zero axis is caught here and its angle
    // dropped.
    if (_axis.Normalize() < GF_MIN_VECTOR_LENGTH) {
        SetIdentity();
    }
    return *this;
}

GfRotation& GfRotation::SetQuat(const GfQuatd& quat)
{
    const GfQuatd q = quat.GetNormalized();
    const double length = q.GetImaginary().GetLength();
    if (length > GF_MIN_VECTOR_LENGTH) {
        _axis = q.GetImaginary() / length;
        // The length and real part are the sine and cosine of the half angle: both 0.7071 give 45,
        // doubled to 90 degrees.
        _angle = GfRadiansToDegrees(2.0 * std::atan2(length, q.GetReal()));
    } else {
        SetIdentity();
    }
    return *this;
}

GfRotation& GfRotation::SetRotateInto(const GfVec3d& rotateFrom, const GfVec3d& rotateTo)
{
    const GfVec3d from = rotateFrom.GetNormalized();
    const GfVec3d to = rotateTo.GetNormalized();
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const double cosAngle = GfClamp(from * to, -1.0, 1.0);
    if (cosAngle > 1.0 - 1e-10) {
        return SetIdentity();
    }
    if (cosAngle < -1.0 + 1e-10) {
        // Opposite directions: any axis perpendicular to them will do.
        GfVec3d axis = GfCross(from, GfVec3d(1, 0, 0));
        if (axis.GetLength() < 1e-5) {
            axis = GfCross(from, GfVec3d(0, 1, 0));
        }
        return SetAxisAngle(axis, 180.0);
    }
    return SetAxisAngle(GfCross(from, to), GfRadiansToDegrees(std::acos(cosAngle)));
}

GfQuatd GfRotation::GetQuat() const
{
    const double halfRadians = GfDegreesToRadians(_angle) / 2.0;
    return GfQuatd(std::cos(halfRadians), _axis * std::sin(halfRadians)).GetNormalized();
}

GfVec3f GfRotation::TransformDir(const GfVec3f& vec) const
{
    return GfVec3f(TransformDir(GfVec3d(vec)));
}

GfVec3d GfRotation::TransformDir(const GfVec3d& vec) const
{
    return GetQuat().Transform(vec);
}

// Going through SetQuat brings the angle into 0 to 360: 450 degrees about z, times the identity,
// returns as 270 about -z.
GfRotation& GfRotation::operator*=(const GfRotation& r)
{
    // Quaternions compose right to left: this one acts first.
    return SetQuat((r.GetQuat() * GetQuat()).GetNormalized());
}

std::ostream& operator<<(std::ostream& out, const GfRotation& r)
{
    return out << '[' << r.GetAxis() << ' ' << r.GetAngle() << ']';
}

PXR_NAMESPACE_CLOSE_SCOPE
