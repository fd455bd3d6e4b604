/*
 * Keeps the state common to all rprims and decides which scene data must be read again. Dirty bits
 * are first widened by PropagateRprimDirtyBits; the helpers below then read a value from the scene
 * delegate when its bit is set. The reprs in _reprs are looked up by token, and a missing one
 * yields shared empty objects instead of an error.
 */
#include "pxr/imaging/hd/rprim.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/instancer.h"
#include "pxr/imaging/hd/renderIndex.h"

#include <algorithm>

PXR_NAMESPACE_OPEN_SCOPE

HdRprim::HdRprim(const SdfPath& id) : _primId(-1), _sharedData(1, true)
{
    _sharedData.rprimID = id;
}

HdRprim::~HdRprim() = default;

bool HdRprim::CanSkipDirtyBitPropagationAndSync(HdDirtyBits bits) const
{
    // These two bits must get through even for a hidden prim: one may make it visible, the other
    // asks for a repr to be created. A hidden prim with only DirtyPoints is skipped; adding
    // DirtyVisibility gets it synced.
    const HdDirtyBits mask = HdChangeTracker::DirtyVisibility | HdChangeTracker::NewRepr;
    return !IsVisible() && (bits & mask) == 0;
}

// The order of the tests matters, as each may set bits that a later one looks at.
// DirtyDisplayStyle alone adds DirtyTopology, which in turn adds points, normals and primvars. The
// subclass comes last and so sees the full set.
HdDirtyBits HdRprim::PropagateRprimDirtyBits(HdDirtyBits bits)
{
    // New computations may feed any primvar.
    if (bits & HdChangeTracker::DirtyComputationPrimvarDesc) {
        bits |= HdChangeTracker::DirtyPoints | HdChangeTracker::DirtyNormals | HdChangeTracker::DirtyWidths
            | HdChangeTracker::DirtyPrimvar;
    }
    // A new refine level is a new refined topology.
    if (bits & HdChangeTracker::DirtyDisplayStyle) {
        bits |= HdChangeTracker::DirtyTopology;
    }
    // Values laid out by the old topology must be read again.
    if (bits & HdChangeTracker::DirtyTopology) {
        bits |= HdChangeTracker::DirtyPoints | HdChangeTracker::DirtyNormals | HdChangeTracker::DirtyPrimvar;
    }
    return _PropagateDirtyBits(bits);
}

void HdRprim::InitRepr(HdSceneDelegate*, const TfToken& reprToken, HdDirtyBits* dirtyBits)
{
    _InitRepr(reprToken, dirtyBits);
}

const HdRepr::DrawItemUniquePtrVector& HdRprim::GetDrawItems(const TfToken& reprToken) const
{
    // The result is a reference, so the empty list has to outlive the call.
    static const HdRepr::DrawItemUniquePtrVector none;
    const HdReprSharedPtr& repr = _GetRepr(reprToken);
    return repr ? repr->GetDrawItems() : none;
}

void HdRprim::Finalize(HdRenderParam*) {}

void HdRprim::SetPrimId(int32_t primId)
{
    _primId = primId;
}

void HdRprim::SetMaterialId(const SdfPath& materialId)
{
    _materialId = materialId;
}

VtMatrix4dArray HdRprim::GetInstancerTransforms(HdSceneDelegate* delegate)
{
    VtMatrix4dArray transforms;
    HdRenderIndex& index = delegate->GetRenderIndex();
    SdfPath instancerId = _instancerId;
    // Climbs from the prim's own instancer to its parents and stops at an empty id or at an
    // instancer the index doesn't know, whose transform is still included. A prim without an
    // instancer gives an empty array. _instancerId has to be current, so run _UpdateInstancer
    // first.
    while (!instancerId.IsEmpty()) {
        transforms.push_back(delegate->GetInstancerTransform(instancerId));
        const HdInstancer* instancer = index.GetInstancer(instancerId);
        instancerId = instancer ? instancer->GetParentId() : SdfPath();
    }
    return transforms;
}

bool HdRprim::IsDirty(HdChangeTracker& changeTracker) const
{
    return changeTracker.IsRprimDirty(GetId());
}

void HdRprim::UpdateReprSelector(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits)
{
    if (HdChangeTracker::IsReprDirty(*dirtyBits, GetId())) {
        _authoredReprSelector = delegate->GetReprSelector(GetId());
        *dirtyBits &= ~HdChangeTracker::DirtyRepr;
    }
}

void HdRprim::UpdateRenderTag(HdSceneDelegate* delegate, HdRenderParam*)
{
    _renderTag = delegate->GetRenderTag(GetId());
}

const HdReprSharedPtr& HdRprim::_GetRepr(const TfToken& reprToken) const
{
    static const HdReprSharedPtr none;
    // The reference returned may point into _reprs, so don't keep it while reprs are being added.
    const auto it = std::find_if(_reprs.begin(), _reprs.end(), _ReprComparator(reprToken));
    return it == _reprs.end() ? none : it->second;
}

void HdRprim::_UpdateVisibility(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits)
{
    // Unlike UpdateReprSelector, this leaves its bit set; clearing it is up to the caller.
    if (HdChangeTracker::IsVisibilityDirty(*dirtyBits, GetId())) {
        _sharedData.visible = sceneDelegate->GetVisible(GetId());
    }
}

void HdRprim::_UpdateInstancer(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits)
{
    if (HdChangeTracker::IsInstancerDirty(*dirtyBits, GetId())) {
        Hd_UpdateInstancerDependency(sceneDelegate, GetId(), &_instancerId,
                                     &HdChangeTracker::AddInstancerRprimDependency,
                                     &HdChangeTracker::RemoveInstancerRprimDependency);
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
