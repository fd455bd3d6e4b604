#pragma once

// The scene camera as the output scene holds it.

#include "Scene/SceneCamera.h"

/// The scene camera's class: the scene description's camera, from which the
/// output scene builds the renderer's camera.
class OutputSceneCamera : public SceneCamera {
public:
    using SceneCamera::SceneCamera;
};
