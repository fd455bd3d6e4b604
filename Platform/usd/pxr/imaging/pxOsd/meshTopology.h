/*
 * Holds the topology of a mesh as one value: the constructors fill it, the getters give references
 * into it, and the With methods return changed copies. There are no setters, so its parts change
 * only when a whole topology is assigned. The hash and the comparison cover the same six parts.
 */
#ifndef PXR_IMAGING_PX_OSD_MESH_TOPOLOGY_H
#define PXR_IMAGING_PX_OSD_MESH_TOPOLOGY_H

/// \file pxOsd/meshTopology.h

#include "pxr/pxr.h"
#include "pxr/imaging/pxOsd/subdivTags.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/value.h"

#include <cstdint>

PXR_NAMESPACE_OPEN_SCOPE

/// The faces of a polygon mesh (vertex count per face and the flat list of
/// face vertex indices), its subdivision scheme, orientation, holes and tags.
class PxOsdMeshTopology {
public:
    // Differing topologies can share an ID; operator== settles whether two are equal.
    typedef uint64_t ID;

    // Leaves the tokens and arrays empty: a mesh without faces.
    PxOsdMeshTopology() = default;
    // Stores the arrays as given, so the caller must pass matching ones: a quad and a triangle
    // take counts {4, 3} and 4 + 3 = 7 indices.
    PxOsdMeshTopology(const TfToken& scheme, const TfToken& orientation, const VtIntArray& faceVertexCounts,
                      const VtIntArray& faceVertexIndices)
        : _scheme(scheme), _orientation(orientation), _faceVertexCounts(faceVertexCounts),
          _faceVertexIndices(faceVertexIndices)
    {
    }
    PxOsdMeshTopology(const TfToken& scheme, const TfToken& orientation, const VtIntArray& faceVertexCounts,
                      const VtIntArray& faceVertexIndices, const VtIntArray& holeIndices)
        : PxOsdMeshTopology(scheme, orientation, faceVertexCounts, faceVertexIndices)
    {
        // Assigned in the body because a delegating constructor cannot also initialize members.
        _holeIndices = holeIndices;
    }
    PxOsdMeshTopology(const TfToken& scheme, const TfToken& orientation, const VtIntArray& faceVertexCounts,
                      const VtIntArray& faceVertexIndices, const VtIntArray& holeIndices,
                      const PxOsdSubdivTags& subdivTags)
        : PxOsdMeshTopology(scheme, orientation, faceVertexCounts, faceVertexIndices, holeIndices)
    {
        _subdivTags = subdivTags;
    }

    const TfToken& GetScheme() const { return _scheme; }
    const TfToken& GetOrientation() const { return _orientation; }
    const VtIntArray& GetFaceVertexCounts() const { return _faceVertexCounts; }
    const VtIntArray& GetFaceVertexIndices() const { return _faceVertexIndices; }
    const VtIntArray& GetHoleIndices() const { return _holeIndices; }
    const PxOsdSubdivTags& GetSubdivTags() const { return _subdivTags; }

    // Changes the copy and leaves this topology as it was. VtArray shares its storage between
    // copies, so no array elements are copied.
    PxOsdMeshTopology WithScheme(const TfToken& scheme) const
    {
        PxOsdMeshTopology t = *this;
        t._scheme = scheme;
        return t;
    }
    PxOsdMeshTopology WithHoleIndices(const VtIntArray& holeIndices) const
    {
        PxOsdMeshTopology t = *this;
        t._holeIndices = holeIndices;
        return t;
    }
    PxOsdMeshTopology WithSubdivTags(const PxOsdSubdivTags& tags) const
    {
        PxOsdMeshTopology t = *this;
        t._subdivTags = tags;
        return t;
    }

    ID ComputeHash() const;

    // Compares array contents, so topologies built separately from equal data are equal. The
    // tokens come first, so a differing scheme ends the comparison early.
    bool operator==(const PxOsdMeshTopology& rhs) const
    {
        return _scheme == rhs._scheme && _orientation == rhs._orientation
            && _faceVertexCounts == rhs._faceVertexCounts && _faceVertexIndices == rhs._faceVertexIndices
            && _holeIndices == rhs._holeIndices && _subdivTags == rhs._subdivTags;
    }
    bool operator!=(const PxOsdMeshTopology& rhs) const { return !(*this == rhs); }

private:
    TfToken _scheme;
    TfToken _orientation;
    VtIntArray _faceVertexCounts;
    VtIntArray _faceVertexIndices;
    VtIntArray _holeIndices;
    PxOsdSubdivTags _subdivTags;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
