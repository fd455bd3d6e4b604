#pragma once

// The render target: the renderer node at the root of everything rendered.

#include "Quorel/QuorelVec.h"

#include <cstdint>

class OutputScene;

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// Builds and owns the output scene's render-target node and the geometry
/// nodes that join the scene under it. Lives as long as its scene and runs
/// only on the host's render thread, inside the scene's render update.
class OutputSceneRenderTarget final {
public:
    /// Holds no node until the first build.
    explicit OutputSceneRenderTarget(OutputScene* scene);
    /// Destroys the nodes it created, while the renderer SDK is started.
    ~OutputSceneRenderTarget();

    OutputSceneRenderTarget(OutputSceneRenderTarget const&) = delete;
    OutputSceneRenderTarget& operator=(OutputSceneRenderTarget const&) = delete;

    /// Creates the render-target node in `graph` on first use and gives its
    /// film the scene's full render size. Returns the node; null while the SDK
    /// is not started or the scene has no camera.
    Quorel::ApiNode* BuildRenderTarget(Quorel::ApiNodeGraph& graph);

    /// Writes `size` into the film's resolution (evaluated); nothing before a
    /// build found the film node.
    void SetResolution(QuorelVec::Vec2<int> size);

    /// The render-target node this object created, or null.
    Quorel::ApiNode* TargetNode() const { return m_targetNode; }

private:
    OutputScene* m_scene;
    Quorel::ApiNode* m_targetNode = nullptr;
    // Refreshed by every build from the target's film-settings pin.
    Quorel::ApiNode* m_filmNode = nullptr;
    Quorel::ApiNode* m_domeEnvironmentNode = nullptr;
    Quorel::ApiNode* m_defaultEnvironmentNode = nullptr;
    Quorel::ApiNode* m_geometryRoot = nullptr;
    Quorel::ApiNode* m_groupNode = nullptr;
    Quorel::ApiNode* m_placementNode = nullptr;
    uint32_t m_inputCount = 0;
};
