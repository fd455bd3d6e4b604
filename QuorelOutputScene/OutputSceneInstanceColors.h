#pragma once

#include "Scene/SceneHashVector.h"

/// The per-instance colours and data views of a mesh, embedded by value in
/// every mesh. The output layer packs them into renderer images; the scene
/// description only constructs, clears and destroys them.
class OutputSceneInstanceColors final : public SceneInstanceColors {
public:
    OutputSceneInstanceColors() = default;
};
