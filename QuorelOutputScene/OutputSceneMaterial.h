#pragma once

// Output materials: each joins a scene material kind with the output role
// through virtual bases, so one object holds one `SceneMaterial`. Scene items
// hold their materials as `OutputSceneMaterial*`; downcasts go through
// `dynamic_cast`.

#include "Scene/SceneMaterial.h"

#include <string>

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The output role of every material kind. The render-target build calls its
/// builder on the host's render thread, inside the render update.
class OutputSceneMaterial : public virtual SceneMaterial {
public:
    explicit OutputSceneMaterial(OutputScene* scene);
    ~OutputSceneMaterial() override;

    /// Builds the material's nodes when `rebuild` is set. No kind builds any
    /// yet.
    virtual void BuildMaterial(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate);
};

/// A diffuse material coloured by the mesh colour attribute of the given
/// name. Not filed and unnamed: its owner names it, then calls `Update`.
class OutputSceneColorVertexMaterial : public virtual SceneColorVertexMaterial, public virtual OutputSceneMaterial {
public:
    OutputSceneColorVertexMaterial(OutputScene* scene, std::string const& attributeName);
    ~OutputSceneColorVertexMaterial() override;
};

/// A preview-surface material with every default but its diffuse colour. Not
/// filed and unnamed: its owner names it, then calls `Update`.
class OutputSceneUSDPreviewSurfaceMaterial : public virtual SceneUSDPreviewSurfaceMaterial,
                                             public virtual OutputSceneMaterial {
public:
    OutputSceneUSDPreviewSurfaceMaterial(OutputScene* scene, QuorelVec::Vec3<float> diffuse);
    ~OutputSceneUSDPreviewSurfaceMaterial() override;
};

/// The medium of volumes that have none: a bare material (kind -1). Not filed
/// and unnamed: its owner names it, then calls `Update`.
class OutputSceneDefaultVolumeMedium : public virtual OutputSceneMaterial {
public:
    explicit OutputSceneDefaultVolumeMedium(OutputScene* scene);
    ~OutputSceneDefaultVolumeMedium() override;
};

/// The material whose root is a renderer render-target node (kind 6); the
/// update pass makes the last one it collects the scene's render-target
/// material. Not filed and unnamed: its owner names it, then calls `Update`.
class OutputSceneRenderTargetMaterial : public virtual OutputSceneMaterial {
public:
    explicit OutputSceneRenderTargetMaterial(OutputScene* scene);
    ~OutputSceneRenderTargetMaterial() override;

    /// The render-target node the material's network built, which the render
    /// target then uses instead of its own; null before a build, and until
    /// the network is built at all.
    Quorel::ApiNode* GetRenderTargetNode() const;
};
