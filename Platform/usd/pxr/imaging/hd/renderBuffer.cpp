/*
 * Drives a derived buffer's storage through its virtual Allocate and _Deallocate, as the dirty
 * bits and the prim's lifetime require.
 */
#include "pxr/imaging/hd/renderBuffer.h"

#include "pxr/imaging/hd/sceneDelegate.h"

PXR_NAMESPACE_OPEN_SCOPE

HdRenderBuffer::HdRenderBuffer(const SdfPath& id) : HdBprim(id) {}
HdRenderBuffer::~HdRenderBuffer() = default;

void HdRenderBuffer::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam*, HdDirtyBits* dirtyBits)
{
    if (*dirtyBits & DirtyDescription) {
        const HdRenderBufferDescriptor desc = sceneDelegate->GetRenderBufferDescriptor(GetId());
        Allocate(desc.dimensions, desc.format, desc.multiSampled);
    }
    *dirtyBits = Clean;
}

void HdRenderBuffer::Finalize(HdRenderParam*)
{
    // Cannot wait for the base destructor: by then the derived part that implements _Deallocate is
    // gone.
    _Deallocate();
}

HdDirtyBits HdRenderBuffer::GetInitialDirtyBitsMask() const
{
    return AllDirty;
}

VtValue HdRenderBuffer::GetResource(bool) const
{
    return VtValue();
}

PXR_NAMESPACE_CLOSE_SCOPE
