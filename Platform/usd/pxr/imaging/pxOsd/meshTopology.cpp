/*
 * Hashes a mesh topology by combining the same six parts that operator== compares, so equal
 * topologies hash alike.
 */
#include "pxr/imaging/pxOsd/meshTopology.h"

#include "pxr/base/tf/hash.h"

PXR_NAMESPACE_OPEN_SCOPE

PxOsdMeshTopology::ID PxOsdMeshTopology::ComputeHash() const
{
    return TfHash::Combine(_scheme, _orientation, hash_value(_faceVertexCounts), hash_value(_faceVertexIndices),
                           hash_value(_holeIndices), _subdivTags.ComputeHash());
}

PXR_NAMESPACE_CLOSE_SCOPE
