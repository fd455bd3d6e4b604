#include "QuorelOutputScene/OutputSceneMaterial.h"

OutputSceneMaterial::OutputSceneMaterial(OutputScene* scene) : SceneMaterial(scene) {}

OutputSceneMaterial::~OutputSceneMaterial() = default;

void OutputSceneMaterial::BuildMaterial(Quorel::ApiNodeGraph&, bool, bool) {}

OutputSceneColorVertexMaterial::OutputSceneColorVertexMaterial(OutputScene* scene, std::string const& attributeName)
    : SceneMaterial(scene), SceneColorVertexMaterial(scene, attributeName), OutputSceneMaterial(scene)
{
}

OutputSceneColorVertexMaterial::~OutputSceneColorVertexMaterial() = default;

OutputSceneUSDPreviewSurfaceMaterial::OutputSceneUSDPreviewSurfaceMaterial(OutputScene* scene,
                                                                           QuorelVec::Vec3<float> diffuse)
    : SceneMaterial(scene), SceneUSDPreviewSurfaceMaterial(scene), OutputSceneMaterial(scene)
{
    parameters.diffuseColor = diffuse;
}

OutputSceneUSDPreviewSurfaceMaterial::~OutputSceneUSDPreviewSurfaceMaterial() = default;

OutputSceneDefaultVolumeMedium::OutputSceneDefaultVolumeMedium(OutputScene* scene)
    : SceneMaterial(scene), OutputSceneMaterial(scene)
{
}

OutputSceneDefaultVolumeMedium::~OutputSceneDefaultVolumeMedium() = default;

OutputSceneRenderTargetMaterial::OutputSceneRenderTargetMaterial(OutputScene* scene)
    : SceneMaterial(scene), OutputSceneMaterial(scene)
{
    kind = kKindRenderTarget;
}

OutputSceneRenderTargetMaterial::~OutputSceneRenderTargetMaterial() = default;

Quorel::ApiNode* OutputSceneRenderTargetMaterial::GetRenderTargetNode() const
{
    return nullptr;
}
