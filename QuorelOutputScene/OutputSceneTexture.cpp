#include "QuorelOutputScene/OutputSceneTexture.h"

OutputSceneTexture::OutputSceneTexture(OutputScene* scene) : SceneTexture(scene) {}

OutputSceneTexture::~OutputSceneTexture() = default;

OutputSceneTexture* OutputSceneTexture::GetReference(SceneItem* item)
{
    return dynamic_cast<OutputSceneTexture*>(SceneItem::ReferenceItem(item));
}

Quorel::ApiNode* OutputSceneTexture::BuildTexture(Quorel::ApiNodeGraph&, bool, bool)
{
    return nullptr;
}
