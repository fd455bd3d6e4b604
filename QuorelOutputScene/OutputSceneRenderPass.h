#pragma once

// The output scene's render passes and pass buffers: the scene description's
// pass bookkeeping, created as the output scene's own classes.

#include "Scene/SceneRenderPass.h"

/// A pass buffer as the output scene creates it; it adds no data.
class OutputSceneRenderPassBuffer final : public SceneRenderPassBuffer {
public:
    using SceneRenderPassBuffer::SceneRenderPassBuffer;
};

/// A render pass of the output scene's pass list.
class OutputSceneRenderPass final : public SceneRenderPass {
public:
    using SceneRenderPass::SceneRenderPass;

    /// Re-points the buffer of that name, or creates an output buffer and
    /// appends it; the buffer gets the pass's size.
    OutputSceneRenderPassBuffer* SetPassBuffer(OutputScene* scene, unsigned char* pixels,
                                               OutputSceneBufferFormat format, bool flip, std::string const& name);
};
