#pragma once

// The render target: the renderer node at the root of everything rendered.

#include "Quorel/QuorelEnums.h"
#include "Quorel/QuorelVec.h"

#include <cstdint>
#include <vector>

class OutputScene;

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// Builds and updates the output scene's render-target node once per changed
/// frame: kernel, film, animation, environment, geometry, render passes,
/// camera, render layer and ray epsilon, asking the output items to rebuild
/// only what changed. Owns the render-target node (unless a render-target
/// material supplies one) and the nodes that join the geometry under it.
/// Lives as long as its scene and runs only on the host's render thread,
/// inside the scene's render update; takes no lock.
class OutputSceneRenderTarget final {
public:
    /// Holds no node until the first build.
    explicit OutputSceneRenderTarget(OutputScene* scene);
    /// Destroys the group, placement and target nodes it created, while the
    /// renderer SDK is started.
    ~OutputSceneRenderTarget();

    OutputSceneRenderTarget(OutputSceneRenderTarget const&) = delete;
    OutputSceneRenderTarget& operator=(OutputSceneRenderTarget const&) = delete;

    /// Builds or updates the render target from the scene's change flags and
    /// returns its node: the render-target material's when it yields one,
    /// else this object's own. Clears the passes-changed and
    /// environment-changed flags, sets the scene-changed flag after the
    /// camera was written, refills the scene's id list when the geometry is
    /// placed; the other flags are the scene's to clear. A build that finds
    /// nothing changed writes nothing. Null (building nothing) while the SDK
    /// is not started or the scene has no camera.
    Quorel::ApiNode* BuildRenderTarget(Quorel::ApiNodeGraph& graph);

    /// Writes `size` into the film's resolution (evaluated) unless it holds
    /// it already; nothing before a build found the film node.
    void SetResolution(QuorelVec::Vec2<int> size);

    /// Builds the AOV node of every render pass under `target`'s AOV group,
    /// after giving the group one pin per pass with an AOV node. Nothing
    /// without a target, an AOV group or a started SDK.
    void BuildRenderPasses(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target, bool evaluate);

    /// The render-target node this object created, or null; null too while a
    /// render-target material supplies the node.
    Quorel::ApiNode* TargetNode() const { return m_targetNode; }
    /// The render-target node in use: the render-target material's when it
    /// has built one, else this object's own; null before either exists.
    Quorel::ApiNode* TargetInUse() const;

    /// Rises whenever the dome environment's chain gets new nodes (its
    /// environment node or an addition): textures the dome lights made in an
    /// older chain may have died with it, and a dead node's address may name
    /// a new one, so a dome light reuses its texture only within the
    /// generation it made it in. Render thread.
    uint64_t EnvironmentGeneration() const { return m_environmentGeneration; }

private:
    // One value last written into a pin (see WritePin).
    struct WrittenPin {
        Quorel::ApiNode const* node;
        Quorel::PinId pin;
        Quorel::AttributeType type;
        unsigned char bytes[16];
    };

    // The steps of a build, in order.
    Quorel::ApiNode* BuildTargetNode(Quorel::ApiNodeGraph& graph, bool settingsDirty, bool evaluate, bool& rebuilt);
    void BuildEnvironment(Quorel::ApiNode* target, Quorel::NodeType type, bool wantDefault, bool evaluate);
    void BuildDefaultEnvironment(Quorel::ApiNode* target, Quorel::NodeType type, bool evaluate);
    void BuildDomeEnvironment(Quorel::ApiNode* target, bool evaluate);
    void BuildGeometry(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target, bool headlightCleared, bool evaluate);
    void DestroyOwnTarget();

    // Writes `value` into the pin unless this object's last write there was
    // the same value (evaluated).
    template <class T>
    void WritePin(Quorel::ApiNode* node, Quorel::PinId pin, T const& value);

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
    uint64_t m_environmentGeneration = 1;

    // The target of the last build: its pins' nodes are those remembered.
    Quorel::ApiNode* m_builtTarget = nullptr;
    // What the default environment node was made of.
    Quorel::NodeType m_defaultEnvironmentType = Quorel::NT_UNKNOWN;
    QuorelVec::Vec3<float> m_defaultEnvironmentColor;
    // The values written into pins under the target by the steps that run
    // on every build. Every accepted write raises the renderer's change
    // level, which restarts the render, so an unchanged value is not written
    // again; forgotten whenever settings may have written those pins.
    std::vector<WrittenPin> m_writtenPins;
};
