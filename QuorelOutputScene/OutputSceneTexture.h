#pragma once

#include "Scene/SceneTexture.h"

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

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

    /// Builds the texture's image nodes as needed and returns its colour
    /// output (its alpha output with `alpha`). Not built yet: null.
    Quorel::ApiNode* BuildTexture(Quorel::ApiNodeGraph& graph, bool evaluate, bool alpha);

    /// The image node that reads the texture's colour, respectively its alpha;
    /// null until the texture is built. Render thread.
    Quorel::ApiNode* ColorImageNode() const { return m_colorImageNode; }
    Quorel::ApiNode* AlphaImageNode() const { return m_alphaImageNode; }

private:
    Quorel::ApiNode* m_colorImageNode = nullptr;
    Quorel::ApiNode* m_alphaImageNode = nullptr;
};
