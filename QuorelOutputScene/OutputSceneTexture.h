#pragma once

#include "Scene/SceneTexture.h"

/// The texture item the Hydra layer creates and the material slots hold; the
/// output layer builds its image nodes from the scene texture's members.
class OutputSceneTexture : public SceneTexture {
public:
    /// An unfiled texture of the scene's texture registry.
    explicit OutputSceneTexture(OutputScene* scene);
    ~OutputSceneTexture() override;

    /// The representative of `item` when it is an output texture; null for a
    /// null item and for any other kind. No lock.
    static OutputSceneTexture* GetReference(SceneItem* item);
};
