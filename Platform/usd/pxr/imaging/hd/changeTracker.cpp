/*
 * Records which parts of prims, tasks and instancers must be read again, and keeps version
 * counters that let a caller notice change by comparing numbers. An id enters with starting bits,
 * gains more through the dirty marks, and has them replaced by the matching clean call once it has
 * been synced. One mutex guards the maps: public methods take it, and the methods ending in Locked
 * expect it to be held. A change to an instancer spreads along the recorded dependencies to the
 * instancers, rprims and sprims that use it.
 */
#include "pxr/imaging/hd/changeTracker.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/diagnostic.h"

PXR_NAMESPACE_OPEN_SCOPE

using Lock = std::lock_guard<std::mutex>;

HdChangeTracker::HdChangeTracker() = default;
HdChangeTracker::~HdChangeTracker() = default;

// The caller holds the mutex. An unknown id reads as Clean, so a query about it answers "not
// dirty" and raises no error.
HdDirtyBits HdChangeTracker::_Get(const _IDStateMap& map, const SdfPath& id) const
{
    const auto it = map.find(id);
    return it == map.end() ? Clean : it->second;
}

// -- Rprims --------------------------------------------------------------------

void HdChangeTracker::RprimInserted(const SdfPath& id, HdDirtyBits initialDirtyState)
{
    Lock lock(_mutex);
    // Inserting an id that is already present replaces its bits. The index version rises because
    // the set of prims changed, the render tag version because the new prim brings a tag of its
    // own.
    _rprimState[id] = initialDirtyState;
    ++_sceneStateVersion;
    ++_rprimIndexVersion;
    ++_rprimRenderTagVersion;
}

void HdChangeTracker::RprimRemoved(const SdfPath& id)
{
    Lock lock(_mutex);
    // Dependencies on instancers are kept in other maps and stay. Remove them as well, or the next
    // change to the instancer reaches an id that is no longer known and fails the check in
    // _MarkRprimDirtyLocked.
    _rprimState.erase(id);
    ++_sceneStateVersion;
    ++_rprimIndexVersion;
    ++_rprimRenderTagVersion;
}

HdDirtyBits HdChangeTracker::GetRprimDirtyBits(const SdfPath& id) const
{
    Lock lock(_mutex);
    return _Get(_rprimState, id);
}

// Expects the mutex to be held, as both MarkRprimDirty and the spreading of instancer changes come
// through here.
void HdChangeTracker::_MarkRprimDirtyLocked(const SdfPath& id, HdDirtyBits bits)
{
    const auto it = _rprimState.find(id);
    if (it == _rprimState.end()) {
        TF_VERIFY(false, "Rprim Id Not Found: %s", id.GetText());
        return;
    }
    // Nothing new: the prim's state and the versions stay as they are
    // (render tag and repr changes still count, as in Hydra).
    if ((bits & ~it->second) == 0 && (bits & (DirtyRenderTag | DirtyRepr)) == 0) {
        // If points are already dirty, marking points again stops here. Marking points and normals
        // goes on, because normals are new.
        return;
    }
    // InitRepr on its own is recorded quietly: no version rises and the prim does not become
    // varying. Combined with another bit it takes the full path below.
    if (bits == InitRepr) {
        it->second |= InitRepr;
        return;
    }
    // The first change turns a prim into a varying one and raises the varying version.
    // MarkRprimClean keeps the Varying bit, so later changes to the same prim leave that version
    // alone until the bit is reset.
    if ((it->second & Varying) == 0) {
        ++_varyingStateVersion;
        bits |= Varying;
    }
    it->second |= bits;
    ++_sceneStateVersion;
    if (bits & DirtyVisibility) {
        ++_visChangeCount;
    }
    if (bits & DirtyRenderTag) {
        ++_rprimRenderTagVersion;
    }
    // Render tags and reprs decide what is synced, as a scene edit does.
    if (bits & (DirtyRenderTag | DirtyRepr)) {
        // GetCollectionVersion adds this counter, so such a change also makes each collection look
        // changed.
        ++_rprimIndexVersion;
    }
}

void HdChangeTracker::MarkRprimDirty(const SdfPath& id, HdDirtyBits bits)
{
    if (bits == Clean) {
        TF_CODING_ERROR("MarkRprimDirty called with bits == clean!");
        return;
    }
    // A primvar change may be any primvar, points, normals and widths too.
    if (bits & DirtyPrimvar) {
        // This has to come before the test for new bits, which then sees the full set. Marking a
        // colour primvar therefore also makes points read as dirty.
        bits |= DirtyPoints | DirtyNormals | DirtyWidths;
    }
    Lock lock(_mutex);
    _MarkRprimDirtyLocked(id, bits);
}

void HdChangeTracker::MarkRprimClean(const SdfPath& id, HdDirtyBits newBits)
{
    Lock lock(_mutex);
    const auto it = _rprimState.find(id);
    if (!TF_VERIFY(it != _rprimState.end())) {
        return;
    }
    // Replaces everything except Varying. Bits passed in newBits stay dirty for a later sync;
    // passing 0 leaves the prim clean but still varying.
    it->second = (it->second & Varying) | newBits;
}

void HdChangeTracker::MarkPrimvarDirty(const SdfPath& id, const TfToken& name)
{
    HdDirtyBits bits = Clean;
    MarkPrimvarDirty(&bits, name);
    // The mask holds exactly one bit here, so it is never Clean. Going through the public method
    // adds the widening for DirtyPrimvar and takes the lock, which must not be held already.
    MarkRprimDirty(id, bits);
}

void HdChangeTracker::MarkAllRprimsDirty(HdDirtyBits bits)
{
    if (bits == Clean) {
        TF_CODING_ERROR("MarkAllRprimsDirty called with bits == clean!");
        return;
    }
    Lock lock(_mutex);
    // One lock and one step of each version cover the whole map: with 100 prims the scene version
    // rises by 1, not by 100.
    for (auto& entry : _rprimState) {
        entry.second |= bits;
    }
    ++_sceneStateVersion;
    if (bits & DirtyVisibility) {
        ++_visChangeCount;
    }
    if (bits & DirtyRenderTag) {
        ++_rprimRenderTagVersion;
    }
}

void HdChangeTracker::ResetVaryingState()
{
    Lock lock(_mutex);
    // Raised even if no bit gets cleared, so a caller that compares this version sees the reset
    // either way.
    ++_varyingStateVersion;
    for (auto& entry : _rprimState) {
        // Prims that still have work pending keep the bit; those that have settled lose it and
        // count as newly varying at their next change.
        if (IsClean(entry.second)) {
            entry.second &= ~Varying;
        }
    }
}

void HdChangeTracker::ResetRprimVaryingState(const SdfPath& id)
{
    Lock lock(_mutex);
    const auto it = _rprimState.find(id);
    if (it != _rprimState.end()) {
        // Clears the bit whether or not the prim is dirty, and leaves the varying version as it
        // is. An unknown id is ignored.
        it->second &= ~Varying;
    }
}

bool HdChangeTracker::IsRprimDirty(const SdfPath& id)
{
    // This and the id queries below copy the bits under the lock and test the copy after it is
    // released, so the answer describes the moment of the copy.
    return IsDirty(GetRprimDirtyBits(id));
}
bool HdChangeTracker::IsExtentDirty(const SdfPath& id)
{
    return IsExtentDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsDisplayStyleDirty(const SdfPath& id)
{
    return IsDisplayStyleDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsPrimvarDirty(const SdfPath& id, const TfToken& name)
{
    return IsPrimvarDirty(GetRprimDirtyBits(id), id, name);
}
bool HdChangeTracker::IsAnyPrimvarDirty(const SdfPath& id)
{
    return IsAnyPrimvarDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsTopologyDirty(const SdfPath& id)
{
    return IsTopologyDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsDoubleSidedDirty(const SdfPath& id)
{
    return IsDoubleSidedDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsCullStyleDirty(const SdfPath& id)
{
    return IsCullStyleDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsSubdivTagsDirty(const SdfPath& id)
{
    return IsSubdivTagsDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsTransformDirty(const SdfPath& id)
{
    return IsTransformDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsVisibilityDirty(const SdfPath& id)
{
    return IsVisibilityDirty(GetRprimDirtyBits(id), id);
}
bool HdChangeTracker::IsPrimIdDirty(const SdfPath& id)
{
    return IsPrimIdDirty(GetRprimDirtyBits(id), id);
}

bool HdChangeTracker::IsExtentDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyExtent) != 0;
}
bool HdChangeTracker::IsDisplayStyleDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyDisplayStyle) != 0;
}
bool HdChangeTracker::IsSubdivTagsDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtySubdivTags) != 0;
}

bool HdChangeTracker::IsPrimvarDirty(HdDirtyBits dirtyBits, const SdfPath&, const TfToken& name)
{
    // Motion primvars change with the points they move.
    HdDirtyBits bit = Clean;
    if (name == HdTokens->velocities || name == HdTokens->accelerations || name == HdTokens->nonlinearSampleCount) {
        // Marking velocities by id sets DirtyPrimvar, which MarkRprimDirty widens to include
        // DirtyPoints, so this test finds it.
        bit = DirtyPoints;
    } else {
        // Uses the same mapping from name to bit as marking does, so the two cannot drift apart.
        MarkPrimvarDirty(&bit, name);
    }
    return (dirtyBits & bit) != 0;
}

bool HdChangeTracker::IsAnyPrimvarDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    // Points, normals and widths can be marked without DirtyPrimvar, so all four bits have to be
    // tested.
    return (dirtyBits & (DirtyPoints | DirtyNormals | DirtyWidths | DirtyPrimvar)) != 0;
}

bool HdChangeTracker::IsTopologyDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyTopology) != 0;
}
bool HdChangeTracker::IsDoubleSidedDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyDoubleSided) != 0;
}
bool HdChangeTracker::IsCullStyleDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyCullStyle) != 0;
}
bool HdChangeTracker::IsTransformDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyTransform) != 0;
}
bool HdChangeTracker::IsVisibilityDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyVisibility) != 0;
}
bool HdChangeTracker::IsPrimIdDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyPrimID) != 0;
}
bool HdChangeTracker::IsInstancerDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyInstancer) != 0;
}
bool HdChangeTracker::IsInstanceIndexDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyInstanceIndex) != 0;
}
bool HdChangeTracker::IsReprDirty(HdDirtyBits dirtyBits, const SdfPath&)
{
    return (dirtyBits & DirtyRepr) != 0;
}

void HdChangeTracker::MarkPrimvarDirty(HdDirtyBits* dirtyBits, const TfToken& name)
{
    // Adds one bit to the caller's mask and keeps those already set; no lock or version is
    // involved. Names other than these three share DirtyPrimvar, so the bits cannot tell which of
    // them changed.
    if (name == HdTokens->points) {
        *dirtyBits |= DirtyPoints;
    } else if (name == HdTokens->normals) {
        *dirtyBits |= DirtyNormals;
    } else if (name == HdTokens->widths) {
        *dirtyBits |= DirtyWidths;
    } else {
        *dirtyBits |= DirtyPrimvar;
    }
}

// -- Tasks ---------------------------------------------------------------------

void HdChangeTracker::TaskInserted(const SdfPath& id, HdDirtyBits initialDirtyState)
{
    Lock lock(_mutex);
    // Tasks have no index version; inserting or removing one shows in the scene state version
    // alone.
    _taskState[id] = initialDirtyState;
    ++_sceneStateVersion;
}

void HdChangeTracker::TaskRemoved(const SdfPath& id)
{
    Lock lock(_mutex);
    _taskState.erase(id);
    ++_sceneStateVersion;
}

void HdChangeTracker::MarkTaskDirty(const SdfPath& id, HdDirtyBits bits)
{
    if (bits == Clean) {
        TF_CODING_ERROR("MarkTaskDirty called with bits == clean!");
        return;
    }
    Lock lock(_mutex);
    const auto it = _taskState.find(id);
    if (it == _taskState.end()) {
        TF_VERIFY(false, "Task Id Not Found: %s", id.GetText());
        return;
    }
    if (bits & DirtyRenderTags) {
        // Raised even if the bit was already set. Task marks have no early return for known bits,
        // so each successful one also raises the scene state version.
        ++_taskRenderTagsVersion;
    }
    it->second |= bits;
    ++_sceneStateVersion;
}

HdDirtyBits HdChangeTracker::GetTaskDirtyBits(const SdfPath& id)
{
    Lock lock(_mutex);
    return _Get(_taskState, id);
}

void HdChangeTracker::MarkTaskClean(const SdfPath& id, HdDirtyBits newBits)
{
    Lock lock(_mutex);
    const auto it = _taskState.find(id);
    if (!TF_VERIFY(it != _taskState.end())) {
        return;
    }
    // Keeps Varying, as for rprims, and replaces the rest with newBits.
    it->second = (it->second & Varying) | newBits;
}

unsigned HdChangeTracker::GetRenderTagVersion() const
{
    return _rprimRenderTagVersion;
}

unsigned HdChangeTracker::GetTaskRenderTagsVersion() const
{
    return _taskRenderTagsVersion;
}

// -- Instancers ----------------------------------------------------------------

void HdChangeTracker::InstancerInserted(const SdfPath& id, HdDirtyBits initialDirtyState)
{
    Lock lock(_mutex);
    _instancerState[id] = initialDirtyState;
    ++_sceneStateVersion;
    ++_instancerIndexVersion;
}

void HdChangeTracker::InstancerRemoved(const SdfPath& id)
{
    Lock lock(_mutex);
    _instancerState.erase(id);
    ++_sceneStateVersion;
    ++_instancerIndexVersion;
}

HdDirtyBits HdChangeTracker::GetInstancerDirtyBits(const SdfPath& id)
{
    Lock lock(_mutex);
    return _Get(_instancerState, id);
}

// Expects the mutex to be held, and calls itself for nested instancers; taking the non-recursive
// mutex again at each level would hang.
void HdChangeTracker::_MarkInstancerDirtyLocked(const SdfPath& id, HdDirtyBits bits)
{
    const auto it = _instancerState.find(id);
    if (it == _instancerState.end()) {
        TF_VERIFY(false, "Instancer Id Not Found: %s", id.GetText());
        return;
    }
    // Stops repeated work and also ends the recursion if instancers depend on each other in a
    // loop, since each further pass needs a new bit. The same bit spreads to the dependents again
    // only after MarkInstancerClean has removed it here.
    if ((bits & ~it->second) == 0) {
        return;
    }
    it->second |= bits;
    ++_sceneStateVersion;

    // Whatever uses this instancer sees it as a changed instancer, and its
    // transform and instance-index changes as such.
    HdDirtyBits toPropagate = DirtyInstancer;
    // A transform change reaches dependents as DirtyInstancer and DirtyTransform; a primvar change
    // reaches them as DirtyInstancer alone.
    toPropagate |= bits & (DirtyTransform | DirtyInstanceIndex);
    const auto instancers = _instancerInstancerDependencies.find(id);
    if (instancers != _instancerInstancerDependencies.end()) {
        for (const SdfPath& dependent : instancers->second) {
            // Depth first: an instancer nested in this one passes the change on to its own
            // dependents before the rprims below are marked.
            _MarkInstancerDirtyLocked(dependent, toPropagate);
        }
    }
    const auto rprims = _instancerRprimDependencies.find(id);
    if (rprims != _instancerRprimDependencies.end()) {
        for (const SdfPath& dependent : rprims->second) {
            // Calls the locked form directly, as the mutex is already held. The rprim's own test
            // for new bits still applies, so one that is already marked this way raises no
            // version.
            _MarkRprimDirtyLocked(dependent, toPropagate);
        }
    }
    const auto sprims = _instancerSprimDependencies.find(id);
    if (sprims != _instancerSprimDependencies.end()) {
        for (const SdfPath& dependent : sprims->second) {
            // Sprims receive DirtyInstancer alone, without the transform and instance index bits.
            _MarkSprimDirtyLocked(dependent, DirtyInstancer);
        }
    }
}

void HdChangeTracker::MarkInstancerDirty(const SdfPath& id, HdDirtyBits bits)
{
    if (bits == Clean) {
        TF_CODING_ERROR("MarkInstancerDirty called with bits == clean!");
        return;
    }
    Lock lock(_mutex);
    _MarkInstancerDirtyLocked(id, bits);
}

void HdChangeTracker::MarkInstancerClean(const SdfPath& id, HdDirtyBits newBits)
{
    Lock lock(_mutex);
    const auto it = _instancerState.find(id);
    if (!TF_VERIFY(it != _instancerState.end())) {
        return;
    }
    // Concerns this instancer only; the bits it passed to its dependents stay until each of those
    // is cleaned.
    it->second = (it->second & Varying) | newBits;
}

void HdChangeTracker::_AddDependency(_DependencyMap& map, const SdfPath& parent, const SdfPath& child)
{
    // Takes the lock itself, so it must not be called from a method that holds it. Neither id is
    // checked against the state maps, and dirty bits the parent already has are not passed to the
    // new child.
    Lock lock(_mutex);
    map[parent].insert(child);
}

void HdChangeTracker::_RemoveDependency(_DependencyMap& map, const SdfPath& parent, const SdfPath& child)
{
    Lock lock(_mutex);
    const auto it = map.find(parent);
    if (it != map.end()) {
        it->second.erase(child);
        // Drops the entry with its last child, so the map does not collect instancers that nothing
        // depends on. Removing an unknown pair does nothing.
        if (it->second.empty()) {
            map.erase(it);
        }
    }
}

void HdChangeTracker::AddInstancerRprimDependency(const SdfPath& instancerId, const SdfPath& rprimId)
{
    _AddDependency(_instancerRprimDependencies, instancerId, rprimId);
}

void HdChangeTracker::RemoveInstancerRprimDependency(const SdfPath& instancerId, const SdfPath& rprimId)
{
    _RemoveDependency(_instancerRprimDependencies, instancerId, rprimId);
}

void HdChangeTracker::AddInstancerInstancerDependency(const SdfPath& parentInstancerId,
                                                      const SdfPath& instancerId)
{
    // The parent is the key, so changes travel from the parent instancer to the nested one and not
    // back.
    _AddDependency(_instancerInstancerDependencies, parentInstancerId, instancerId);
}

void HdChangeTracker::RemoveInstancerInstancerDependency(const SdfPath& parentInstancerId,
                                                         const SdfPath& instancerId)
{
    _RemoveDependency(_instancerInstancerDependencies, parentInstancerId, instancerId);
}

void HdChangeTracker::AddInstancerSprimDependency(const SdfPath& instancerId, const SdfPath& sprimId)
{
    _AddDependency(_instancerSprimDependencies, instancerId, sprimId);
}

void HdChangeTracker::RemoveInstancerSprimDependency(const SdfPath& instancerId, const SdfPath& sprimId)
{
    _RemoveDependency(_instancerSprimDependencies, instancerId, sprimId);
}

// -- Sprims and bprims ---------------------------------------------------------

void HdChangeTracker::SprimInserted(const SdfPath& id, HdDirtyBits initialDirtyState)
{
    Lock lock(_mutex);
    // Replaces the bits if the id is already present. The sprim index version tells callers that
    // the set of sprims changed, apart from changes to their contents.
    _sprimState[id] = initialDirtyState;
    ++_sceneStateVersion;
    ++_sprimIndexVersion;
}

void HdChangeTracker::SprimRemoved(const SdfPath& id)
{
    Lock lock(_mutex);
    _sprimState.erase(id);
    // The versions rise even if the id was not present, since the result of the erase is not
    // looked at.
    ++_sceneStateVersion;
    ++_sprimIndexVersion;
}

HdDirtyBits HdChangeTracker::GetSprimDirtyBits(const SdfPath& id)
{
    Lock lock(_mutex);
    return _Get(_sprimState, id);
}

void HdChangeTracker::MarkSprimDirty(const SdfPath& id, HdDirtyBits bits)
{
    if (bits == Clean) {
        TF_CODING_ERROR("MarkSprimDirty called with bits == clean!");
        return;
    }
    Lock lock(_mutex);
    _MarkSprimDirtyLocked(id, bits);
}

void HdChangeTracker::_MarkSprimDirtyLocked(const SdfPath& id, HdDirtyBits bits)
{
    const auto it = _sprimState.find(id);
    if (it == _sprimState.end()) {
        TF_VERIFY(false, "Sprim Id Not Found: %s", id.GetText());
        return;
    }
    // Sprims have no varying state and no early return, so marking a bit that is already set still
    // raises the scene state version.
    it->second |= bits;
    ++_sceneStateVersion;
}

void HdChangeTracker::MarkSprimClean(const SdfPath& id, HdDirtyBits newBits)
{
    Lock lock(_mutex);
    const auto it = _sprimState.find(id);
    if (!TF_VERIFY(it != _sprimState.end())) {
        return;
    }
    // Stored outright: marking a sprim does not add Varying, so there is no such bit to carry
    // over.
    it->second = newBits;
}

void HdChangeTracker::BprimInserted(const SdfPath& id, HdDirtyBits initialDirtyState)
{
    Lock lock(_mutex);
    _bprimState[id] = initialDirtyState;
    ++_sceneStateVersion;
    // Bprims have an index version of their own, so adding one does not make sprim or rprim lists
    // look out of date.
    ++_bprimIndexVersion;
}

void HdChangeTracker::BprimRemoved(const SdfPath& id)
{
    Lock lock(_mutex);
    _bprimState.erase(id);
    ++_sceneStateVersion;
    ++_bprimIndexVersion;
}

HdDirtyBits HdChangeTracker::GetBprimDirtyBits(const SdfPath& id)
{
    Lock lock(_mutex);
    return _Get(_bprimState, id);
}

void HdChangeTracker::MarkBprimDirty(const SdfPath& id, HdDirtyBits bits)
{
    if (bits == Clean) {
        TF_CODING_ERROR("MarkBprimDirty called with bits == clean!");
        return;
    }
    Lock lock(_mutex);
    const auto it = _bprimState.find(id);
    if (it == _bprimState.end()) {
        TF_VERIFY(false, "Bprim Id Not Found: %s", id.GetText());
        return;
    }
    // Adds to the pending bits, so marks made before the next sync build up instead of replacing
    // each other.
    it->second |= bits;
    ++_sceneStateVersion;
}

void HdChangeTracker::MarkBprimClean(const SdfPath& id, HdDirtyBits newBits)
{
    Lock lock(_mutex);
    const auto it = _bprimState.find(id);
    if (!TF_VERIFY(it != _bprimState.end())) {
        return;
    }
    // Whatever newBits holds stays pending; 0 leaves the bprim clean.
    it->second = newBits;
}

// -- Collections and versions --------------------------------------------------

void HdChangeTracker::AddCollection(const TfToken& collectionName)
{
    Lock lock(_mutex);
    // Adding a name that already exists keeps its version, because emplace does not overwrite.
    _collectionState.emplace(collectionName, 0u);
}

void HdChangeTracker::MarkCollectionDirty(const TfToken& collectionName)
{
    Lock lock(_mutex);
    // A name that was never added is created at 0 here and becomes 1.
    ++_collectionState[collectionName];
    ++_sceneStateVersion;
}

unsigned HdChangeTracker::GetCollectionVersion(const TfToken& collectionName) const
{
    Lock lock(_mutex);
    const auto it = _collectionState.find(collectionName);
    const unsigned own = it == _collectionState.end() ? 0u : it->second;
    // Adding the index version makes every collection look changed when rprims come or go: an own
    // version of 2 and an index version of 5 give 7, and one more insertion gives 8. Compare the
    // result for equality with an earlier one; its size means nothing.
    return own + _rprimIndexVersion;
}

unsigned HdChangeTracker::GetSceneStateVersion() const
{
    // If this is unchanged, no prim, task or instancer has been inserted, removed or newly marked
    // dirty, apart from a lone InitRepr. Cleaning and dependency edits do not raise it.
    return _sceneStateVersion;
}
unsigned HdChangeTracker::GetVisibilityChangeCount() const
{
    // Counts marks that carry visibility, not prims: MarkAllRprimsDirty adds 1 however many prims
    // it touches.
    return _visChangeCount;
}
unsigned HdChangeTracker::GetVaryingStateVersion() const
{
    // Rises when a prim becomes varying and at ResetVaryingState, so a list of varying prims can
    // be kept while it stands still.
    return _varyingStateVersion;
}
unsigned HdChangeTracker::GetRprimIndexVersion() const
{
    // Also rises for render tag and repr changes marked on single rprims, so a new value does not
    // always mean that a prim was added or removed.
    return _rprimIndexVersion;
}
unsigned HdChangeTracker::GetSprimIndexVersion() const
{
    return _sprimIndexVersion;
}
unsigned HdChangeTracker::GetBprimIndexVersion() const
{
    return _bprimIndexVersion;
}
unsigned HdChangeTracker::GetInstancerIndexVersion() const
{
    return _instancerIndexVersion;
}

PXR_NAMESPACE_CLOSE_SCOPE
