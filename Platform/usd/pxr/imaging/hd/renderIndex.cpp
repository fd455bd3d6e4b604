/*
 * Registers a scene's prims, instancers and tasks and brings the dirty ones up to date. An insert
 * has the render delegate create the object (a task arrives ready made), stores it with its scene
 * delegate and gives its initial dirty bits to the change tracker; a remove undoes this. SyncAll
 * then reads the tracker and syncs bprims, sprims, the given tasks and last the rprims, limited to
 * the collections enqueued since the previous SyncAll. The render delegate is borrowed and must
 * outlive the index, whose destructor still calls it.
 */
#include "pxr/imaging/hd/renderIndex.h"

#include "pxr/imaging/hd/bprim.h"
#include "pxr/imaging/hd/instancer.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/sprim.h"
#include "pxr/imaging/hd/task.h"
#include "pxr/base/tf/diagnostic.h"

#include <algorithm>
#include <atomic>
#include <thread>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Whether \p path is under a root path of \p collection and under none of
// its excluded paths.
bool _CollectionContains(const HdRprimCollection& collection, const SdfPath& path)
{
    // HasPrefix compares whole path elements and counts a path as its own prefix: /A covers /A and
    // /A/B but not /AB.
    const auto under = [&path](const SdfPath& prefix) { return path.HasPrefix(prefix); };
    const SdfPathVector& roots = collection.GetRootPaths();
    const SdfPathVector& excluded = collection.GetExcludePaths();
    // An exclusion beats a root, and a collection without root paths contains nothing.
    return std::any_of(roots.begin(), roots.end(), under) && std::none_of(excluded.begin(), excluded.end(), under);
}

bool _Contains(const TfTokenVector& tokens, const TfToken& token)
{
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

// Scans the whole map and returns copies of the matching ids, so a caller may erase map entries
// while it walks the result.
template <class Map>
SdfPathVector _IdsUnder(const Map& map, const SdfPath& root)
{
    SdfPathVector ids;
    for (const auto& entry : map) {
        if (entry.first.HasPrefix(root)) {
            ids.push_back(entry.first);
        }
    }
    return ids;
}

} // namespace

HdRenderIndex* HdRenderIndex::New(HdRenderDelegate* renderDelegate, const HdDriverVector& drivers,
                                  const std::string& instanceName)
{
    if (!renderDelegate) {
        TF_CODING_ERROR("Null Render Delegate provided to create render index");
        return nullptr;
    }
    // The caller owns the new index and deletes it; the index does not take over the render
    // delegate.
    return new HdRenderIndex(renderDelegate, drivers, instanceName);
}

HdRenderIndex::HdRenderIndex(HdRenderDelegate* renderDelegate, const HdDriverVector& drivers,
                             const std::string& instanceName)
    : _renderDelegate(renderDelegate), _instanceName(instanceName)
{
    // Drivers go in before any prim is created, so that even the fallback prims can rely on them.
    if (!drivers.empty()) {
        _renderDelegate->SetDrivers(drivers);
    }
    for (const TfToken& type : _renderDelegate->GetSupportedSprimTypes()) {
        // A type for which the delegate returns null gets no entry, and GetFallbackSprim later
        // answers null for it.
        if (HdSprim* fallback = _renderDelegate->CreateFallbackSprim(type)) {
            _fallbackSprims[type] = fallback;
        }
    }
    for (const TfToken& type : _renderDelegate->GetSupportedBprimTypes()) {
        if (HdBprim* fallback = _renderDelegate->CreateFallbackBprim(type)) {
            _fallbackBprims[type] = fallback;
        }
    }
}

HdRenderIndex::~HdRenderIndex()
{
    // The scene's own prims go first, while the fallbacks they may refer to still exist.
    Clear();
    HdRenderParam* renderParam = _renderDelegate->GetRenderParam();
    for (auto& entry : _fallbackSprims) {
        entry.second->Finalize(renderParam);
        _renderDelegate->DestroySprim(entry.second);
    }
    for (auto& entry : _fallbackBprims) {
        entry.second->Finalize(renderParam);
        _renderDelegate->DestroyBprim(entry.second);
    }
}

void HdRenderIndex::Clear()
{
    // Each remove erases the map entry its id would refer to: pass copies.
    while (!_rprimMap.empty()) {
        RemoveRprim(SdfPath(_rprimMap.begin()->first));
    }
    // Instancers follow the rprims, so RemoveRprim can drop an rprim's dependency while its
    // instancer is still tracked.
    while (!_instancerMap.empty()) {
        RemoveInstancer(SdfPath(_instancerMap.begin()->first));
    }
    while (!_taskMap.empty()) {
        RemoveTask(SdfPath(_taskMap.begin()->first));
    }
    // Only the inner maps are emptied. The entries per type stay, so the type key can be passed by
    // reference here.
    for (auto& typeEntry : _sprimMaps) {
        while (!typeEntry.second.empty()) {
            RemoveSprim(typeEntry.first, SdfPath(typeEntry.second.begin()->first));
        }
    }
    for (auto& typeEntry : _bprimMaps) {
        while (!typeEntry.second.empty()) {
            RemoveBprim(typeEntry.first, SdfPath(typeEntry.second.begin()->first));
        }
    }
    _collectionsToSync.clear();
}

void HdRenderIndex::RemoveSubtree(const SdfPath& root, HdSceneDelegate* sceneDelegate)
{
    // Both tests are needed: several scene delegates may have prims below the same root, and only
    // those of the given one are to go.
    const auto ownedUnder = [&](const SdfPath& id, HdSceneDelegate* owner) {
        return id.HasPrefix(root) && owner == sceneDelegate;
    };
    // Iterates over a snapshot of ids because RemoveRprim erases from the map; the loops below do
    // the same.
    for (const SdfPath& id : _IdsUnder(_rprimMap, root)) {
        if (ownedUnder(id, _rprimMap.at(id).sceneDelegate)) {
            RemoveRprim(id);
        }
    }
    for (const SdfPath& id : _IdsUnder(_instancerMap, root)) {
        if (ownedUnder(id, _instancerMap.at(id).sceneDelegate)) {
            RemoveInstancer(id);
        }
    }
    for (const SdfPath& id : _IdsUnder(_taskMap, root)) {
        if (ownedUnder(id, _taskMap.at(id).sceneDelegate)) {
            RemoveTask(id);
        }
    }
    for (auto& typeEntry : _sprimMaps) {
        for (const SdfPath& id : _IdsUnder(typeEntry.second, root)) {
            if (ownedUnder(id, typeEntry.second.at(id).sceneDelegate)) {
                RemoveSprim(typeEntry.first, id);
            }
        }
    }
    for (auto& typeEntry : _bprimMaps) {
        for (const SdfPath& id : _IdsUnder(typeEntry.second, root)) {
            if (ownedUnder(id, typeEntry.second.at(id).sceneDelegate)) {
                RemoveBprim(typeEntry.first, id);
            }
        }
    }
}

void HdRenderIndex::EnqueueCollectionToSync(const HdRprimCollection& collection)
{
    // Equal collections are kept once. SyncAll empties the list, so a collection has to be
    // enqueued again for each sync that should cover it.
    if (std::find(_collectionsToSync.begin(), _collectionsToSync.end(), collection) == _collectionsToSync.end()) {
        _collectionsToSync.push_back(collection);
    }
}

void HdRenderIndex::SyncAll(HdTaskSharedPtrVector* tasks, HdTaskContext* taskContext)
{
    _renderDelegate->Update();
    HdRenderParam* renderParam = _renderDelegate->GetRenderParam();

    // Bprims come first, so whatever is synced later in this call finds them already up to date.
    for (auto& typeEntry : _bprimMaps) {
        for (auto& entry : typeEntry.second) {
            HdDirtyBits bits = _tracker.GetBprimDirtyBits(entry.first);
            if (bits != HdChangeTracker::Clean) {
                // The prim clears the bits it has handled in this local copy, and what remains
                // goes back to the tracker on the next line.
                entry.second.prim->Sync(entry.second.sceneDelegate, renderParam, &bits);
                _tracker.MarkBprimClean(entry.first, bits);
            }
        }
    }
    for (auto& typeEntry : _sprimMaps) {
        for (auto& entry : typeEntry.second) {
            HdDirtyBits bits = _tracker.GetSprimDirtyBits(entry.first);
            if (bits != HdChangeTracker::Clean) {
                entry.second.prim->Sync(entry.second.sceneDelegate, renderParam, &bits);
                _tracker.MarkSprimClean(entry.first, bits);
            }
        }
    }

    // Gathers the tags of all valid tasks without duplicates; _SyncRprims uses them to pass over
    // rprims that no task wants.
    TfTokenVector renderTags;
    for (const HdTaskSharedPtr& task : *tasks) {
        if (!task) {
            TF_CODING_ERROR("Null task in task list");
            continue;
        }
        // The task must be registered because its scene delegate is known only from the map entry.
        const auto it = _taskMap.find(task->GetId());
        if (it == _taskMap.end()) {
            TF_CODING_ERROR("Task <%s> is not in the render index", task->GetId().GetText());
            continue;
        }
        HdDirtyBits bits = _tracker.GetTaskDirtyBits(task->GetId());
        // Unlike prims, a task is synced even when its bits are clean.
        task->Sync(it->second.sceneDelegate, taskContext, &bits);
        _tracker.MarkTaskClean(task->GetId(), bits);
        // Read after Sync, so that tags the task takes up while syncing are included.
        for (const TfToken& tag : task->GetRenderTags()) {
            if (!_Contains(renderTags, tag)) {
                renderTags.push_back(tag);
            }
        }
    }

    // Rprims wait for the tasks: the tag list is complete only now, and collections enqueued
    // during a task's Sync are included.
    _SyncRprims(renderTags);
    _collectionsToSync.clear();
}

// Works in three phases. The calling thread first picks the dirty rprims that an enqueued
// collection and the render tags ask for, and settles their reprs and bits. Each scene delegate
// then gets one request covering its share of them. Finally several threads sync the rprims. An
// rprim passed over in the first phase keeps its bits in the tracker, since only a local copy was
// changed, and is considered again next time.
void HdRenderIndex::_SyncRprims(const TfTokenVector& renderTags)
{
    HdRenderParam* renderParam = _renderDelegate->GetRenderParam();
    struct Job {
        SdfPath id;
        // Points into _rprimMap, so no rprim may be removed until all the jobs are done.
        _RprimInfo* info;
        HdDirtyBits bits;
        TfTokenVector reprs;
    };
    std::vector<Job> jobs;

    for (auto& entry : _rprimMap) {
        HdDirtyBits bits = _tracker.GetRprimDirtyBits(entry.first);
        if (!HdChangeTracker::IsDirty(bits)) {
            continue;
        }
        HdRprim* rprim = entry.second.rprim;
        HdSceneDelegate* delegate = entry.second.sceneDelegate;
        // Comes before the reprs are composed below, which read the rprim's selector.
        rprim->UpdateReprSelector(delegate, &bits);

        TfTokenVector reprs;
        for (const HdRprimCollection& collection : _collectionsToSync) {
            if (!_CollectionContains(collection, entry.first)) {
                continue;
            }
            // A forced collection ignores the rprim's own choice. Otherwise the rprim's selector
            // wins where it names a repr, and the collection's fills in the rest.
            const HdReprSelector selector = collection.IsForcedRepr()
                ? collection.GetReprSelector()
                : rprim->GetReprSelector().CompositeOver(collection.GetReprSelector());
            for (size_t i = 0; i < HdReprSelector::MAX_TOPOLOGY_REPRS; ++i) {
                // Two collections that name the same repr add it once, so the rprim is not synced
                // twice for it.
                if (selector.IsActiveRepr(i) && !_Contains(reprs, selector[i])) {
                    reprs.push_back(selector[i]);
                }
            }
        }
        // No enqueued collection wants this rprim.
        if (reprs.empty()) {
            continue;
        }
        // The tag has to be refreshed before the filter below reads it, or the rprim would be
        // judged by its old one.
        if (bits & HdChangeTracker::DirtyRenderTag) {
            rprim->UpdateRenderTag(delegate, renderParam);
        }
        // An empty tag list means no filtering, not that nothing passes.
        if (!renderTags.empty() && !_Contains(renderTags, rprim->GetRenderTag())) {
            continue;
        }
        for (const TfToken& repr : reprs) {
            // Takes the bits by pointer because setting up a repr may ask for more data; those
            // additions must be in place before the request is built.
            rprim->InitRepr(delegate, repr, &bits);
        }
        // The reprs are now set up, so the flag that InsertRprim added has done its work.
        bits &= ~HdChangeTracker::InitRepr;
        if (rprim->CanSkipDirtyBitPropagationAndSync(bits)) {
            continue;
        }
        // Spreads the bits to those that depend on them, so that the scene delegate is told
        // everything the rprim will ask for.
        bits = rprim->PropagateRprimDirtyBits(bits);
        jobs.push_back(Job{entry.first, &entry.second, bits, reprs});
    }
    if (jobs.empty()) {
        return;
    }

    // Groups the jobs by scene delegate: three rprims from one and two from another make two
    // requests, of three and two ids. IDs and dirtyBits run in parallel, so entry i of one belongs
    // to entry i of the other.
    std::map<HdSceneDelegate*, HdSyncRequestVector> requests;
    for (const Job& job : jobs) {
        HdSyncRequestVector& request = requests[job.info->sceneDelegate];
        request.IDs.push_back(job.id);
        request.dirtyBits.push_back(job.bits);
    }
    // Each delegate prepares its data here, on the calling thread, before any rprim starts to read
    // it.
    for (auto& request : requests) {
        request.first->Sync(&request.second);
    }

    // Rprims sync in parallel, as a host's render index does.
    std::atomic<size_t> next{0};
    const auto worker = [&]() {
        // The atomic increment gives each index to exactly one thread, so a job's bits and rprim
        // are never shared. A thread stops once its index reaches the number of jobs.
        for (size_t i = next++; i < jobs.size(); i = next++) {
            Job& job = jobs[i];
            // The reprs of one rprim run in turn on the same bits, so what the first clears the
            // next no longer sees.
            for (const TfToken& repr : job.reprs) {
                job.info->rprim->Sync(job.info->sceneDelegate, renderParam, &job.bits, repr);
            }
            // Runs on several threads at once, though never twice for the same id, so the tracker
            // has to allow such calls.
            _tracker.MarkRprimClean(job.id, job.bits);
        }
    };
    // At most 8 threads and no more than there are jobs: 3 jobs on 16 cores use 3.
    // hardware_concurrency may return 0 when it cannot tell, which the max turns into 1.
    const size_t threads = std::min<size_t>(jobs.size(), std::max(1u, std::min(8u, std::thread::hardware_concurrency())));
    std::vector<std::thread> helpers;
    // Starts at 1 because the calling thread is a worker too; with one thread no helper is
    // created.
    for (size_t t = 1; t < threads; ++t) {
        helpers.emplace_back(worker);
    }
    worker();
    // The workers use this function's locals by reference and read from the scene delegates, so
    // all must finish before the cleanup and the return.
    for (std::thread& helper : helpers) {
        helper.join();
    }

    // Exactly the delegates that received a request are told to clean up.
    for (auto& request : requests) {
        request.first->PostSyncCleanup();
    }
}

// -- Rprims --------------------------------------------------------------------

bool HdRenderIndex::IsRprimTypeSupported(const TfToken& typeId) const
{
    return _Contains(_renderDelegate->GetSupportedRprimTypes(), typeId);
}

void HdRenderIndex::InsertRprim(const TfToken& typeId, HdSceneDelegate* sceneDelegate, const SdfPath& rprimId)
{
    if (!IsRprimTypeSupported(typeId)) {
        TF_CODING_ERROR("Unsupported rprim type: %s", typeId.GetText());
        return;
    }
    // A second insert under the same id is ignored without an error, and the first rprim stays.
    if (_rprimMap.count(rprimId)) {
        return;
    }
    HdRprim* rprim = _renderDelegate->CreateRprim(typeId, rprimId);
    // The render delegate may decline; nothing is stored or tracked then.
    if (!rprim) {
        return;
    }
    // Taken before the entry is stored, so the first rprim gets 0 and the third gets 2.
    rprim->SetPrimId(static_cast<int32_t>(_rprimMap.size()));
    _rprimMap[rprimId] = _RprimInfo{sceneDelegate, typeId, rprim};
    // InitRepr is added to the rprim's own mask and stays set until a sync has initialised its
    // reprs.
    _tracker.RprimInserted(rprimId, rprim->GetInitialDirtyBitsMask() | HdChangeTracker::InitRepr);
}

void HdRenderIndex::RemoveRprim(const SdfPath& id)
{
    const auto it = _rprimMap.find(id);
    if (it == _rprimMap.end()) {
        return;
    }
    HdRprim* rprim = it->second.rprim;
    // The instancer id must be read while the rprim exists. Dropping the dependency keeps the
    // instancer from passing changes on to an id that is gone.
    if (!rprim->GetInstancerId().IsEmpty()) {
        _tracker.RemoveInstancerRprimDependency(rprim->GetInstancerId(), id);
    }
    _tracker.RprimRemoved(id);
    // Finalize lets the rprim release what it holds through the render param, so it must precede
    // the destruction.
    rprim->Finalize(_renderDelegate->GetRenderParam());
    _renderDelegate->DestroyRprim(rprim);
    _rprimMap.erase(it);
}

bool HdRenderIndex::HasRprim(const SdfPath& id)
{
    return _rprimMap.count(id) != 0;
}

const HdRprim* HdRenderIndex::GetRprim(const SdfPath& id) const
{
    const auto it = _rprimMap.find(id);
    return it == _rprimMap.end() ? nullptr : it->second.rprim;
}

HdSceneDelegate* HdRenderIndex::GetSceneDelegateForRprim(const SdfPath& id) const
{
    const auto it = _rprimMap.find(id);
    return it == _rprimMap.end() ? nullptr : it->second.sceneDelegate;
}

// Writes the two outputs only when the rprim is found; on false they keep their old values.
bool HdRenderIndex::GetSceneDelegateAndInstancerIds(const SdfPath& id, SdfPath* sceneDelegateId,
                                                    SdfPath* instancerId) const
{
    const auto it = _rprimMap.find(id);
    if (it == _rprimMap.end()) {
        return false;
    }
    *sceneDelegateId = it->second.sceneDelegate->GetDelegateID();
    *instancerId = it->second.rprim->GetInstancerId();
    return true;
}

SdfPathVector HdRenderIndex::GetRprimIds() const
{
    SdfPathVector ids;
    for (const auto& entry : _rprimMap) {
        ids.push_back(entry.first);
    }
    return ids;
}

SdfPathVector HdRenderIndex::GetRprimSubtree(const SdfPath& root)
{
    return _IdsUnder(_rprimMap, root);
}

// -- Instancers ----------------------------------------------------------------

void HdRenderIndex::InsertInstancer(HdSceneDelegate* delegate, const SdfPath& id)
{
    if (_instancerMap.count(id)) {
        return;
    }
    // Instancers have no type, so there is no support check as there is for prims.
    HdInstancer* instancer = _renderDelegate->CreateInstancer(delegate, id);
    if (!instancer) {
        return;
    }
    _instancerMap[id] = _PrimInfo<HdInstancer>{delegate, instancer};
    _tracker.InstancerInserted(id, instancer->GetInitialDirtyBitsMask());
}

void HdRenderIndex::RemoveInstancer(const SdfPath& id)
{
    const auto it = _instancerMap.find(id);
    if (it == _instancerMap.end()) {
        return;
    }
    HdInstancer* instancer = it->second.prim;
    // A nested instancer is registered with its parent, and that link goes first, as with an
    // rprim's instancer.
    if (!instancer->GetParentId().IsEmpty()) {
        _tracker.RemoveInstancerInstancerDependency(instancer->GetParentId(), id);
    }
    _tracker.InstancerRemoved(id);
    instancer->Finalize(_renderDelegate->GetRenderParam());
    _renderDelegate->DestroyInstancer(instancer);
    _instancerMap.erase(it);
}

bool HdRenderIndex::HasInstancer(const SdfPath& id)
{
    return _instancerMap.count(id) != 0;
}

HdInstancer* HdRenderIndex::GetInstancer(const SdfPath& id) const
{
    const auto it = _instancerMap.find(id);
    return it == _instancerMap.end() ? nullptr : it->second.prim;
}

// -- Tasks ---------------------------------------------------------------------

void HdRenderIndex::_TrackDelegateTask(HdSceneDelegate* delegate, const SdfPath& taskId,
                                       const HdTaskSharedPtr& task)
{
    // An empty id or one already in use is ignored, and the task first stored under it stays.
    if (taskId.IsEmpty() || _taskMap.count(taskId)) {
        return;
    }
    _taskMap[taskId] = _TaskInfo{delegate, task};
    _tracker.TaskInserted(taskId, task->GetInitialDirtyBitsMask());
}

void HdRenderIndex::RemoveTask(const SdfPath& id)
{
    const auto it = _taskMap.find(id);
    if (it == _taskMap.end()) {
        return;
    }
    // Untracked first: \p id may be the map's own key.
    _tracker.TaskRemoved(id);
    // Gives up only the index's share of the task, which lives on while others hold it. The render
    // delegate did not create it, so it is not asked to destroy it.
    _taskMap.erase(it);
}

bool HdRenderIndex::HasTask(const SdfPath& id)
{
    return _taskMap.count(id) != 0;
}

const HdTaskSharedPtr& HdRenderIndex::GetTask(const SdfPath& id) const
{
    // The function returns a reference, so a miss needs an empty pointer that outlives the call. A
    // found reference holds until the task is removed.
    static const HdTaskSharedPtr none;
    const auto it = _taskMap.find(id);
    return it == _taskMap.end() ? none : it->second.task;
}

// -- Sprims and bprims ---------------------------------------------------------

bool HdRenderIndex::IsSprimTypeSupported(const TfToken& typeId) const
{
    return _Contains(_renderDelegate->GetSupportedSprimTypes(), typeId);
}

void HdRenderIndex::InsertSprim(const TfToken& typeId, HdSceneDelegate* delegate, const SdfPath& sprimId)
{
    if (!IsSprimTypeSupported(typeId)) {
        TF_CODING_ERROR("Unsupported sprim type: %s", typeId.GetText());
        return;
    }
    // Creates the type's map on first use; the check above keeps unsupported types from getting
    // one.
    _SprimMap& map = _sprimMaps[typeId];
    if (map.count(sprimId)) {
        return;
    }
    HdSprim* sprim = _renderDelegate->CreateSprim(typeId, sprimId);
    if (!sprim) {
        return;
    }
    map[sprimId] = _PrimInfo<HdSprim>{delegate, sprim};
    _tracker.SprimInserted(sprimId, sprim->GetInitialDirtyBitsMask());
}

void HdRenderIndex::RemoveSprim(const TfToken& typeId, const SdfPath& id)
{
    const auto typeIt = _sprimMaps.find(typeId);
    if (typeIt == _sprimMaps.end()) {
        return;
    }
    const auto it = typeIt->second.find(id);
    if (it == typeIt->second.end()) {
        return;
    }
    _tracker.SprimRemoved(id);
    it->second.prim->Finalize(_renderDelegate->GetRenderParam());
    _renderDelegate->DestroySprim(it->second.prim);
    // Erased last because the prim is reached through this iterator until it has been destroyed.
    typeIt->second.erase(it);
}

HdSprim* HdRenderIndex::GetSprim(const TfToken& typeId, const SdfPath& id) const
{
    // Looks up the type and then the id, both with find, so a query adds no empty map for an
    // unknown type.
    const auto typeIt = _sprimMaps.find(typeId);
    if (typeIt == _sprimMaps.end()) {
        return nullptr;
    }
    const auto it = typeIt->second.find(id);
    return it == typeIt->second.end() ? nullptr : it->second.prim;
}

SdfPathVector HdRenderIndex::GetSprimSubtree(const TfToken& typeId, const SdfPath& root)
{
    const auto typeIt = _sprimMaps.find(typeId);
    return typeIt == _sprimMaps.end() ? SdfPathVector() : _IdsUnder(typeIt->second, root);
}

HdSprim* HdRenderIndex::GetFallbackSprim(const TfToken& typeId) const
{
    const auto it = _fallbackSprims.find(typeId);
    // Null for an unsupported type and for one whose fallback the delegate did not make. The index
    // keeps ownership and destroys the fallback in its destructor.
    return it == _fallbackSprims.end() ? nullptr : it->second;
}

bool HdRenderIndex::IsBprimTypeSupported(const TfToken& typeId) const
{
    return _Contains(_renderDelegate->GetSupportedBprimTypes(), typeId);
}

void HdRenderIndex::InsertBprim(const TfToken& typeId, HdSceneDelegate* delegate, const SdfPath& bprimId)
{
    if (!IsBprimTypeSupported(typeId)) {
        TF_CODING_ERROR("Unsupported bprim type: %s", typeId.GetText());
        return;
    }
    _BprimMap& map = _bprimMaps[typeId];
    if (map.count(bprimId)) {
        return;
    }
    HdBprim* bprim = _renderDelegate->CreateBprim(typeId, bprimId);
    if (!bprim) {
        return;
    }
    // Stored with its scene delegate, which SyncAll later hands to the bprim's Sync.
    map[bprimId] = _PrimInfo<HdBprim>{delegate, bprim};
    _tracker.BprimInserted(bprimId, bprim->GetInitialDirtyBitsMask());
}

void HdRenderIndex::RemoveBprim(const TfToken& typeId, const SdfPath& id)
{
    const auto typeIt = _bprimMaps.find(typeId);
    if (typeIt == _bprimMaps.end()) {
        return;
    }
    const auto it = typeIt->second.find(id);
    if (it == typeIt->second.end()) {
        return;
    }
    // Untracked, finalized, destroyed and erased in the same order as an sprim.
    _tracker.BprimRemoved(id);
    it->second.prim->Finalize(_renderDelegate->GetRenderParam());
    _renderDelegate->DestroyBprim(it->second.prim);
    typeIt->second.erase(it);
}

HdBprim* HdRenderIndex::GetBprim(const TfToken& typeId, const SdfPath& id) const
{
    const auto typeIt = _bprimMaps.find(typeId);
    if (typeIt == _bprimMaps.end()) {
        return nullptr;
    }
    const auto it = typeIt->second.find(id);
    return it == typeIt->second.end() ? nullptr : it->second.prim;
}

SdfPathVector HdRenderIndex::GetBprimSubtree(const TfToken& typeId, const SdfPath& root)
{
    const auto typeIt = _bprimMaps.find(typeId);
    // The ids are a snapshot, so bprims may be inserted or removed while the caller walks them.
    return typeIt == _bprimMaps.end() ? SdfPathVector() : _IdsUnder(typeIt->second, root);
}

HdBprim* HdRenderIndex::GetFallbackBprim(const TfToken& typeId) const
{
    const auto it = _fallbackBprims.find(typeId);
    return it == _fallbackBprims.end() ? nullptr : it->second;
}

HdRenderDelegate* HdRenderIndex::GetRenderDelegate() const
{
    return _renderDelegate;
}

HdResourceRegistrySharedPtr HdRenderIndex::GetResourceRegistry() const
{
    // The registry belongs to the render delegate; the index keeps no copy and asks each time.
    return _renderDelegate->GetResourceRegistry();
}

std::string HdRenderIndex::GetInstanceName() const
{
    return _instanceName;
}

PXR_NAMESPACE_CLOSE_SCOPE
