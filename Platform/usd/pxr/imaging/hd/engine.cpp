/*
 * Drives one frame over a task list, lending the same task context to sync, prepare and execute.
 * The context outlives the frame, so an entry stays until it is replaced, removed or cleared.
 */
#include "pxr/imaging/hd/engine.h"

#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/base/tf/diagnostic.h"

PXR_NAMESPACE_OPEN_SCOPE

HdEngine::HdEngine() = default;
HdEngine::~HdEngine() = default;

void HdEngine::SetTaskContextData(const TfToken& id, const VtValue& data)
{
    _taskContext[id] = data;
}

bool HdEngine::GetTaskContextData(const TfToken& id, VtValue* data) const
{
    const auto it = _taskContext.find(id);
    if (it == _taskContext.end()) {
        // Leaves *data untouched when the id is absent.
        return false;
    }
    *data = it->second;
    return true;
}

void HdEngine::RemoveTaskContextData(const TfToken& id)
{
    _taskContext.erase(id);
}

void HdEngine::ClearTaskContextData()
{
    _taskContext.clear();
}

void HdEngine::Execute(HdRenderIndex* index, HdTaskSharedPtrVector* tasks)
{
    if (!index || !tasks) {
        TF_CODING_ERROR("HdEngine::Execute needs a render index and a task list");
        return;
    }
    index->SyncAll(tasks, &_taskContext);
    // All tasks prepare before the first executes, so an early task can use context data that a
    // later one prepared. Null entries are skipped.
    for (const HdTaskSharedPtr& task : *tasks) {
        if (task) {
            task->Prepare(&_taskContext, index);
        }
    }
    // Must stay between the loops, so that resources are committed before tasks execute.
    index->GetRenderDelegate()->CommitResources(&index->GetChangeTracker());
    for (const HdTaskSharedPtr& task : *tasks) {
        if (task) {
            task->Execute(&_taskContext);
        }
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
