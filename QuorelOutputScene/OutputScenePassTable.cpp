// The output scene's render passes and the delivery of images into them.
//
// Delivery runs for every image batch on a renderer thread and must not search:
// the pass index table is indexed directly by render pass id, and a pass's
// index is its position in the scene's pass list.

#include "QuorelOutputScene/OutputScene.h"

#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <algorithm>

bool OutputScene::AddRenderPass(OutputSceneRenderPass*& pass, void* pixels, uint32_t width, uint32_t height,
                                OutputSceneBufferFormat format, std::string const& name, Quorel::RenderPassId id,
                                Quorel::PinId pin, Quorel::NodeType nodeType, int subType, void const* key)
{
    pass = nullptr;
    if (key == nullptr)
        key = pixels;
    if (name.empty())
        return false;
    if (id < 0) {
        ShowError("OutputScene::AddRenderPass: render pass id %d of \"%s\" is not valid", static_cast<int>(id),
                  name.c_str());
        return false;
    }

    std::lock_guard<std::mutex> lock(SceneMutex());
    OutputSceneRenderPass* found = GetRenderPass(id);
    const bool created = found == nullptr;
    if (created) {
        const uint64_t index = renderPasses.size() + 1;
        found = new OutputSceneRenderPass(this, index, width, height, id, pin, nodeType, subType);
        renderPasses.push_back(found);
        const size_t slot = static_cast<size_t>(id);
        if (m_passIndex.size() <= slot)
            m_passIndex.resize(slot + 1, 0);
        m_passIndex[slot] = index;
        m_passIds.push_back(id);
        passesChanged = true;
    }
    found->SetPassBuffer(this, static_cast<unsigned char*>(pixels), format, width, height, flip, name, key);
    m_passNames[name] = found->Index();
    pass = found;
    return created;
}

void OutputScene::ClearRenderPasses()
{
    // The render target's AOV group would otherwise keep building nodes for
    // passes that are gone.
    if (m_started && QuorelSession::QuorelSDKStarted()) {
        if (Quorel::ApiNode* target = m_renderTarget.TargetInUse()) {
            if (Quorel::ApiNode* group = target->connectedNode(Quorel::P_RENDER_PASSES))
                group->set(Quorel::A_AOV_COUNT, 0, true);
        }
    }

    std::lock_guard<std::mutex> lock(SceneMutex());
    for (OutputSceneRenderPass* pass : renderPasses)
        delete pass;
    // Swapped with empty ones, so that the storage goes too.
    std::vector<OutputSceneRenderPass*>().swap(renderPasses);
    std::vector<Quorel::RenderPassId>().swap(m_passIds);
    std::vector<uint64_t>().swap(m_passIndex);
    std::map<std::string, uint64_t>().swap(m_passNames);
    passesChanged = true;
}

void OutputScene::StartRenderPasses()
{
    std::lock_guard<std::mutex> lock(SceneMutex());
    m_idSnapshot = builtPrimIds;
    m_hasProjectionSnapshot = Camera() != nullptr;
    if (m_hasProjectionSnapshot)
        Camera()->Projection(m_projectionSnapshot);
    for (OutputSceneRenderPass* pass : renderPasses)
        pass->StartRenderPass();
}

void OutputScene::EraseRenderPasses()
{
    std::lock_guard<std::mutex> lock(SceneMutex());
    for (OutputSceneRenderPass* pass : renderPasses)
        pass->ErasePixels();
}

void OutputScene::DeletePassBuffer(void const* key)
{
    if (key == nullptr)
        return;
    std::lock_guard<std::mutex> lock(SceneMutex());
    // Every pass: one host buffer may be bound to several AOVs.
    for (OutputSceneRenderPass* pass : renderPasses) {
        if (pass->FindPassBuffer(key) == nullptr || !pass->DeleteRenderPassBuffer(key))
            continue;
        // Id 0 keeps its pass: the beauty pass is always reused.
        const auto slot = static_cast<size_t>(pass->PassId());
        if (pass->PassId() > 0 && slot < m_passIndex.size())
            m_passIndex[slot] = 0;
    }
}

bool OutputScene::HasPassBuffer(void const* key)
{
    std::lock_guard<std::mutex> lock(SceneMutex());
    return std::any_of(renderPasses.begin(), renderPasses.end(),
                       [key](OutputSceneRenderPass const* pass) { return pass->FindPassBuffer(key) != nullptr; });
}

OutputSceneRenderPass* OutputScene::GetRenderPass(std::string const& name)
{
    const auto found = m_passNames.find(name);
    return found == m_passNames.end() ? nullptr : PassAt(found->second);
}

OutputSceneRenderPass* OutputScene::FindRenderPass(std::string const& name)
{
    std::lock_guard<std::mutex> lock(SceneMutex());
    return GetRenderPass(name);
}

OutputSceneRenderPass* OutputScene::GetRenderPass(size_t index)
{
    std::lock_guard<std::mutex> lock(SceneMutex());
    return PassAt(index);
}

void OutputScene::DisplayImages(const Quorel::ApiArray<Quorel::ApiRenderImage>& images)
{
    if (!renderingActive.load())
        return;
    std::lock_guard<std::mutex> lock(SceneMutex());
    const double now = RenderTime();
    imageInterval = now - lastImageTime;
    lastImageTime = now;

    uint64_t level = 0;
    for (const Quorel::ApiRenderImage& image : images) {
        if (image.pixels == nullptr)
            continue;
        OutputSceneRenderPass* pass = GetRenderPass(image.renderPassId);
        if (pass == nullptr)
            continue;
        if (image.width == pass->Width() && image.height == pass->Height())
            pass->SetImageStatistics(image.maxSamplesPerPixel, image.samplesPerPixel);
        pass->UpdatePixels(static_cast<unsigned char const*>(image.pixels), image.width, image.height, image.type);
        level = std::max(level, image.changeLevel);
    }
    // Only deliveries write these, and they hold the scene mutex: plain
    // stores publish them to the gate's unlocked reads.
    m_imageUpdateCount.store(m_imageUpdateCount.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    if (level > m_imageUpdateLevel.load(std::memory_order_relaxed))
        m_imageUpdateLevel.store(level, std::memory_order_release);
}
