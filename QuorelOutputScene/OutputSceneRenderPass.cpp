#include "QuorelOutputScene/OutputSceneRenderPass.h"

OutputSceneRenderPassBuffer* OutputSceneRenderPass::SetPassBuffer(OutputScene* scene, unsigned char* pixels,
                                                                  OutputSceneBufferFormat format, bool flip,
                                                                  std::string const& name)
{
    if (SceneRenderPassBuffer* found = Repoint(pixels, format, flip, name))
        return dynamic_cast<OutputSceneRenderPassBuffer*>(found);
    auto* buffer = new OutputSceneRenderPassBuffer(scene, pixels, format, Width(), Height(), flip, name);
    Append(buffer);
    return buffer;
}
