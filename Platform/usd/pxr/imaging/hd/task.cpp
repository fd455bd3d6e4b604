/*
 * Supplies the behaviour a task inherits when it overrides nothing, and the non-template helpers
 * derived tasks call.
 */
#include "pxr/imaging/hd/task.h"

#include "pxr/imaging/hd/changeTracker.h"

PXR_NAMESPACE_OPEN_SCOPE

HdTask::HdTask(const SdfPath& id) : _id(id) {}
HdTask::~HdTask() = default;

const TfTokenVector& HdTask::GetRenderTags() const
{
    // Static because the method returns a reference, which must outlive the call.
    static const TfTokenVector none;
    return none;
}

HdDirtyBits HdTask::GetInitialDirtyBitsMask() const
{
    return HdChangeTracker::AllDirty;
}

bool HdTask::_HasTaskContextData(const HdTaskContext* ctx, const TfToken& id)
{
    return ctx->find(id) != ctx->end();
}

TfTokenVector HdTask::_GetTaskRenderTags(HdSceneDelegate* delegate)
{
    return delegate->GetTaskRenderTags(GetId());
}

PXR_NAMESPACE_CLOSE_SCOPE
