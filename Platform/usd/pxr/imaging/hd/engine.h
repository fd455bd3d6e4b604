#ifndef PXR_IMAGING_HD_ENGINE_H
#define PXR_IMAGING_HD_ENGINE_H

/// \file hd/engine.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/task.h"

PXR_NAMESPACE_OPEN_SCOPE

class HdRenderIndex;

/// Runs a frame: syncs the render index (prims and tasks), prepares the
/// tasks, commits the render delegate's resources and executes the tasks.
class HdEngine {
public:
    HD_API
    HdEngine();
    HD_API
    virtual ~HdEngine();

    /// Data the tasks of every frame see in their context.
    HD_API
    void SetTaskContextData(const TfToken& id, const VtValue& data);
    HD_API
    bool GetTaskContextData(const TfToken& id, VtValue* data) const;
    HD_API
    void RemoveTaskContextData(const TfToken& id);
    HD_API
    void ClearTaskContextData();

    HD_API
    void Execute(HdRenderIndex* index, HdTaskSharedPtrVector* tasks);

private:
    HdTaskContext _taskContext;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
