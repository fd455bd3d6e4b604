/*
 * Hashes, prints and compares subdivision tags. ComputeHash and operator== use the same nine
 * fields, so equal tags hash alike; a field added to the hash must be added to the comparison too.
 */
#include "pxr/imaging/pxOsd/subdivTags.h"

#include "pxr/base/tf/hash.h"

#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

PxOsdSubdivTags::ID
PxOsdSubdivTags::ComputeHash() const
{
    // The combined value depends on the order of the arguments, so moving one changes the hashes.
    return TfHash::Combine(_vtxInterpolationRule, _fvarInterpolationRule,
                           _creaseMethod, _trianglesSubdivision,
                           _cornerIndices, _cornerWeights, _creaseIndices,
                           _creaseLengths, _creaseWeights);
}

std::ostream &
operator<<(std::ostream &out, const PxOsdSubdivTags &tags)
{
    // Writes the four single settings, then creases before corners, each array in its own
    // parentheses.
    return out << "(" << tags.GetVertexInterpolationRule() << ", "
               << tags.GetFaceVaryingInterpolationRule() << ", "
               << tags.GetCreaseMethod() << ", "
               << tags.GetTriangleSubdivision() << ", ("
               << tags.GetCreaseIndices() << "), ("
               << tags.GetCreaseLengths() << "), ("
               << tags.GetCreaseWeights() << "), ("
               << tags.GetCornerIndices() << "), ("
               << tags.GetCornerWeights() << "))";
}

bool
operator==(const PxOsdSubdivTags &lhs, const PxOsdSubdivTags &rhs)
{
    // Weights are compared without a tolerance, so 2.0 and 2.5 make the tags unequal. The single
    // settings come first and can end the comparison before an array is read.
    return lhs.GetVertexInterpolationRule() == rhs.GetVertexInterpolationRule() &&
           lhs.GetFaceVaryingInterpolationRule() ==
               rhs.GetFaceVaryingInterpolationRule() &&
           lhs.GetCreaseMethod() == rhs.GetCreaseMethod() &&
           lhs.GetTriangleSubdivision() == rhs.GetTriangleSubdivision() &&
           lhs.GetCreaseIndices() == rhs.GetCreaseIndices() &&
           lhs.GetCreaseLengths() == rhs.GetCreaseLengths() &&
           lhs.GetCreaseWeights() == rhs.GetCreaseWeights() &&
           lhs.GetCornerIndices() == rhs.GetCornerIndices() &&
           lhs.GetCornerWeights() == rhs.GetCornerWeights();
}

bool
operator!=(const PxOsdSubdivTags &lhs, const PxOsdSubdivTags &rhs)
{
    return !(lhs == rhs);
}

PXR_NAMESPACE_CLOSE_SCOPE
