/*
 * Builds, measures and compares mesh topologies. The constructors taking tokens and arrays wrap
 * them in a PxOsdMeshTopology and delegate to the constructor that takes one, which is where the
 * point count is derived from the indices. Equality looks at more than the hash does, so two
 * unequal topologies may share a hash.
 */
#include "pxr/imaging/hd/meshTopology.h"

#include "pxr/base/tf/hash.h"

#include <algorithm>

PXR_NAMESPACE_OPEN_SCOPE

HdMeshTopology::HdMeshTopology() : _refineLevel(0), _numPoints(0) {}

// The refine level comes from the argument, not from src: copying a level 3 topology with the
// default argument gives level 0. The point count is carried over without scanning the indices
// again.
HdMeshTopology::HdMeshTopology(const HdMeshTopology& src, int refineLevel)
    : _topology(src._topology), _geomSubsets(src._geomSubsets), _invisiblePoints(src._invisiblePoints),
      _invisibleFaces(src._invisibleFaces), _refineLevel(refineLevel), _numPoints(src._numPoints)
{
}

HdMeshTopology::HdMeshTopology(const PxOsdMeshTopology& topology, int refineLevel)
    : _topology(topology), _refineLevel(refineLevel),
      _numPoints(ComputeNumPoints(topology.GetFaceVertexIndices()))
{
}

HdMeshTopology::HdMeshTopology(const TfToken& scheme, const TfToken& orientation,
                               const VtIntArray& faceVertexCounts, const VtIntArray& faceVertexIndices,
                               int refineLevel)
    : HdMeshTopology(PxOsdMeshTopology(scheme, orientation, faceVertexCounts, faceVertexIndices), refineLevel)
{
}

HdMeshTopology::HdMeshTopology(const TfToken& scheme, const TfToken& orientation,
                               const VtIntArray& faceVertexCounts, const VtIntArray& faceVertexIndices,
                               const VtIntArray& holeIndices, int refineLevel)
    : HdMeshTopology(PxOsdMeshTopology(scheme, orientation, faceVertexCounts, faceVertexIndices, holeIndices),
                     refineLevel)
{
}

HdMeshTopology::~HdMeshTopology() = default;

HdMeshTopology& HdMeshTopology::operator=(const HdMeshTopology& copy) = default;

int HdMeshTopology::GetNumFaces() const
{
    return static_cast<int>(_topology.GetFaceVertexCounts().size());
}

int HdMeshTopology::GetNumFaceVaryings() const
{
    return static_cast<int>(_topology.GetFaceVertexIndices().size());
}

int HdMeshTopology::GetNumPoints() const
{
    return _numPoints;
}

int HdMeshTopology::ComputeNumPoints(const VtIntArray& verts)
{
    // Starting at -1 makes an empty array give 0. Indices 0, 1, 5 give 6, so the unused 2 to 4
    // count as points too.
    int maxIndex = -1;
    for (const int v : verts) {
        maxIndex = std::max(maxIndex, v);
    }
    return maxIndex + 1;
}

HdTopology::ID HdMeshTopology::ComputeHash() const
{
    // The subsets and hidden elements do not change the refined topology.
    return TfHash::Combine(_topology.ComputeHash(), _refineLevel);
}

bool HdMeshTopology::operator==(const HdMeshTopology& other) const
{
    // _numPoints is left out because it follows from the face vertex indices, which are compared
    // as part of _topology.
    return _topology == other._topology && _refineLevel == other._refineLevel
        && _geomSubsets == other._geomSubsets && _invisiblePoints == other._invisiblePoints
        && _invisibleFaces == other._invisibleFaces;
}

PXR_NAMESPACE_CLOSE_SCOPE
