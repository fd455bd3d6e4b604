/*
 * Hands the pass's stored collection to the render index on each Sync, and leaves the drawing and
 * any extra sync work to the subclass hooks.
 */
#include "pxr/imaging/hd/renderPass.h"

#include "pxr/imaging/hd/renderIndex.h"

PXR_NAMESPACE_OPEN_SCOPE

HdRenderPass::HdRenderPass(HdRenderIndex* index, const HdRprimCollection& collection)
    : _renderIndex(index), _collection(collection)
{
}

HdRenderPass::~HdRenderPass() = default;

void HdRenderPass::SetRprimCollection(const HdRprimCollection& col)
{
    // An equal collection returns here, so setting the same one every frame dirties nothing.
    if (col == _collection) {
        return;
    }
    _collection = col;
    _renderIndex->GetChangeTracker().MarkCollectionDirty(_collection.GetName());
    _MarkCollectionDirty();
}

void HdRenderPass::Execute(const HdRenderPassStateSharedPtr& renderPassState, const TfTokenVector& renderTags)
{
    _Execute(renderPassState, renderTags);
}

void HdRenderPass::Sync()
{
    _renderIndex->EnqueueCollectionToSync(_collection);
    _Sync();
}

void HdRenderPass::_Sync() {}

PXR_NAMESPACE_CLOSE_SCOPE
