/*
 * Keeps a range together with its placing matrix and the inverse, and merges such boxes.
 * _SetMatrices derives the inverse and the degenerate flag from the matrix, and Combine relies on
 * both to choose the space it merges in. The merging itself goes through ComputeAlignedRange,
 * applied to one box seen from the other's space.
 */
#include "pxr/base/gf/bbox3d.h"

#include <algorithm>
#include <cmath>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Matrices with a determinant this small are taken as singular.
constexpr double kPrecisionLimit = 1.0e-13;

} // namespace

void GfBBox3d::_SetMatrices(const GfMatrix4d& matrix)
{
    _matrix = matrix;
    double det = 0.0;
    _inverse = matrix.GetInverse(&det, kPrecisionLimit);
    _isDegenerate = std::fabs(det) <= kPrecisionLimit;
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
    // The determinant is the factor by which the matrix scales volume, negative when it mirrors. A
    // 1 x 2 x 3 box scaled by 2 on each axis gives 8 * 6 = 48.
    return std::fabs(_matrix.GetDeterminant3() * size[0] * size[1] * size[2]);
}

GfRange3d GfBBox3d::ComputeAlignedRange() const
{
    if (_box.IsEmpty()) {
        return _box;
    }
    // Each world axis spans the translation plus, per box axis, the smaller
    // and larger of the projected min and max.
    GfVec3d alignedMin(_matrix[3][0], _matrix[3][1], _matrix[3][2]);
    // Starting from the translation, x scaled by -2 and moved by 5 takes 1..3 to a = -2 and b =
    // -6, hence -1..3.
    GfVec3d alignedMax = alignedMin;
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const double a = _box.GetMin()[i] * _matrix[i][j];
            const double b = _box.GetMax()[i] * _matrix[i][j];
            alignedMin[j] += std::min(a, b);
            alignedMax[j] += std::max(a, b);
        }
    }
    return GfRange3d(alignedMin, alignedMax);
}

GfBBox3d GfBBox3d::_CombineInOrder(const GfBBox3d& b1, const GfBBox3d& b2)
{
    GfBBox3d b2InB1;
    b2InB1._box = b2._box;
    // Vectors are rows, so the product reads left to right: from b2's space to the world, then
    // into b1's. This needs a real inverse in b1, which is why Combine never passes a degenerate
    // box first.
    b2InB1._matrix = b2._matrix * b1._inverse;
    b2InB1._inverse = b1._matrix * b2._inverse;
    GfBBox3d result = b1;
    result._box.UnionWith(b2InB1.ComputeAlignedRange());
    return result;
}

GfBBox3d GfBBox3d::Combine(const GfBBox3d& b1, const GfBBox3d& b2)
{
    GfBBox3d result;
    if (b1._box.IsEmpty()) {
        result = b2;
    } else if (b2._box.IsEmpty()) {
        result = b1;
    } else if (b1._isDegenerate && b2._isDegenerate) {
        result = GfBBox3d(GfRange3d::GetUnion(b1.ComputeAlignedRange(), b2.ComputeAlignedRange()));
    } else if (b1._isDegenerate) {
        result = _CombineInOrder(b2, b1);
    } else if (b2._isDegenerate) {
        result = _CombineInOrder(b1, b2);
    } else {
        // Projecting adds room, so the space whose result is smaller wins;
        // within a tolerance the first, to be deterministic.
        const GfBBox3d inB1 = _CombineInOrder(b1, b2);
        const GfBBox3d inB2 = _CombineInOrder(b2, b1);
        const double v1 = inB1.GetVolume();
        const double v2 = inB2.GetVolume();
        // Volumes 8 and 8.000004 differ by less than the tolerance of about 8e-6, so rounding
        // noise does not decide and b1's space is kept.
        const double tolerance = std::max(1e-10, 1e-6 * std::fabs(std::max(v1, v2)));
        result = std::fabs(v1 - v2) <= tolerance || v1 < v2 ? inB1 : inB2;
    }
    // Set last, because the result copied from one box carries only that box's flag; an empty
    // box's flag counts too.
    result._hasZeroAreaPrimitives = b1._hasZeroAreaPrimitives || b2._hasZeroAreaPrimitives;
    return result;
}

GfVec3d GfBBox3d::ComputeCentroid() const
{
    return _matrix.Transform(0.5 * (_box.GetMin() + _box.GetMax()));
}

PXR_NAMESPACE_CLOSE_SCOPE
