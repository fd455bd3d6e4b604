#pragma once

#include "Scene/Scene.h"

/// The output side of one render delegate's scene: builds the renderer's node
/// graph from the scene description it derives from.
class OutputScene final : public Scene {
public:
    OutputScene();
    /// Deletes the removed items while the whole object still exists, so
    /// that items' destructors may still reach the output side.
    ~OutputScene();
};
