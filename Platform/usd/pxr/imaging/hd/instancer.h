#ifndef PXR_IMAGING_HD_INSTANCER_H
#define PXR_IMAGING_HD_INSTANCER_H

/// \file hd/instancer.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/sdf/path.h"

#include <mutex>

PXR_NAMESPACE_OPEN_SCOPE

class HdRprim;
class HdRenderIndex;
class HdRenderParam;
class HdSceneDelegate;

/// Places copies of its prototype rprims (and instancers: instancers
/// nest). Rprims sync their instancer chain themselves, through
/// _SyncInstancerAndParents, before they read it.
class HdInstancer {
public:
    HD_API
    HdInstancer(HdSceneDelegate* delegate, const SdfPath& id);
    HD_API
    virtual ~HdInstancer();

    const SdfPath& GetId() const { return _id; }
    /// The instancer this one is a prototype of, or empty.
    const SdfPath& GetParentId() const { return _parentId; }
    HdSceneDelegate* GetDelegate() const { return _delegate; }

    /// How many instancers lie above \p rprim.
    HD_API
    static int GetInstancerNumLevels(HdRenderIndex& index, const HdRprim& rprim);
    /// The instance transform primvars.
    HD_API
    static const TfTokenVector& GetBuiltinPrimvarNames();

    /// Nothing by default.
    HD_API
    virtual void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits);
    HD_API
    virtual void Finalize(HdRenderParam* renderParam);
    /// DirtyTransform, DirtyPrimvar, DirtyInstanceIndex and DirtyInstancer.
    HD_API
    virtual HdDirtyBits GetInitialDirtyBitsMask() const;

    /// Syncs the dirty instancers from \p instancerId up to the outermost,
    /// each under its own lock, so that prims syncing in parallel sync each
    /// instancer once; each is left clean, whatever bits its Sync returns.
    HD_API
    static void _SyncInstancerAndParents(HdRenderIndex& renderIndex, const SdfPath& instancerId);

protected:
    /// Follows a change of the parent instancer when DirtyInstancer is set,
    /// keeping the change tracker's dependency up to date.
    HD_API
    void _UpdateInstancer(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits);

private:
    HdSceneDelegate* _delegate;
    SdfPath _id;
    SdfPath _parentId;
    std::mutex _instanceLock;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
