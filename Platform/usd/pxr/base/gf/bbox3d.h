#ifndef PXR_BASE_GF_BBOX3D_H
#define PXR_BASE_GF_BBOX3D_H

/// \file gf/bbox3d.h

#include "pxr/pxr.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/range3d.h"

#include <functional>

PXR_NAMESPACE_OPEN_SCOPE

/// A box in its own space (a range) and the matrix that places it in the
/// world; the world box is the range transformed by the matrix.
class GfBBox3d {
public:
    /// An empty box with the identity matrix.
    GfBBox3d() : _matrix(1.0), _inverse(1.0) {}
    explicit GfBBox3d(const GfRange3d& box) : _box(box), _matrix(1.0), _inverse(1.0) {}
    GfBBox3d(const GfRange3d& box, const GfMatrix4d& matrix) { Set(box, matrix); }

    void Set(const GfRange3d& box, const GfMatrix4d& matrix)
    {
        _box = box;
        _SetMatrices(matrix);
    }
    void SetMatrix(const GfMatrix4d& matrix) { _SetMatrices(matrix); }
    void SetRange(const GfRange3d& box) { _box = box; }

    const GfRange3d& GetRange() const { return _box; }
    const GfRange3d& GetBox() const { return GetRange(); }
    const GfMatrix4d& GetMatrix() const { return _matrix; }
    /// The inverse of the matrix; the identity when it has none.
    const GfMatrix4d& GetInverseMatrix() const { return _inverse; }

    void SetHasZeroAreaPrimitives(bool hasThem) { _hasZeroAreaPrimitives = hasThem; }
    bool HasZeroAreaPrimitives() const { return _hasZeroAreaPrimitives; }

    /// The world volume of the box (0 when it is empty).
    double GetVolume() const;

    /// Places the box by \p matrix after its own matrix.
    void Transform(const GfMatrix4d& matrix) { _SetMatrices(_matrix * matrix); }

    /// The axis-aligned world range enclosing the box (empty when it is).
    GfRange3d ComputeAlignedRange() const;
    GfRange3d ComputeAlignedBox() const { return ComputeAlignedRange(); }

    /// A box enclosing both, in the space of whichever of the two gives the
    /// smaller volume (the first on a tie; a non-degenerate one's over a
    /// degenerate one's; world space when both are degenerate).
    static GfBBox3d Combine(const GfBBox3d& b1, const GfBBox3d& b2);

    /// The world position of the box's centre.
    GfVec3d ComputeCentroid() const;

    friend size_t hash_value(const GfBBox3d& b)
    {
        return hash_value(b._box) * 31 + hash_value(b._matrix);
    }

    bool operator==(const GfBBox3d& b) const { return _box == b._box && _matrix == b._matrix; }
    bool operator!=(const GfBBox3d& b) const { return !(*this == b); }

private:
    void _SetMatrices(const GfMatrix4d& matrix);
    // b1 grown by b2's range as seen in b1's space.
    static GfBBox3d _CombineInOrder(const GfBBox3d& b1, const GfBBox3d& b2);

    GfRange3d _box;
    GfMatrix4d _matrix;
    GfMatrix4d _inverse;
    bool _isDegenerate = false;
    bool _hasZeroAreaPrimitives = false;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_GF_BBOX3D_H
