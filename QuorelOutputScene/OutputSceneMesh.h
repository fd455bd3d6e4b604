#pragma once

#include "Scene/SceneHair.h"
#include "Scene/SceneMesh.h"
#include "Scene/ScenePrimitive.h"

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The output role of meshes, hair and procedural primitives. The scene's
/// mesh list holds these; the render-target build places them.
class OutputSceneMesh : public virtual SceneMesh {
public:
    explicit OutputSceneMesh(OutputScene* scene) : SceneMesh(scene) {}

    /// The node that places the mesh at its collected transforms, to be
    /// connected into the scene geometry; `rebuild` rebuilds everything. Not
    /// built yet: null.
    Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph&, bool /*rebuild*/) { return nullptr; }
};

/// A hair item with the mesh output role.
class OutputSceneHair final : public virtual SceneHair, public virtual OutputSceneMesh {
public:
    explicit OutputSceneHair(OutputScene* scene) : SceneMesh(scene), SceneHair(scene), OutputSceneMesh(scene) {}
};

/// A procedural primitive with the mesh output role.
class OutputScenePrimitive final : public virtual ScenePrimitive, public virtual OutputSceneMesh {
public:
    explicit OutputScenePrimitive(OutputScene* scene)
        : SceneMesh(scene), ScenePrimitive(scene), OutputSceneMesh(scene)
    {
    }
};
