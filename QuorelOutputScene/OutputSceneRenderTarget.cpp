#include "QuorelOutputScene/OutputSceneRenderTarget.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

OutputSceneRenderTarget::OutputSceneRenderTarget(OutputScene* scene) : m_scene(scene) {}

OutputSceneRenderTarget::~OutputSceneRenderTarget()
{
    if (!QuorelSession::QuorelSDKStarted())
        return;
    for (Quorel::ApiNode* node : {m_groupNode, m_placementNode, m_targetNode}) {
        if (node != nullptr)
            node->destroy();
    }
}

Quorel::ApiNode* OutputSceneRenderTarget::BuildRenderTarget(Quorel::ApiNodeGraph& graph)
{
    if (!QuorelSession::QuorelSDKStarted() || m_scene->Camera() == nullptr)
        return nullptr;
    if (m_targetNode == nullptr)
        m_targetNode = Quorel::ApiNode::create(Quorel::NT_RENDERTARGET, graph, true);
    if (m_targetNode == nullptr)
        return nullptr;
    m_filmNode = m_targetNode->connectedNode(Quorel::P_FILM_SETTINGS);
    SetResolution({static_cast<int>(m_scene->RenderWidth()), static_cast<int>(m_scene->RenderHeight())});
    return m_targetNode;
}

void OutputSceneRenderTarget::SetResolution(QuorelVec::Vec2<int> size)
{
    if (m_filmNode != nullptr)
        m_filmNode->setPinValue(Quorel::P_RESOLUTION, size, true);
}
