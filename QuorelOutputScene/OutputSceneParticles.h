#pragma once

// Output particles: a points cloud drawn as one analytic sphere scattered
// once per point, coloured per point through an instance-colour image, then
// placed once per instance of the points prim.
//
// The point arrays are the item's own copies and stay until the points prim
// refills them: a rebuild that only the bound material caused (an edit, or
// its removal) builds from them again.

#include "QuorelOutputScene/OutputScenePlacement.h"
#include "Scene/SceneParticles.h"

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The particles item of the output scene; element type of the scene's
/// particles list. Built on the host's render thread, inside the render
/// update.
class OutputSceneParticles final : public SceneParticles {
public:
    /// An empty, dirty item of the scene's particles registry.
    explicit OutputSceneParticles(OutputScene* scene);
    /// Destroys the nodes (while the SDK is started); marks nothing dirty, as
    /// it runs inside the registry's purge.
    ~OutputSceneParticles() override;

    /// Empties the item (`SceneParticles::Clear`) and destroys its nodes.
    void Clear() override;

    /// Builds the sphere, its material, the layer map and the scatter of one
    /// sphere per point, when `rebuild` is set, the material changed or a
    /// node is missing. Without points the nodes go. Nothing while the SDK is
    /// not started.
    void BuildParticles(Quorel::ApiNodeGraph& graph, bool rebuild);
    /// Builds the particles as needed and returns the node that places them
    /// at their collected transforms, to be connected into the scene
    /// geometry; null without transforms or points. `evaluate` is not used:
    /// every node is evaluated once its writes are done.
    Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate);

    /// The nodes, null until built: the sphere and the scatter of the points.
    Quorel::ApiNode* SphereNode() const { return m_sphere; }
    Quorel::ApiNode* ParticleScatterNode() const { return m_particleScatter; }

private:
    void BuildSphereMaterial();
    void DestroyParticleNodes();

    Quorel::ApiNode* m_sphere = nullptr;
    Quorel::ApiNode* m_particleScatter = nullptr;
    OutputSceneLayerMap m_layerMap;
    OutputScenePlacement m_placement;
};
