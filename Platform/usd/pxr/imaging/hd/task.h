#ifndef PXR_IMAGING_HD_TASK_H
#define PXR_IMAGING_HD_TASK_H

/// \file hd/task.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/driver.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/base/tf/hashmap.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/sdf/path.h"

#include <memory>
#include <unordered_map>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

using HdTaskSharedPtr = std::shared_ptr<class HdTask>;
using HdTaskSharedPtrVector = std::vector<HdTaskSharedPtr>;

/// Data tasks pass each other during one HdEngine::Execute.
using HdTaskContext = std::unordered_map<TfToken, VtValue, TfToken::HashFunctor>;

/// One step of a frame. The render index syncs every task (after the
/// bprims and sprims, before the rprims), then the engine prepares and
/// executes them in order.
class HdTask {
public:
    HD_API
    HdTask(const SdfPath& id);
    HD_API
    virtual ~HdTask();

    /// Reads the task's parameters; on return \p dirtyBits holds what stays dirty.
    virtual void Sync(HdSceneDelegate* delegate, HdTaskContext* ctx, HdDirtyBits* dirtyBits) = 0;
    /// Runs after every prim is synced, before the resources are committed.
    virtual void Prepare(HdTaskContext* ctx, HdRenderIndex* renderIndex) = 0;
    virtual void Execute(HdTaskContext* ctx) = 0;

    /// The render tags of the rprims the task needs synced; empty by default.
    HD_API
    virtual const TfTokenVector& GetRenderTags() const;

    const SdfPath& GetId() const { return _id; }

    /// Everything but the varying bit.
    HD_API
    virtual HdDirtyBits GetInitialDirtyBitsMask() const;

protected:
    HD_API
    static bool _HasTaskContextData(const HdTaskContext* ctx, const TfToken& id);

    /// Copies the T under \p id of \p ctx to \p outValue; false (after a
    /// coding error when the context has no T there) otherwise.
    template <class T>
    static bool _GetTaskContextData(const HdTaskContext* ctx, const TfToken& id, T* outValue)
    {
        if (!ctx) {
            return false;
        }
        const auto it = ctx->find(id);
        if (it == ctx->end()) {
            TF_CODING_ERROR("Token %s missing from task context", id.GetText());
            return false;
        }
        if (!it->second.IsHolding<T>()) {
            TF_CODING_ERROR("Token %s in task context is of mismatched type", id.GetText());
            return false;
        }
        *outValue = it->second.UncheckedGet<T>();
        return true;
    }

    /// The task's "params" value from the scene delegate; false after a
    /// coding error when it does not hold a T.
    template <class T>
    bool _GetTaskParams(HdSceneDelegate* delegate, T* outValue)
    {
        const VtValue value = delegate->Get(GetId(), HdTokens->params);
        if (!value.IsHolding<T>()) {
            TF_CODING_ERROR("Task params for %s is of unexpected type", GetId().GetText());
            return false;
        }
        *outValue = value.UncheckedGet<T>();
        return true;
    }

    /// The driver named \p driverName among the context's drivers when it
    /// holds a T, else a null T.
    template <class T>
    static T _GetDriver(const HdTaskContext* ctx, const TfToken& driverName)
    {
        const auto it = ctx->find(HdTokens->drivers);
        if (it != ctx->end() && it->second.IsHolding<HdDriverVector>()) {
            for (HdDriver* driver : it->second.UncheckedGet<HdDriverVector>()) {
                if (driver->name == driverName && driver->driver.IsHolding<T>()) {
                    return driver->driver.UncheckedGet<T>();
                }
            }
        }
        return nullptr;
    }

    HD_API
    TfTokenVector _GetTaskRenderTags(HdSceneDelegate* delegate);

private:
    SdfPath _id;

    HdTask() = delete;
    HdTask(const HdTask&) = delete;
    HdTask& operator=(const HdTask&) = delete;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
