// Image and scene export of the output scene: what completed frames and
// finished animations write.

#include "QuorelOutputScene/OutputScene.h"

#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiSceneExporter.h"

namespace {

void ReleaseExporters(OutputScene::ExportSceneSettings& settings)
{
    if (settings.sceneExporter != nullptr)
        settings.sceneExporter->destroy();
    if (settings.geometryExporter != nullptr)
        settings.geometryExporter->destroy();
    settings.sceneExporter = nullptr;
    settings.geometryExporter = nullptr;
}

} // namespace

OutputScene::ExportSceneSettings::~ExportSceneSettings()
{
    // An unfinished export writes nothing; once the SDK is gone, so are they.
    if (QuorelSession::QuorelSDKStarted())
        ReleaseExporters(*this);
}

bool OutputScene::ExportFrameComplete()
{
    return false;
}

void OutputScene::ExportAnimationComplete()
{
    if (!QuorelSession::QuorelSDKStarted())
        return;
    if (m_userSceneExport.sceneExporter != nullptr)
        m_userSceneExport.sceneExporter->finish(TimeFPS(), false, false);
    ReleaseExporters(m_userSceneExport);
}

bool OutputScene::ExportQPAK(ExportSceneSettings&)
{
    return false;
}
