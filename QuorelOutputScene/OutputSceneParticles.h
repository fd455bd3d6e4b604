#pragma once

#include "Scene/SceneParticles.h"

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The particles item of the output scene; element type of the scene's
/// particles list.
class OutputSceneParticles final : public SceneParticles {
public:
    explicit OutputSceneParticles(OutputScene* scene) : SceneParticles(scene) {}

    /// The node that places the item at its collected transforms, to be
    /// connected into the scene geometry. Not built yet: null.
    Quorel::ApiNode* BuildPlacement(Quorel::ApiNodeGraph&, bool /*rebuild*/, bool /*evaluate*/) { return nullptr; }
};
