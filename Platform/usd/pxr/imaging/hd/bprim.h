#ifndef PXR_IMAGING_HD_BPRIM_H
#define PXR_IMAGING_HD_BPRIM_H

/// \file hd/bprim.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/usd/sdf/path.h"

PXR_NAMESPACE_OPEN_SCOPE

class HdSceneDelegate;
class HdRenderParam;

/// A buffer prim (render buffer, field), synced first of all prims.
class HdBprim {
public:
    HD_API
    HdBprim(const SdfPath& id);
    HD_API
    virtual ~HdBprim();

    const SdfPath& GetId() const { return _id; }

    /// Pulls the dirty state; on return \p dirtyBits holds what stays dirty.
    virtual void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) = 0;
    /// Releases the prim's resources before it is destroyed; nothing by default.
    HD_API
    virtual void Finalize(HdRenderParam* renderParam);
    virtual HdDirtyBits GetInitialDirtyBitsMask() const = 0;

private:
    HdBprim() = delete;
    HdBprim(const HdBprim&) = delete;
    HdBprim& operator=(const HdBprim&) = delete;

    SdfPath _id;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
