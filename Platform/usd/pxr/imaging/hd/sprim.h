#ifndef PXR_IMAGING_HD_SPRIM_H
#define PXR_IMAGING_HD_SPRIM_H

/// \file hd/sprim.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/usd/sdf/path.h"

PXR_NAMESPACE_OPEN_SCOPE

class HdSceneDelegate;
class HdRenderParam;

/// A state prim (camera, light, material, ...), synced before the rprims.
class HdSprim {
public:
    HD_API
    HdSprim(const SdfPath& id);
    HD_API
    virtual ~HdSprim();

    const SdfPath& GetId() const { return _id; }

    /// Pulls the dirty state; on return \p dirtyBits holds what stays dirty.
    virtual void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) = 0;
    /// Releases the prim's resources before it is destroyed; nothing by default.
    HD_API
    virtual void Finalize(HdRenderParam* renderParam);
    virtual HdDirtyBits GetInitialDirtyBitsMask() const = 0;

private:
    HdSprim() = delete;
    HdSprim(const HdSprim&) = delete;
    HdSprim& operator=(const HdSprim&) = delete;

    SdfPath _id;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
