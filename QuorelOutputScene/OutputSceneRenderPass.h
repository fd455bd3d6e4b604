#pragma once

// The output scene's render passes and pass buffers: the scene description's
// pass bookkeeping, created as the output scene's own classes.

#include "Scene/SceneRenderPass.h"

#include "Quorel/ApiImageTypes.h"
#include "Quorel/QuorelEnums.h"

#include <cstdint>

/// A pass buffer as the output scene creates it; it adds no data.
class OutputSceneRenderPassBuffer final : public SceneRenderPassBuffer {
public:
    using SceneRenderPassBuffer::SceneRenderPassBuffer;
};

/// One of the renderer's render passes and the buffers bound to it. Created,
/// found and deleted by the output scene's pass table; reached only under the
/// scene mutex.
class OutputSceneRenderPass final : public SceneRenderPass {
public:
    /// A pass without buffers at position `index` (counted from 1) of the
    /// scene's pass list, for the renderer's pass `id`. `aovNodeType` is the
    /// node built for it under the render target (0: none); `subType` the
    /// value for that node's sub-type pin (-1: none).
    OutputSceneRenderPass(OutputScene* scene, unsigned long index, unsigned int width, unsigned int height,
                          Quorel::RenderPassId id, Quorel::PinId pin, Quorel::NodeType aovNodeType, int subType);

    /// Re-points the buffer of that name, or creates an output buffer and
    /// appends it; the buffer gets the pass's size.
    OutputSceneRenderPassBuffer* SetPassBuffer(OutputScene* scene, unsigned char* pixels,
                                               OutputSceneBufferFormat format, bool flip, std::string const& name);

    /// Takes one delivered image of this pass (its pixels valid for the call
    /// only) and counts one update of the pass. The pixels are not converted
    /// into the buffers yet.
    void UpdatePixels(unsigned char const* image, uint32_t imageWidth, uint32_t imageHeight, Quorel::ImageType type);

    Quorel::RenderPassId PassId() const { return m_passId; }
    Quorel::PinId Pin() const { return m_pin; }
    Quorel::NodeType AovNodeType() const { return m_aovNodeType; }
    int SubType() const { return m_subType; }

private:
    Quorel::RenderPassId m_passId;
    Quorel::PinId m_pin;
    Quorel::NodeType m_aovNodeType;
    int m_subType;
};
