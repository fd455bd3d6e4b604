#ifndef PXR_IMAGING_HD_RPRIM_H
#define PXR_IMAGING_HD_RPRIM_H

/// \file hd/rprim.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/repr.h"
#include "pxr/imaging/hd/rprimSharedData.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/imaging/hd/version.h"
#include "pxr/base/gf/range3d.h"
#include "pxr/usd/sdf/path.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdChangeTracker;
class HdRenderIndex;
class HdRenderParam;

using HdReprSharedPtr = std::shared_ptr<HdRepr>;

/// A renderable prim (mesh, curves, points, volume) as the render delegate
/// keeps it. All scene data comes from the scene delegate during Sync.
class HdRprim {
public:
    HD_API
    HdRprim(const SdfPath& id);
    HD_API
    virtual ~HdRprim();

    /// The bits the change tracker starts this prim with.
    virtual HdDirtyBits GetInitialDirtyBitsMask() const = 0;

    /// True for an invisible prim whose bits neither show it nor add a repr:
    /// the render index then leaves it unsynced (its bits stay).
    HD_API
    bool CanSkipDirtyBitPropagationAndSync(HdDirtyBits bits) const;

    /// Adds the bits that the given ones imply (a new topology dirties the
    /// points and primvars, changed computations every primvar), then the
    /// prim's own _PropagateDirtyBits.
    HD_API
    HdDirtyBits PropagateRprimDirtyBits(HdDirtyBits bits);

    /// Lets the prim create repr \p reprToken (see _InitRepr).
    HD_API
    void InitRepr(HdSceneDelegate* delegate, const TfToken& reprToken, HdDirtyBits* dirtyBits);

    /// Pulls the dirty scene data; on return \p dirtyBits holds what stays
    /// dirty. Called from several threads at once for different prims.
    virtual void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
                      const TfToken& reprToken) = 0;

    /// The draw items of \p reprToken (none for a ray tracer).
    HD_API
    const HdRepr::DrawItemUniquePtrVector& GetDrawItems(const TfToken& reprToken) const;

    /// Releases what the prim holds in the renderer, before it is destroyed.
    HD_API
    virtual void Finalize(HdRenderParam* renderParam);

    const SdfPath& GetId() const { return _sharedData.rprimID; }
    int32_t GetPrimId() const { return _primId; }
    HD_API
    void SetPrimId(int32_t primId);
    /// Empty when the prim is not instanced.
    const SdfPath& GetInstancerId() const { return _instancerId; }
    const SdfPath& GetMaterialId() const { return _materialId; }
    HD_API
    void SetMaterialId(const SdfPath& materialId);
    const HdReprSelector& GetReprSelector() const { return _authoredReprSelector; }
    const TfToken& GetRenderTag() const { return _renderTag; }

    inline TfToken GetRenderTag(HdSceneDelegate* delegate) const;
    inline GfRange3d GetExtent(HdSceneDelegate* delegate) const;
    inline HdPrimvarDescriptorVector GetPrimvarDescriptors(HdSceneDelegate* delegate,
                                                           HdInterpolation interpolation) const;

    /// The primvars of the prim's own schema (points, normals, ...).
    HD_API
    virtual const TfTokenVector& GetBuiltinPrimvarNames() const = 0;

    inline VtValue GetPrimvar(HdSceneDelegate* delegate, const TfToken& name) const;
    inline VtValue GetIndexedPrimvar(HdSceneDelegate* delegate, const TfToken& name, VtIntArray* indices) const;

    /// The transform of each instancer level above the prim, innermost first.
    HD_API
    VtMatrix4dArray GetInstancerTransforms(HdSceneDelegate* delegate);

    HD_API
    bool IsDirty(HdChangeTracker& changeTracker) const;
    bool IsVisible() const { return _sharedData.visible; }

    /// Reads the authored repr selector when DirtyRepr is set, and clears it.
    HD_API
    void UpdateReprSelector(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits);
    /// Reads the render tag from the scene delegate.
    HD_API
    virtual void UpdateRenderTag(HdSceneDelegate* delegate, HdRenderParam* renderParam);

protected:
    /// Returns \p bits with the bits the prim needs added.
    virtual HdDirtyBits _PropagateDirtyBits(HdDirtyBits bits) const = 0;
    /// Creates repr \p reprToken when it is new; may add to \p dirtyBits.
    virtual void _InitRepr(const TfToken& reprToken, HdDirtyBits* dirtyBits) = 0;

    HD_API
    const HdReprSharedPtr& _GetRepr(const TfToken& reprToken) const;
    /// Reads the visibility when DirtyVisibility is set.
    HD_API
    void _UpdateVisibility(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits);
    /// Follows a change of the prim's instancer when DirtyInstancer is set,
    /// keeping the change tracker's instancer dependency up to date.
    HD_API
    void _UpdateInstancer(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits);

private:
    SdfPath _instancerId;
    SdfPath _materialId;
    int32_t _primId;

protected:
    HdRprimSharedData _sharedData;
    HdReprSelector _authoredReprSelector;
    TfToken _renderTag;

    using _ReprVector = std::vector<std::pair<TfToken, HdReprSharedPtr>>;
    _ReprVector _reprs;

    struct _ReprComparator {
        _ReprComparator(const TfToken& name) : _name(name) {}
        bool operator()(const std::pair<TfToken, HdReprSharedPtr>& e) const { return _name == e.first; }

    private:
        TfToken _name;
    };
};

TfToken HdRprim::GetRenderTag(HdSceneDelegate* delegate) const
{
    return delegate->GetRenderTag(GetId());
}

GfRange3d HdRprim::GetExtent(HdSceneDelegate* delegate) const
{
    return delegate->GetExtent(GetId());
}

HdPrimvarDescriptorVector HdRprim::GetPrimvarDescriptors(HdSceneDelegate* delegate,
                                                         HdInterpolation interpolation) const
{
    return delegate->GetPrimvarDescriptors(GetId(), interpolation);
}

VtValue HdRprim::GetPrimvar(HdSceneDelegate* delegate, const TfToken& name) const
{
    return delegate->Get(GetId(), name);
}

VtValue HdRprim::GetIndexedPrimvar(HdSceneDelegate* delegate, const TfToken& name, VtIntArray* indices) const
{
    return delegate->GetIndexedPrimvar(GetId(), name, indices);
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
