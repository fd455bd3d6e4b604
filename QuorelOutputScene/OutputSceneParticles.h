#pragma once

#include "Scene/SceneParticles.h"

/// The particles item of the output scene; element type of the scene's
/// particles list.
class OutputSceneParticles final : public SceneParticles {
public:
    explicit OutputSceneParticles(OutputScene* scene) : SceneParticles(scene) {}
};
