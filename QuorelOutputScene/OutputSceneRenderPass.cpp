#include "QuorelOutputScene/OutputSceneRenderPass.h"

OutputSceneRenderPass::OutputSceneRenderPass(OutputScene* scene, unsigned long index, unsigned int width,
                                             unsigned int height, Quorel::RenderPassId id, Quorel::PinId pin,
                                             Quorel::NodeType aovNodeType, int subType)
    : SceneRenderPass(scene, index, width, height), m_passId(id), m_pin(pin), m_aovNodeType(aovNodeType),
      m_subType(subType)
{
}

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

void OutputSceneRenderPass::UpdatePixels(unsigned char const*, uint32_t, uint32_t, Quorel::ImageType)
{
    RaiseUpdateCounter();
}
