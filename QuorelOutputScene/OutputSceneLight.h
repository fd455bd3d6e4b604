#pragma once

// Output lights: each joins a scene light kind with the output role through
// virtual bases, so one object holds one `SceneLight`. The scene's light lists
// hold `OutputSceneLight*`; downcasts go through `dynamic_cast`.

#include "Scene/SceneLight.h"

#include "Quorel/QuorelEnums.h"

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The output role of every light kind. The render-target build calls its
/// builders on the host's render thread, inside the render update.
class OutputSceneLight : public virtual SceneLight {
public:
    explicit OutputSceneLight(OutputScene* scene);
    ~OutputSceneLight() override;

    /// The node that stands for the light, (re)built when `rebuild` is set or
    /// it is missing. No kind builds one yet: null.
    virtual Quorel::ApiNode* BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate);
    /// The node that places the light at its transforms, to be connected into
    /// the scene geometry; null without a light node. Null for now.
    virtual Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph& graph, bool evaluate);
    /// Destroys the light's nodes; true. There are none yet.
    bool ClearLight();
};

class OutputSceneDomeLight : public virtual SceneDomeLight, public virtual OutputSceneLight {
public:
    explicit OutputSceneDomeLight(OutputScene* scene);
    ~OutputSceneDomeLight() override;

    /// Writes the light's environment texture into `pin` of `node` (the
    /// render target's environment, or an addition of several dome lights)
    /// and returns it. Not built yet: nothing, null.
    Quorel::ApiNode* BuildEnvironment(Quorel::ApiNode* node, Quorel::PinId pin, bool evaluate);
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
