/*
 * Holds a mesh's connectivity as a value that can be copied, compared and hashed. The faces, holes
 * and subdivision tags live in a wrapped PxOsdMeshTopology, and most getters read straight from
 * it. Refine level, subsets and hidden elements sit beside it, as does a point count worked out at
 * construction. The setters replace one part at a time; none of them touches the face vertex
 * indices, so that count stays right.
 */
#ifndef PXR_IMAGING_HD_MESH_TOPOLOGY_H
#define PXR_IMAGING_HD_MESH_TOPOLOGY_H

/// \file hd/meshTopology.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/geomSubset.h"
#include "pxr/imaging/hd/topology.h"
#include "pxr/imaging/pxOsd/meshTopology.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/value.h"

#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

using HdMeshTopologySharedPtr = std::shared_ptr<class HdMeshTopology>;

/// A mesh's topology as Hydra hands it to a render delegate: the polygon
/// topology, the refine level and the subsets and hidden elements.
class HdMeshTopology : public HdTopology {
public:
    HD_API
    HdMeshTopology();
    // With its default argument this is also the copy constructor, and the copy then has refine
    // level 0 whatever src had. Assignment keeps the level.
    HD_API
    HdMeshTopology(const HdMeshTopology& src, int refineLevel = 0);
    HD_API
    HdMeshTopology(const PxOsdMeshTopology& topology, int refineLevel = 0);
    HD_API
    HdMeshTopology(const TfToken& scheme, const TfToken& orientation, const VtIntArray& faceVertexCounts,
                   const VtIntArray& faceVertexIndices, int refineLevel = 0);
    HD_API
    HdMeshTopology(const TfToken& scheme, const TfToken& orientation, const VtIntArray& faceVertexCounts,
                   const VtIntArray& faceVertexIndices, const VtIntArray& holeIndices, int refineLevel = 0);
    HD_API
    ~HdMeshTopology() override;

    HD_API
    HdMeshTopology& operator=(const HdMeshTopology& copy);

    // Refers to the member itself, so later calls to SetHoleIndices or SetSubdivTags show through
    // the reference.
    const PxOsdMeshTopology& GetPxOsdMeshTopology() const { return _topology; }

    /// Number of faces.
    HD_API
    int GetNumFaces() const;
    /// Number of face-varying elements (the length of the face vertex indices).
    HD_API
    int GetNumFaceVaryings() const;
    /// Number of points: one more than the largest face vertex index.
    HD_API
    int GetNumPoints() const;
    /// One more than the largest of \p verts (0 for none).
    HD_API
    static int ComputeNumPoints(const VtIntArray& verts);

    TfToken GetScheme() const { return _topology.GetScheme(); }
    int GetRefineLevel() const { return _refineLevel; }
    const VtIntArray& GetFaceVertexCounts() const { return _topology.GetFaceVertexCounts(); }
    const VtIntArray& GetFaceVertexIndices() const { return _topology.GetFaceVertexIndices(); }
    const TfToken& GetOrientation() const { return _topology.GetOrientation(); }

    HD_API
    ID ComputeHash() const override;

    HD_API
    bool operator==(const HdMeshTopology& other) const;

    // The wrapped topology is changed by replacement: WithHoleIndices returns a new one that
    // differs only in its holes, and that is assigned back.
    void SetHoleIndices(const VtIntArray& holeIndices) { _topology = _topology.WithHoleIndices(holeIndices); }
    const VtIntArray& GetHoleIndices() const { return _topology.GetHoleIndices(); }

    void SetSubdivTags(const PxOsdSubdivTags& subdivTags) { _topology = _topology.WithSubdivTags(subdivTags); }
    const PxOsdSubdivTags& GetSubdivTags() const { return _topology.GetSubdivTags(); }

    // Replaces the whole list of subsets and, like the invisible elements below, changes equality
    // but not ComputeHash.
    void SetGeomSubsets(const HdGeomSubsets& geomSubsets) { _geomSubsets = geomSubsets; }
    const HdGeomSubsets& GetGeomSubsets() const { return _geomSubsets; }

    void SetInvisiblePoints(const VtIntArray& invisiblePoints) { _invisiblePoints = invisiblePoints; }
    const VtIntArray& GetInvisiblePoints() const { return _invisiblePoints; }
    void SetInvisibleFaces(const VtIntArray& invisibleFaces) { _invisibleFaces = invisibleFaces; }
    const VtIntArray& GetInvisibleFaces() const { return _invisibleFaces; }

protected:
    PxOsdMeshTopology _topology;
    HdGeomSubsets _geomSubsets;
    VtIntArray _invisiblePoints;
    VtIntArray _invisibleFaces;
    // Has no setter: it is fixed by the constructor and changes only through assignment.
    int _refineLevel;
    // Cached from the face vertex indices so that GetNumPoints need not scan them.
    int _numPoints;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
