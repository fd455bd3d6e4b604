#include "pxr/base/gf/bbox3d.h"

#include <cmath>

PXR_NAMESPACE_OPEN_SCOPE

void GfBBox3d::_SetMatrices(const GfMatrix4d& matrix)
{
    _matrix = matrix;
    double det = 0.0;
    _inverse = matrix.GetInverse(&det);
    _isDegenerate = det == 0.0;
    if (_isDegenerate) {
        _inverse.SetIdentity();
    }
}

double GfBBox3d::GetVolume() const
{
    if (_box.IsEmpty()) {
        return 0.0;
    }
    const GfVec3d size = _box.GetSize();
    return std::fabs(_matrix.GetDeterminant3() * size[0] * size[1] * size[2]);
}

GfRange3d GfBBox3d::ComputeAlignedRange() const
{
    GfRange3d result;
    if (_box.IsEmpty()) {
        return result;
    }
    for (int corner = 0; corner < 8; ++corner) {
        const GfVec3d p((corner & 1) ? _box.GetMax()[0] : _box.GetMin()[0],
                        (corner & 2) ? _box.GetMax()[1] : _box.GetMin()[1],
                        (corner & 4) ? _box.GetMax()[2] : _box.GetMin()[2]);
        result.UnionWith(_matrix.Transform(p));
    }
    return result;
}

GfBBox3d GfBBox3d::Combine(const GfBBox3d& b1, const GfBBox3d& b2)
{
    if (b1._box.IsEmpty()) {
        return b2;
    }
    if (b2._box.IsEmpty()) {
        return b1;
    }
    GfBBox3d result;
    if (b1._matrix == b2._matrix) {
        result.Set(GfRange3d::GetUnion(b1._box, b2._box), b1._matrix);
    } else if (b1._isDegenerate) {
        result.SetRange(GfRange3d::GetUnion(b1.ComputeAlignedRange(), b2.ComputeAlignedRange()));
    } else {
        // b2's world box, seen in b1's space.
        GfBBox3d b2InB1(b2._box, b2._matrix * b1._inverse);
        result.Set(GfRange3d::GetUnion(b1._box, b2InB1.ComputeAlignedRange()), b1._matrix);
    }
    result._hasZeroAreaPrimitives = b1._hasZeroAreaPrimitives || b2._hasZeroAreaPrimitives;
    return result;
}

GfVec3d GfBBox3d::ComputeCentroid() const
{
    return _box.IsEmpty() ? GfVec3d(0.0) : _matrix.Transform(_box.GetMidpoint());
}

PXR_NAMESPACE_CLOSE_SCOPE
