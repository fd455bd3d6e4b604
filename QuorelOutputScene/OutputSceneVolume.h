#pragma once

#include "Scene/SceneVolume.h"

/// The volume item of the output scene; element type of the scene's volume
/// list.
class OutputSceneVolume final : public SceneVolume {
public:
    explicit OutputSceneVolume(OutputScene* scene) : SceneVolume(scene) {}
};
