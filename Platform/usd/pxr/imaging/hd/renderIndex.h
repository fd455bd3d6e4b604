#ifndef PXR_IMAGING_HD_RENDER_INDEX_H
#define PXR_IMAGING_HD_RENDER_INDEX_H

/// \file hd/renderIndex.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/rprimCollection.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/sdf/path.h"

#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdBprim;
class HdDriver;
class HdInstancer;
class HdRenderDelegate;
class HdRprim;
class HdSceneDelegate;
class HdSprim;
using HdResourceRegistrySharedPtr = std::shared_ptr<class HdResourceRegistry>;
using HdTaskSharedPtr = std::shared_ptr<class HdTask>;
using HdTaskSharedPtrVector = std::vector<HdTaskSharedPtr>;
using HdTaskContext = std::unordered_map<TfToken, VtValue, TfToken::HashFunctor>;
using HdDriverVector = std::vector<HdDriver*>;

/// Every prim, instancer and task of one render delegate, with the change
/// tracker that records what is dirty.
///
/// SyncAll syncs, in this order: the dirty bprims, the dirty sprims, every
/// task (render passes then ask for their collections), and then the dirty
/// rprims of those collections, in parallel; rprims sync their instancers
/// first through HdInstancer::_SyncInstancerAndParents. Insertions and
/// removals are not thread-safe and must not overlap a sync.
class HdRenderIndex final {
public:
    /// A render index for \p renderDelegate (which must outlive it), or null
    /// after a coding error when there is none.
    HD_API
    static HdRenderIndex* New(HdRenderDelegate* renderDelegate, const HdDriverVector& drivers,
                              const std::string& instanceName = std::string());
    /// Finalizes and destroys every prim.
    HD_API
    ~HdRenderIndex();

    /// Removes every prim, instancer and task.
    HD_API
    void Clear();
    /// Removes the prims of \p sceneDelegate at or under \p root.
    HD_API
    void RemoveSubtree(const SdfPath& root, HdSceneDelegate* sceneDelegate);

    /// Asks the next SyncAll to sync the dirty rprims of \p collection.
    HD_API
    void EnqueueCollectionToSync(const HdRprimCollection& collection);
    HD_API
    void SyncAll(HdTaskSharedPtrVector* tasks, HdTaskContext* taskContext);

    HdChangeTracker& GetChangeTracker() { return _tracker; }
    const HdChangeTracker& GetChangeTracker() const { return _tracker; }

    // -- Rprims ---------------------------------------------------------------

    HD_API
    bool IsRprimTypeSupported(const TfToken& typeId) const;
    /// Unsupported types and repeated ids are coding errors and change nothing.
    HD_API
    void InsertRprim(const TfToken& typeId, HdSceneDelegate* sceneDelegate, const SdfPath& rprimId);
    HD_API
    void RemoveRprim(const SdfPath& id);
    HD_API
    bool HasRprim(const SdfPath& id);
    HD_API
    const HdRprim* GetRprim(const SdfPath& id) const;
    HD_API
    HdSceneDelegate* GetSceneDelegateForRprim(const SdfPath& id) const;
    HD_API
    bool GetSceneDelegateAndInstancerIds(const SdfPath& id, SdfPath* sceneDelegateId, SdfPath* instancerId) const;
    /// Sorted.
    HD_API
    SdfPathVector GetRprimIds() const;
    HD_API
    SdfPathVector GetRprimSubtree(const SdfPath& root);

    // -- Instancers -----------------------------------------------------------

    HD_API
    void InsertInstancer(HdSceneDelegate* delegate, const SdfPath& id);
    HD_API
    void RemoveInstancer(const SdfPath& id);
    HD_API
    bool HasInstancer(const SdfPath& id);
    HD_API
    HdInstancer* GetInstancer(const SdfPath& id) const;

    // -- Tasks ----------------------------------------------------------------

    /// Creates a T(delegate, id).
    template <typename T>
    void InsertTask(HdSceneDelegate* delegate, const SdfPath& id)
    {
        _TrackDelegateTask(delegate, id, std::make_shared<T>(delegate, id));
    }
    HD_API
    void RemoveTask(const SdfPath& id);
    HD_API
    bool HasTask(const SdfPath& id);
    /// An empty pointer for an unknown id.
    HD_API
    const HdTaskSharedPtr& GetTask(const SdfPath& id) const;

    // -- Sprims and bprims ----------------------------------------------------

    HD_API
    bool IsSprimTypeSupported(const TfToken& typeId) const;
    HD_API
    void InsertSprim(const TfToken& typeId, HdSceneDelegate* delegate, const SdfPath& sprimId);
    HD_API
    void RemoveSprim(const TfToken& typeId, const SdfPath& id);
    /// Null when there is no sprim of that type and id.
    HD_API
    HdSprim* GetSprim(const TfToken& typeId, const SdfPath& id) const;
    HD_API
    SdfPathVector GetSprimSubtree(const TfToken& typeId, const SdfPath& root);
    HD_API
    HdSprim* GetFallbackSprim(const TfToken& typeId) const;

    HD_API
    bool IsBprimTypeSupported(const TfToken& typeId) const;
    HD_API
    void InsertBprim(const TfToken& typeId, HdSceneDelegate* delegate, const SdfPath& bprimId);
    HD_API
    void RemoveBprim(const TfToken& typeId, const SdfPath& id);
    HD_API
    HdBprim* GetBprim(const TfToken& typeId, const SdfPath& id) const;
    HD_API
    SdfPathVector GetBprimSubtree(const TfToken& typeId, const SdfPath& root);
    HD_API
    HdBprim* GetFallbackBprim(const TfToken& typeId) const;

    HD_API
    HdRenderDelegate* GetRenderDelegate() const;
    HD_API
    HdResourceRegistrySharedPtr GetResourceRegistry() const;
    HD_API
    std::string GetInstanceName() const;

private:
    HdRenderIndex(HdRenderDelegate* renderDelegate, const HdDriverVector& drivers, const std::string& instanceName);
    HdRenderIndex(const HdRenderIndex&) = delete;
    HdRenderIndex& operator=(const HdRenderIndex&) = delete;

    HD_API
    void _TrackDelegateTask(HdSceneDelegate* delegate, const SdfPath& taskId, const HdTaskSharedPtr& task);
    void _SyncRprims(const TfTokenVector& renderTags);

    struct _RprimInfo {
        HdSceneDelegate* sceneDelegate;
        TfToken typeId;
        HdRprim* rprim;
    };
    struct _TaskInfo {
        HdSceneDelegate* sceneDelegate;
        HdTaskSharedPtr task;
    };
    template <class Prim>
    struct _PrimInfo {
        HdSceneDelegate* sceneDelegate;
        Prim* prim;
    };
    using _SprimMap = std::map<SdfPath, _PrimInfo<HdSprim>>;
    using _BprimMap = std::map<SdfPath, _PrimInfo<HdBprim>>;

    HdRenderDelegate* _renderDelegate;
    std::string _instanceName;
    HdChangeTracker _tracker;
    std::map<SdfPath, _RprimInfo> _rprimMap;
    std::map<SdfPath, _PrimInfo<HdInstancer>> _instancerMap;
    std::map<SdfPath, _TaskInfo> _taskMap;
    std::map<TfToken, _SprimMap> _sprimMaps;
    std::map<TfToken, _BprimMap> _bprimMaps;
    std::map<TfToken, HdSprim*> _fallbackSprims;
    std::map<TfToken, HdBprim*> _fallbackBprims;
    std::vector<HdRprimCollection> _collectionsToSync;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
