/*
 * Gives mesh prims a common base that caches none of what it reads: the inline getters pass this
 * prim's id to the scene delegate given by the caller and return its answer. A derived mesh
 * therefore calls them when it needs fresh data, typically while it syncs, and stores the results
 * itself. Only the constructor and the built-in primvar list are left to a source file.
 */
#ifndef PXR_IMAGING_HD_MESH_H
#define PXR_IMAGING_HD_MESH_H

/// \file hd/mesh.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/subdivTags.h"

PXR_NAMESPACE_OPEN_SCOPE

/// A polygon or subdivision mesh.
class HdMesh : public HdRprim {
public:
    HD_API
    ~HdMesh() override;

    inline HdMeshTopology GetMeshTopology(HdSceneDelegate* delegate) const
    {
        return delegate->GetMeshTopology(GetId());
    }
    inline HdDisplayStyle GetDisplayStyle(HdSceneDelegate* delegate) const
    {
        return delegate->GetDisplayStyle(GetId());
    }
    inline PxOsdSubdivTags GetSubdivTags(HdSceneDelegate* delegate) const
    {
        return delegate->GetSubdivTags(GetId());
    }
    inline bool IsDoubleSided(HdSceneDelegate* delegate) const { return delegate->GetDoubleSided(GetId()); }
    inline HdCullStyle GetCullStyle(HdSceneDelegate* delegate) const { return delegate->GetCullStyle(GetId()); }
    inline VtValue GetShadingStyle(HdSceneDelegate* delegate) const { return delegate->GetShadingStyle(GetId()); }

    /// The topology a render delegate's mesh keeps, if it keeps one (none here).
    virtual HdMeshTopologySharedPtr GetTopology() const { return HdMeshTopologySharedPtr(); }

    // Points and normals have no query of their own; both are fetched as primvars under their
    // HdTokens names.
    inline VtValue GetPoints(HdSceneDelegate* delegate) const { return GetPrimvar(delegate, HdTokens->points); }
    inline VtValue GetNormals(HdSceneDelegate* delegate) const { return GetPrimvar(delegate, HdTokens->normals); }

    /// points and normals.
    HD_API
    const TfTokenVector& GetBuiltinPrimvarNames() const override;

protected:
    // Protected, so a mesh can only be created as part of a derived class.
    HD_API
    HdMesh(const SdfPath& id);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
