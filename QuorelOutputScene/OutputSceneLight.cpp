#include "QuorelOutputScene/OutputSceneLight.h"

// The most-derived class constructs the shared SceneLight; the kind's own
// constructor then sets the kind and its defaults.

OutputSceneLight::OutputSceneLight(OutputScene* scene) : SceneLight(scene) {}
OutputSceneLight::~OutputSceneLight() = default;

Quorel::ApiNode* OutputSceneLight::BuildLight(Quorel::ApiNodeGraph&, bool, bool)
{
    return nullptr;
}

Quorel::ApiNode* OutputSceneLight::BuildPlacement(Quorel::ApiNodeGraph&, bool)
{
    return nullptr;
}

bool OutputSceneLight::ClearLight()
{
    return true;
}

OutputSceneDomeLight::OutputSceneDomeLight(OutputScene* scene)
    : SceneLight(scene), SceneDomeLight(scene), OutputSceneLight(scene)
{
}
OutputSceneDomeLight::~OutputSceneDomeLight() = default;

Quorel::ApiNode* OutputSceneDomeLight::BuildEnvironment(Quorel::ApiNode*, Quorel::PinId, bool)
{
    return nullptr;
}

OutputSceneRectLight::OutputSceneRectLight(OutputScene* scene)
    : SceneLight(scene), SceneRectLight(scene), OutputSceneLight(scene)
{
}
OutputSceneRectLight::~OutputSceneRectLight() = default;

OutputSceneDiskLight::OutputSceneDiskLight(OutputScene* scene)
    : SceneLight(scene), SceneDiskLight(scene), OutputSceneLight(scene)
{
}
OutputSceneDiskLight::~OutputSceneDiskLight() = default;

OutputSceneCylinderLight::OutputSceneCylinderLight(OutputScene* scene)
    : SceneLight(scene), SceneCylinderLight(scene), OutputSceneLight(scene)
{
}
OutputSceneCylinderLight::~OutputSceneCylinderLight() = default;

OutputSceneSphereLight::OutputSceneSphereLight(OutputScene* scene)
    : SceneLight(scene), SceneSphereLight(scene), OutputSceneLight(scene)
{
}
OutputSceneSphereLight::~OutputSceneSphereLight() = default;

OutputScenePointLight::OutputScenePointLight(OutputScene* scene)
    : SceneLight(scene), SceneSphereLight(scene), ScenePointLight(scene), OutputSceneLight(scene),
      OutputSceneSphereLight(scene)
{
}
OutputScenePointLight::~OutputScenePointLight() = default;

OutputSceneDistantLight::OutputSceneDistantLight(OutputScene* scene)
    : SceneLight(scene), SceneDistantLight(scene), OutputSceneLight(scene)
{
}
OutputSceneDistantLight::~OutputSceneDistantLight() = default;

void OutputSceneDistantLight::SetupTransformation()
{
    constexpr double kFarAway = 1e7;
    for (SceneMatrix& matrix : transform.matrices) {
        for (int c = 0; c < 3; ++c) matrix(3, c) = kFarAway * matrix(2, c);
        matrix(3, 3) = 1;
    }
}
