#ifndef PXR_IMAGING_HD_RENDER_PASS_H
#define PXR_IMAGING_HD_RENDER_PASS_H

/// \file hd/renderPass.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/rprimCollection.h"
#include "pxr/base/tf/token.h"

#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

class HdRenderIndex;
using HdRenderPassSharedPtr = std::shared_ptr<class HdRenderPass>;
using HdRenderPassStateSharedPtr = std::shared_ptr<class HdRenderPassState>;

/// Draws one collection of rprims. A render task calls Sync during the
/// render index's task sync (so the collection's rprims are synced in the
/// same SyncAll) and Execute in the engine's execute phase.
class HdRenderPass {
public:
    HD_API
    HdRenderPass(HdRenderIndex* index, const HdRprimCollection& collection);
    HD_API
    virtual ~HdRenderPass();

    const HdRprimCollection& GetRprimCollection() const { return _collection; }
    /// A different collection calls _MarkCollectionDirty.
    HD_API
    void SetRprimCollection(const HdRprimCollection& col);

    HdRenderIndex* GetRenderIndex() const { return _renderIndex; }

    /// Runs _Execute.
    HD_API
    void Execute(const HdRenderPassStateSharedPtr& renderPassState, const TfTokenVector& renderTags);
    /// Asks the render index to sync the collection's rprims, then runs _Sync.
    HD_API
    void Sync();

    /// Whether the image is final; true by default.
    virtual bool IsConverged() const { return true; }

protected:
    virtual void _Execute(const HdRenderPassStateSharedPtr& renderPassState, const TfTokenVector& renderTags) = 0;
    /// Nothing by default.
    HD_API
    virtual void _Sync();
    /// Nothing by default.
    virtual void _MarkCollectionDirty() {}

private:
    HdRenderPass() = delete;
    HdRenderPass(const HdRenderPass&) = delete;
    HdRenderPass& operator=(const HdRenderPass&) = delete;

    HdRenderIndex* _renderIndex;
    HdRprimCollection _collection;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
