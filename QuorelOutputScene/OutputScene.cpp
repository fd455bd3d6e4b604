#include "QuorelOutputScene/OutputScene.h"

#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiRenderEngine.h"

OutputScene::OutputScene()
{
    QuorelSession::StartScene(this);
}

OutputScene::~OutputScene()
{
    QuorelSession::StopScene(this);
    PurgeHash();
}

void OutputScene::RenderActivate(bool active)
{
    m_renderActive.store(active);
}

void OutputScene::DisplayImages(const Quorel::ApiArray<Quorel::ApiRenderImage>& images)
{
    if (!m_renderActive.load())
        return;
    uint64_t level = 0;
    for (const Quorel::ApiRenderImage& image : images) {
        if (image.changeLevel > level)
            level = image.changeLevel;
    }
    uint64_t seen = m_imageUpdateLevel.load();
    while (level > seen && !m_imageUpdateLevel.compare_exchange_weak(seen, level)) {
    }
    m_imageUpdateCount.fetch_add(1);
}

bool OutputScene::ShowQuorelWindow(bool show)
{
    if (m_showQuorelWindow.exchange(show) == show)
        return false;
    return QuorelSession::ShowQuorelWindow(show);
}
