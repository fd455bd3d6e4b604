#pragma once

#include "Scene/SceneVolume.h"

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The volume item of the output scene; element type of the scene's volume
/// list.
class OutputSceneVolume final : public SceneVolume {
public:
    explicit OutputSceneVolume(OutputScene* scene) : SceneVolume(scene) {}

    /// The node that places the item at its collected transforms, to be
    /// connected into the scene geometry. Not built yet: null.
    Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph&, bool /*rebuild*/) { return nullptr; }
};
