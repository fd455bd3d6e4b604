#ifndef PXR_IMAGING_HD_RENDER_BUFFER_H
#define PXR_IMAGING_HD_RENDER_BUFFER_H

/// \file hd/renderBuffer.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/bprim.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/base/gf/vec2i.h"
#include "pxr/base/vt/value.h"

PXR_NAMESPACE_OPEN_SCOPE

class HdSceneDelegate;
class HdRenderParam;

/// A render output buffer: allocated from the scene delegate's descriptor,
/// written by a render pass, read back through Map/Unmap.
class HdRenderBuffer : public HdBprim {
public:
    enum DirtyBits : HdDirtyBits {
        Clean = 0,
        DirtyDescription = 1 << 0,
        AllDirty = DirtyDescription
    };

    HD_API
    HdRenderBuffer(const SdfPath& id);
    HD_API
    ~HdRenderBuffer() override;

    /// On DirtyDescription, allocates as the scene delegate's descriptor says;
    /// leaves the prim clean.
    HD_API
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// Deallocates.
    HD_API
    void Finalize(HdRenderParam* renderParam) override;
    /// DirtyDescription.
    HD_API
    HdDirtyBits GetInitialDirtyBitsMask() const override;

    /// Storage for \p dimensions texels of \p format; false on failure.
    virtual bool Allocate(const GfVec3i& dimensions, HdFormat format, bool multiSampled) = 0;
    virtual unsigned int GetWidth() const = 0;
    virtual unsigned int GetHeight() const = 0;
    virtual unsigned int GetDepth() const = 0;
    virtual HdFormat GetFormat() const = 0;
    virtual bool IsMultiSampled() const = 0;
    /// The texels for reading until Unmap; the buffer is not resized meanwhile.
    virtual void* Map() = 0;
    virtual void Unmap() = 0;
    virtual bool IsMapped() const = 0;
    /// Resolves multi-sampled data into the readable texels.
    virtual void Resolve() = 0;
    /// Whether the renderer will not refine the buffer any further.
    virtual bool IsConverged() const = 0;
    /// A backend resource behind the buffer; empty by default.
    HD_API
    virtual VtValue GetResource(bool multiSampled) const;

protected:
    virtual void _Deallocate() = 0;
};


PXR_NAMESPACE_CLOSE_SCOPE

#endif
