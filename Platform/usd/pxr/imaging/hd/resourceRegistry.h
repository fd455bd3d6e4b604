#ifndef PXR_IMAGING_HD_RESOURCE_REGISTRY_H
#define PXR_IMAGING_HD_RESOURCE_REGISTRY_H

/// \file hd/resourceRegistry.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/dictionary.h"

#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

using HdResourceRegistrySharedPtr = std::shared_ptr<class HdResourceRegistry>;

/// The shared resources (buffers, textures) of a render delegate. Ray
/// tracers usually keep theirs elsewhere and use this base as it is.
class HdResourceRegistry {
public:
    HD_API
    HdResourceRegistry();
    HD_API
    virtual ~HdResourceRegistry();

    /// Commits the pending resources (nothing here).
    HD_API
    void Commit();
    /// Frees unused resources (nothing here).
    HD_API
    void GarbageCollect();
    HD_API
    virtual VtDictionary GetResourceAllocation() const;
    HD_API
    virtual void InvalidateShaderRegistry();
    HD_API
    virtual void ReloadResource(const TfToken& resourceType, const std::string& path);

protected:
    HD_API
    virtual void _Commit();
    HD_API
    virtual void _GarbageCollect();

private:
    HdResourceRegistry(const HdResourceRegistry&) = delete;
    HdResourceRegistry& operator=(const HdResourceRegistry&) = delete;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
