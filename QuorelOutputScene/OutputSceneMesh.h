#pragma once

#include "Scene/SceneHair.h"
#include "Scene/SceneMesh.h"
#include "Scene/ScenePrimitive.h"

/// The output role of meshes, hair and procedural primitives. The scene's
/// mesh list holds these; the role gets its renderer side with the node
/// builds.
class OutputSceneMesh : public virtual SceneMesh {
public:
    explicit OutputSceneMesh(OutputScene* scene) : SceneMesh(scene) {}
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
