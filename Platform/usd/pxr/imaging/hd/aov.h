#ifndef PXR_IMAGING_HD_AOV_H
#define PXR_IMAGING_HD_AOV_H

/// \file hd/aov.h
/// Describing render outputs (AOVs), their buffers and their bindings to a
/// render pass.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/base/gf/vec3i.h"
#include "pxr/base/tf/hashmap.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/sdf/path.h"

#include <ostream>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdRenderBuffer;

using HdAovSettingsMap = TfHashMap<TfToken, VtValue, TfToken::HashFunctor>;

/// What a render delegate prefers for one AOV.
struct HdAovDescriptor {
    HdAovDescriptor() : format(HdFormatInvalid), multiSampled(false), clearValue(), aovSettings() {}
    HdAovDescriptor(const HdFormat& f, const bool& ms, const VtValue& c)
        : format(f), multiSampled(ms), clearValue(c), aovSettings()
    {
    }

    HdFormat format;
    bool multiSampled;
    VtValue clearValue;
    HdAovSettingsMap aovSettings;
};
using HdAovDescriptorList = std::vector<HdAovDescriptor>;

/// How a render buffer prim is to be allocated.
struct HdRenderBufferDescriptor {
    HdRenderBufferDescriptor() : dimensions(0, 0, 0), format(HdFormatInvalid), multiSampled(false) {}
    HdRenderBufferDescriptor(const GfVec3i& d, HdFormat f, bool ms) : dimensions(d), format(f), multiSampled(ms) {}

    GfVec3i dimensions;
    HdFormat format;
    bool multiSampled;

    bool operator==(const HdRenderBufferDescriptor& rhs) const
    {
        return dimensions == rhs.dimensions && format == rhs.format && multiSampled == rhs.multiSampled;
    }
    bool operator!=(const HdRenderBufferDescriptor& rhs) const { return !(*this == rhs); }
};

/// One AOV a render pass writes, and the buffer it writes into.
struct HdRenderPassAovBinding {
    HdRenderPassAovBinding() : renderBuffer(nullptr) {}

    TfToken aovName;
    /// The buffer; when null, renderBufferId names a bprim of the render index.
    HdRenderBuffer* renderBuffer;
    SdfPath renderBufferId;
    /// Written to the buffer before rendering, when not empty.
    VtValue clearValue;
    HdAovSettingsMap aovSettings;
};
using HdRenderPassAovBindingVector = std::vector<HdRenderPassAovBinding>;

/// Equal when every field is equal.
HD_API
bool operator==(const HdRenderPassAovBinding& lhs, const HdRenderPassAovBinding& rhs);
HD_API
bool operator!=(const HdRenderPassAovBinding& lhs, const HdRenderPassAovBinding& rhs);
HD_API
size_t hash_value(const HdRenderPassAovBinding& b);
HD_API
std::ostream& operator<<(std::ostream& out, const HdRenderPassAovBinding& desc);

/// An AOV name split into its namespace ("primvars:", "lpe:", "shader:")
/// and the rest.
class HdParsedAovToken {
public:
    HD_API
    HdParsedAovToken();
    HD_API
    HdParsedAovToken(const TfToken& aovName);

    TfToken name;
    bool isPrimvar : 1;
    bool isLpe : 1;
    bool isShader : 1;
};
using HdParsedAovTokenVector = std::vector<HdParsedAovToken>;

/// Whether \p aovName is one of the depth AOVs.
HD_API
bool HdAovHasDepthSemantic(const TfToken& aovName);
/// Whether \p aovName is the depth-stencil AOV.
HD_API
bool HdAovHasDepthStencilSemantic(const TfToken& aovName);

PXR_NAMESPACE_CLOSE_SCOPE

#endif
