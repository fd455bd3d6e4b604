/*
 * Records, per path, a bit mask of what changed on each prim and task, so that a sync can redo
 * just the stale work. An entry starts with an Inserted call, gathers bits through the
 * Mark...Dirty calls, is read through Get...DirtyBits and is reset by Mark...Clean once the
 * consumer has synced. Instancer dependencies carry a change onwards to the prims that use the
 * instancer, so they have to be registered before the instancer is marked. Version counters let a
 * caller notice a change by comparing numbers instead of visiting prims.
 */
#ifndef PXR_IMAGING_HD_CHANGE_TRACKER_H
#define PXR_IMAGING_HD_CHANGE_TRACKER_H

/// \file hd/changeTracker.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/rprimCollection.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/base/tf/hashmap.h"
#include "pxr/base/tf/token.h"
#include "pxr/usd/sdf/path.h"

#include <atomic>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

PXR_NAMESPACE_OPEN_SCOPE

/// The dirty state of every prim and task of a render index, as the scene
/// delegate reports changes and the prims' Sync consumes them.
///
/// All members may be called from several threads at once (prims mark
/// their instancers clean from parallel Sync); one mutex guards the state.
class HdChangeTracker {
public:
    /// Dirty bits of rprims (instancers use DirtyPrimvar, DirtyTransform,
    /// DirtyInstanceIndex and DirtyInstancer of them).
    enum RprimDirtyBits : HdDirtyBits {
        Clean = 0,
        InitRepr = 1 << 0,
        // A flag about the prim rather than work to do: IsDirty ignores it and MarkRprimClean
        // keeps it.
        Varying = 1 << 1,
        // HdDirtyBits is an unsigned 32-bit mask, so this is 0xFFFFFFFD: all bits but bit 1. It
        // therefore also sets NewRepr and the custom bits, not just the scene bits.
        AllDirty = ~Varying,
        DirtyPrimID = 1 << 2,
        DirtyExtent = 1 << 3,
        DirtyDisplayStyle = 1 << 4,
        DirtyPoints = 1 << 5,
        DirtyPrimvar = 1 << 6,
        DirtyMaterialId = 1 << 7,
        DirtyTopology = 1 << 8,
        DirtyTransform = 1 << 9,
        DirtyVisibility = 1 << 10,
        DirtyNormals = 1 << 11,
        DirtyDoubleSided = 1 << 12,
        DirtyCullStyle = 1 << 13,
        DirtySubdivTags = 1 << 14,
        DirtyWidths = 1 << 15,
        DirtyInstancer = 1 << 16,
        DirtyInstanceIndex = 1 << 17,
        DirtyRepr = 1 << 18,
        DirtyRenderTag = 1 << 19,
        DirtyComputationPrimvarDesc = 1 << 20,
        DirtyCategories = 1 << 21,
        DirtyVolumeField = 1 << 22,
        // Equals 0x7FFFFF, bits 0 to 22. Unlike AllDirty it includes Varying, and it leaves out
        // NewRepr and the custom bits. A further scene bit would collide with NewRepr at bit 23
        // unless the ranges above it move too.
        AllSceneDirtyBits = ((1 << 23) - 1),

        NewRepr = 1 << 23,

        CustomBitsBegin = 1 << 24,
        // Names the last custom bit, not one past it: the mask is 0x7F000000, the seven bits 24 to
        // 30. A loop that shifts up from CustomBitsBegin has to include this value.
        CustomBitsEnd = 1 << 30,
        CustomBitsMask = 0x7f << 24,
    };

    /// Dirty bits of tasks.
    enum TaskDirtyBits : HdDirtyBits {
        // Task bits reuse the numbers of rprim bits: 1 << 2 is DirtyParams here but DirtyPrimID
        // for an rprim. A mask means something only together with the kind of object it was read
        // from.
        DirtyParams = 1 << 2,
        DirtyCollection = 1 << 3,
        DirtyRenderTags = 1 << 4,
    };

    HD_API
    HdChangeTracker();
    HD_API
    virtual ~HdChangeTracker();

    // -- Rprims ---------------------------------------------------------------

    HD_API
    void RprimInserted(const SdfPath& id, HdDirtyBits initialDirtyState);
    // Dependencies are kept in separate maps and have their own Remove calls, which take the
    // instancer's id as well as the prim's.
    HD_API
    void RprimRemoved(const SdfPath& id);
    /// Clean when \p id is not tracked.
    HD_API
    HdDirtyBits GetRprimDirtyBits(const SdfPath& id) const;
    /// Adds \p bits (they accumulate until the prim is synced).
    HD_API
    void MarkRprimDirty(const SdfPath& id, HdDirtyBits bits = AllDirty);
    /// Replaces the bits by \p newBits, keeping Varying.
    HD_API
    void MarkRprimClean(const SdfPath& id, HdDirtyBits newBits = Clean);
    /// Marks the bit that carries primvar \p name.
    HD_API
    void MarkPrimvarDirty(const SdfPath& id, const TfToken& name);
    // Has no default mask, unlike MarkRprimDirty, so the caller must choose the bits that apply to
    // the whole index.
    HD_API
    void MarkAllRprimsDirty(HdDirtyBits bits);
    // Varying outlives MarkRprimClean, so it needs a reset of its own, here for all rprims and
    // below for a single one.
    HD_API
    void ResetVaryingState();
    HD_API
    void ResetRprimVaryingState(const SdfPath& id);

    // The queries that take just an id depend on the tracked state. The static overloads below
    // work on a mask the caller already holds, so several tests can share one lookup and see the
    // same bits.
    HD_API
    bool IsRprimDirty(const SdfPath& id);
    HD_API
    bool IsExtentDirty(const SdfPath& id);
    HD_API
    bool IsDisplayStyleDirty(const SdfPath& id);
    HD_API
    bool IsPrimvarDirty(const SdfPath& id, const TfToken& name);
    HD_API
    bool IsAnyPrimvarDirty(const SdfPath& id);
    HD_API
    bool IsTopologyDirty(const SdfPath& id);
    HD_API
    bool IsDoubleSidedDirty(const SdfPath& id);
    HD_API
    bool IsCullStyleDirty(const SdfPath& id);
    HD_API
    bool IsSubdivTagsDirty(const SdfPath& id);
    HD_API
    bool IsTransformDirty(const SdfPath& id);
    HD_API
    bool IsVisibilityDirty(const SdfPath& id);
    HD_API
    bool IsPrimIdDirty(const SdfPath& id);

    /// Any bit but Varying.
    static bool IsDirty(HdDirtyBits dirtyBits) { return (dirtyBits & AllDirty) != 0; }
    // The exact opposite of IsDirty. With Varying and DirtyPoints set the mask is 0x22, and 0x22 &
    // AllDirty leaves 0x20, which is dirty. Once cleaned to 0x2 it is clean, yet IsVarying still
    // holds.
    static bool IsClean(HdDirtyBits dirtyBits) { return (dirtyBits & AllDirty) == 0; }
    static bool IsVarying(HdDirtyBits dirtyBits) { return (dirtyBits & Varying) != 0; }

    // The id of these is for diagnostics only.
    HD_API
    static bool IsExtentDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsDisplayStyleDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsSubdivTagsDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    /// points: DirtyPoints; normals: DirtyNormals; widths: DirtyWidths;
    /// every other primvar: DirtyPrimvar.
    HD_API
    static bool IsPrimvarDirty(HdDirtyBits dirtyBits, const SdfPath& id, const TfToken& name);
    HD_API
    static bool IsAnyPrimvarDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsTopologyDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsDoubleSidedDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsCullStyleDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsTransformDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsVisibilityDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsPrimIdDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsInstancerDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsInstanceIndexDirty(HdDirtyBits dirtyBits, const SdfPath& id);
    HD_API
    static bool IsReprDirty(HdDirtyBits dirtyBits, const SdfPath& id);

    /// Adds the bit that carries primvar \p name to \p dirtyBits.
    HD_API
    static void MarkPrimvarDirty(HdDirtyBits* dirtyBits, const TfToken& name);

    // -- Tasks ----------------------------------------------------------------

    HD_API
    void TaskInserted(const SdfPath& id, HdDirtyBits initialDirtyState);
    HD_API
    void TaskRemoved(const SdfPath& id);
    // The default AllDirty covers bits 2 to 4, so it sets DirtyParams, DirtyCollection and
    // DirtyRenderTags together.
    HD_API
    void MarkTaskDirty(const SdfPath& id, HdDirtyBits bits = AllDirty);
    HD_API
    HdDirtyBits GetTaskDirtyBits(const SdfPath& id);
    HD_API
    void MarkTaskClean(const SdfPath& id, HdDirtyBits newBits = Clean);
    HD_API
    unsigned GetRenderTagVersion() const;
    HD_API
    unsigned GetTaskRenderTagsVersion() const;

    // -- Instancers -----------------------------------------------------------

    HD_API
    void InstancerInserted(const SdfPath& id, HdDirtyBits initialDirtyState);
    HD_API
    void InstancerRemoved(const SdfPath& id);
    HD_API
    HdDirtyBits GetInstancerDirtyBits(const SdfPath& id);
    /// Adds \p bits and marks the rprims and instancers that depend on the
    /// instancer with DirtyInstancer (and DirtyInstanceIndex when given).
    HD_API
    void MarkInstancerDirty(const SdfPath& id, HdDirtyBits bits = AllDirty);
    HD_API
    void MarkInstancerClean(const SdfPath& id, HdDirtyBits newBits = Clean);
    HD_API
    void AddInstancerRprimDependency(const SdfPath& instancerId, const SdfPath& rprimId);
    HD_API
    void RemoveInstancerRprimDependency(const SdfPath& instancerId, const SdfPath& rprimId);
    HD_API
    void AddInstancerInstancerDependency(const SdfPath& parentInstancerId, const SdfPath& instancerId);
    HD_API
    void RemoveInstancerInstancerDependency(const SdfPath& parentInstancerId, const SdfPath& instancerId);
    /// A sprim (a light) instanced by \p instancerId gets DirtyInstancer
    /// when the instancer changes.
    HD_API
    void AddInstancerSprimDependency(const SdfPath& instancerId, const SdfPath& sprimId);
    HD_API
    void RemoveInstancerSprimDependency(const SdfPath& instancerId, const SdfPath& sprimId);

    // -- Sprims and bprims ----------------------------------------------------

    HD_API
    void SprimInserted(const SdfPath& id, HdDirtyBits initialDirtyState);
    HD_API
    void SprimRemoved(const SdfPath& id);
    HD_API
    HdDirtyBits GetSprimDirtyBits(const SdfPath& id);
    // Takes no default, unlike the rprim, task and instancer forms: the bits in this class are
    // described for rprims, instancers and tasks, so the caller must state the sprim's own.
    HD_API
    void MarkSprimDirty(const SdfPath& id, HdDirtyBits bits);
    HD_API
    void MarkSprimClean(const SdfPath& id, HdDirtyBits newBits = Clean);

    HD_API
    void BprimInserted(const SdfPath& id, HdDirtyBits initialDirtyState);
    HD_API
    void BprimRemoved(const SdfPath& id);
    HD_API
    HdDirtyBits GetBprimDirtyBits(const SdfPath& id);
    HD_API
    void MarkBprimDirty(const SdfPath& id, HdDirtyBits bits);
    HD_API
    void MarkBprimClean(const SdfPath& id, HdDirtyBits newBits = Clean);

    // -- Collections and versions ---------------------------------------------

    HD_API
    void AddCollection(const TfToken& collectionName);
    HD_API
    void MarkCollectionDirty(const TfToken& collectionName);
    // Compare the result with a remembered value for inequality, not order, since an unsigned
    // counter wraps to 0 after its maximum.
    HD_API
    unsigned GetCollectionVersion(const TfToken& collectionName) const;
    /// Rises with every change to any prim's dirty state.
    HD_API
    unsigned GetSceneStateVersion() const;
    HD_API
    unsigned GetVisibilityChangeCount() const;
    HD_API
    unsigned GetVaryingStateVersion() const;
    HD_API
    unsigned GetRprimIndexVersion() const;
    HD_API
    unsigned GetSprimIndexVersion() const;
    HD_API
    unsigned GetBprimIndexVersion() const;
    HD_API
    unsigned GetInstancerIndexVersion() const;

private:
    using _IDStateMap = std::unordered_map<SdfPath, HdDirtyBits, SdfPath::Hash>;
    using _DependencyMap = std::unordered_map<SdfPath, std::unordered_set<SdfPath, SdfPath::Hash>, SdfPath::Hash>;

    // A copy would split the dirty state in two, and marks made on one would not reach the other.
    HdChangeTracker(const HdChangeTracker&) = delete;
    HdChangeTracker& operator=(const HdChangeTracker&) = delete;

    // For use with _mutex already held. std::mutex is not recursive, so a member that holds it
    // cannot call another member that locks it.
    void _MarkRprimDirtyLocked(const SdfPath& id, HdDirtyBits bits);
    void _MarkInstancerDirtyLocked(const SdfPath& id, HdDirtyBits bits);
    void _MarkSprimDirtyLocked(const SdfPath& id, HdDirtyBits bits);
    void _AddDependency(_DependencyMap& map, const SdfPath& parent, const SdfPath& child);
    void _RemoveDependency(_DependencyMap& map, const SdfPath& parent, const SdfPath& child);
    // Takes the map as const, so asking about an unknown id cannot add an entry for it.
    HdDirtyBits _Get(const _IDStateMap& map, const SdfPath& id) const;

    // Mutable so that const getters such as GetRprimDirtyBits can lock it.
    mutable std::mutex _mutex;
    _IDStateMap _rprimState;
    _IDStateMap _instancerState;
    _IDStateMap _taskState;
    _IDStateMap _sprimState;
    _IDStateMap _bprimState;
    // Each dependency map goes from an instancer's path to the set of paths that depend on it. A
    // set holds a path once, so adding the same pair twice is undone by a single erase.
    _DependencyMap _instancerRprimDependencies;
    _DependencyMap _instancerInstancerDependencies;
    _DependencyMap _instancerSprimDependencies;
    std::unordered_map<TfToken, unsigned, TfToken::HashFunctor> _collectionState;

    // The counters are atomic, so a single one can be read without the mutex. They start at 1, so
    // a caller whose remembered version is 0 sees a difference on its first comparison.
    std::atomic<unsigned> _sceneStateVersion{1};
    std::atomic<unsigned> _visChangeCount{1};
    std::atomic<unsigned> _varyingStateVersion{1};
    std::atomic<unsigned> _rprimIndexVersion{1};
    std::atomic<unsigned> _sprimIndexVersion{1};
    std::atomic<unsigned> _bprimIndexVersion{1};
    std::atomic<unsigned> _instancerIndexVersion{1};
    // Render tags are counted separately for rprims and for tasks, so a change on one side can be
    // told from a change on the other.
    std::atomic<unsigned> _rprimRenderTagVersion{1};
    std::atomic<unsigned> _taskRenderTagsVersion{1};
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
