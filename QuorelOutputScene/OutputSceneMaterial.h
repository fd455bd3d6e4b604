#pragma once

// Output materials: each joins a scene material kind with the output role
// through virtual bases, so one object holds one `SceneMaterial`. Scene items
// hold their materials as `OutputSceneMaterial*`; downcasts go through
// `dynamic_cast`.

#include "Scene/SceneMaterial.h"

#include <string>

/// The output role of every material kind; its renderer nodes come with the
/// output scene's material build.
class OutputSceneMaterial : public virtual SceneMaterial {
public:
    explicit OutputSceneMaterial(OutputScene* scene);
    ~OutputSceneMaterial() override;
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
};
