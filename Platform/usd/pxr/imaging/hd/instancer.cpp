/*
 * Gives instancers their shared behaviour: counting nesting levels, syncing a chain of instancers
 * and tracking the parent. Both upward walks follow _parentId, which only _UpdateInstancer writes.
 * The default Sync does not call it, so a subclass that supports nesting has to do so in its own
 * Sync; otherwise the parent stays empty and the walks stop at the first instancer.
 */
#include "pxr/imaging/hd/instancer.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/tokens.h"

PXR_NAMESPACE_OPEN_SCOPE

HdInstancer::HdInstancer(HdSceneDelegate* delegate, const SdfPath& id) : _delegate(delegate), _id(id) {}

HdInstancer::~HdInstancer() = default;

int HdInstancer::GetInstancerNumLevels(HdRenderIndex& index, const HdRprim& rprim)
{
    int levels = 0;
    SdfPath parent = rprim.GetInstancerId();
    while (!parent.IsEmpty()) {
        // Counted before the lookup: an rprim in an instancer that is nested in another gives 2,
        // and an instancer that cannot be found still adds its level.
        ++levels;
        const HdInstancer* instancer = index.GetInstancer(parent);
        if (!TF_VERIFY(instancer)) {
            break;
        }
        parent = instancer->GetParentId();
    }
    return levels;
}

const TfTokenVector& HdInstancer::GetBuiltinPrimvarNames()
{
    static const TfTokenVector names = {
        HdInstancerTokens->instanceTransforms, HdInstancerTokens->instanceRotations,
        HdInstancerTokens->instanceScales, HdInstancerTokens->instanceTranslations};
    return names;
}

void HdInstancer::Sync(HdSceneDelegate*, HdRenderParam*, HdDirtyBits*) {}

void HdInstancer::Finalize(HdRenderParam*) {}

HdDirtyBits HdInstancer::GetInitialDirtyBitsMask() const
{
    return HdChangeTracker::DirtyTransform | HdChangeTracker::DirtyPrimvar | HdChangeTracker::DirtyInstanceIndex
        | HdChangeTracker::DirtyInstancer;
}

void HdInstancer::_SyncInstancerAndParents(HdRenderIndex& renderIndex, const SdfPath& instancerId)
{
    HdRenderParam* renderParam = renderIndex.GetRenderDelegate()->GetRenderParam();
    HdChangeTracker& tracker = renderIndex.GetChangeTracker();
    SdfPath id = instancerId;
    while (!id.IsEmpty()) {
        HdInstancer* instancer = renderIndex.GetInstancer(id);
        if (!TF_VERIFY(instancer, "Instancer <%s> not found", id.GetText())) {
            return;
        }
        // A first test without the lock spares clean instancers the locking; the test is repeated
        // once the lock is held.
        if (HdChangeTracker::IsDirty(tracker.GetInstancerDirtyBits(id))) {
            std::lock_guard<std::mutex> lock(instancer->_instanceLock);
            // Another prim may have synced it while this one waited.
            HdDirtyBits bits = tracker.GetInstancerDirtyBits(id);
            if (HdChangeTracker::IsDirty(bits)) {
                instancer->Sync(instancer->GetDelegate(), renderParam, &bits);
                // Clean whatever the instancer left: it is synced for this frame.
                tracker.MarkInstancerClean(id);
            }
        }
        // Read after Sync, which may have changed the parent through _UpdateInstancer.
        id = instancer->GetParentId();
    }
}

void HdInstancer::_UpdateInstancer(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits)
{
    if (!HdChangeTracker::IsInstancerDirty(*dirtyBits, _id)) {
        return;
    }
    const SdfPath parentId = delegate->GetInstancerId(_id);
    if (parentId == _parentId) {
        return;
    }
    // A move from /A to /B removes the dependency on /A and adds one on /B; a move to no parent
    // only removes. The member is assigned last because the removal needs the old path.
    HdChangeTracker& tracker = delegate->GetRenderIndex().GetChangeTracker();
    if (!_parentId.IsEmpty()) {
        tracker.RemoveInstancerInstancerDependency(_parentId, _id);
    }
    if (!parentId.IsEmpty()) {
        tracker.AddInstancerInstancerDependency(parentId, _id);
    }
    _parentId = parentId;
}

PXR_NAMESPACE_CLOSE_SCOPE
