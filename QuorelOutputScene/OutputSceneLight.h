#pragma once

// Output lights: each joins a scene light kind with the output role through
// virtual bases, so one object holds one `SceneLight`. The scene's light lists
// hold `OutputSceneLight*`; downcasts go through `dynamic_cast`.

#include "Scene/SceneLight.h"

/// The output role of every light kind; its renderer nodes come with the
/// output scene's light build.
class OutputSceneLight : public virtual SceneLight {
public:
    explicit OutputSceneLight(OutputScene* scene);
    ~OutputSceneLight() override;
};

class OutputSceneDomeLight : public virtual SceneDomeLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneDomeLight(OutputScene* scene);
    ~OutputSceneDomeLight() override;
};

class OutputSceneRectLight : public virtual SceneRectLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneRectLight(OutputScene* scene);
    ~OutputSceneRectLight() override;
};

class OutputSceneDiskLight : public virtual SceneDiskLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneDiskLight(OutputScene* scene);
    ~OutputSceneDiskLight() override;
};

class OutputSceneCylinderLight : public virtual SceneCylinderLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneCylinderLight(OutputScene* scene);
    ~OutputSceneCylinderLight() override;
};

class OutputSceneSphereLight : public virtual SceneSphereLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneSphereLight(OutputScene* scene);
    ~OutputSceneSphereLight() override;
};

/// A point light is an output sphere light with the point kind's content.
class OutputScenePointLight : public virtual ScenePointLight, public virtual OutputSceneSphereLight {
public:
    explicit OutputScenePointLight(OutputScene* scene);
    ~OutputScenePointLight() override;
};

class OutputSceneDistantLight : public virtual SceneDistantLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneDistantLight(OutputScene* scene);
    ~OutputSceneDistantLight() override;

    /// Places every transform sample far out along its own Z axis, the side
    /// its light comes from, keeping rotation and scale: the renderer's sun
    /// direction is read from that position.
    void SetupTransformation() override;
};
