#include "QuorelOutputScene/OutputScene.h"

#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiRenderEngine.h"

OutputScene::OutputScene()
{
    // Every pass buffer this scene binds reads delivered rows last to first.
    flip = true;
    QuorelSession::StartScene(this);
}

OutputScene::~OutputScene()
{
    QuorelSession::StopScene(this);
    {
        std::lock_guard<std::mutex> lock(SceneMutex());
        for (OutputSceneRenderPass* pass : renderPasses)
            delete pass;
        renderPasses.clear();
    }
    PurgeHash();
}

void OutputScene::RenderActivate(bool active)
{
    Scene::RenderActivate(active);
    m_isRendering.store(false);
}

void OutputScene::DisplayImages(const Quorel::ApiArray<Quorel::ApiRenderImage>& images)
{
    if (!renderingActive.load())
        return;
    std::lock_guard<std::mutex> lock(SceneMutex());
    uint64_t level = m_imageUpdateLevel.load();
    for (const Quorel::ApiRenderImage& image : images) {
        if (image.changeLevel > level)
            level = image.changeLevel;
    }
    m_imageUpdateLevel.store(level);
    m_imageUpdateCount.fetch_add(1);
}

bool OutputScene::ShowQuorelWindow(bool show)
{
    if (m_showQuorelWindow.exchange(show) == show)
        return false;
    return QuorelSession::ShowQuorelWindow(show);
}

void OutputScene::QuorelWindowClosed()
{
    m_showQuorelWindow.store(false);
    sdkWindow.store(false);
}
