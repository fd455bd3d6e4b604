#ifndef PXR_BASE_GF_ROTATION_H
#define PXR_BASE_GF_ROTATION_H

/// \file gf/rotation.h

#include "pxr/pxr.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"

#include <functional>
#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

/// A rotation by an angle in degrees about an axis (right-handed).
class GfRotation {
public:
    /// The identity: zero degrees about the x axis.
    GfRotation() : _axis(1, 0, 0), _angle(0) {}
    GfRotation(const GfVec3d& axis, double angle) { SetAxisAngle(axis, angle); }
    explicit GfRotation(const GfQuatd& quat) { SetQuat(quat); }
    /// The rotation that takes direction \p rotateFrom to \p rotateTo.
    GfRotation(const GfVec3d& rotateFrom, const GfVec3d& rotateTo) { SetRotateInto(rotateFrom, rotateTo); }

    GfRotation& SetAxisAngle(const GfVec3d& axis, double angle);
    GfRotation& SetQuat(const GfQuatd& quat);
    GfRotation& SetRotateInto(const GfVec3d& rotateFrom, const GfVec3d& rotateTo);
    GfRotation& SetIdentity()
    {
        _axis = GfVec3d(1, 0, 0);
        _angle = 0;
        return *this;
    }

    const GfVec3d& GetAxis() const { return _axis; }
    double GetAngle() const { return _angle; }
    /// The unit quaternion of this rotation.
    GfQuatd GetQuat() const;
    GfRotation GetInverse() const { return GfRotation(_axis, -_angle); }

    GfVec3f TransformDir(const GfVec3f& vec) const;
    GfVec3d TransformDir(const GfVec3d& vec) const;

    /// Axes and angles equal exactly (two spellings of one rotation differ;
    /// compare GetQuat() for that).
    bool operator==(const GfRotation& o) const { return _axis == o._axis && _angle == o._angle; }
    bool operator!=(const GfRotation& o) const { return !(*this == o); }
    friend size_t hash_value(const GfRotation& r) { return hash_value(r._axis) * 31 + std::hash<double>()(r._angle); }

    /// Composes: the result applies this rotation, then \p r.
    GfRotation& operator*=(const GfRotation& r);
    GfRotation& operator*=(double scale)
    {
        _angle *= scale;
        return *this;
    }
    GfRotation& operator/=(double scale)
    {
        _angle /= scale;
        return *this;
    }
    friend GfRotation operator*(GfRotation a, const GfRotation& b) { return a *= b; }
    friend GfRotation operator*(GfRotation a, double s) { return a *= s; }
    friend GfRotation operator*(double s, GfRotation a) { return a *= s; }
    friend GfRotation operator/(GfRotation a, double s) { return a /= s; }

private:
    GfVec3d _axis;
    double _angle;
};

std::ostream& operator<<(std::ostream& out, const GfRotation& r);

PXR_NAMESPACE_CLOSE_SCOPE

#endif
