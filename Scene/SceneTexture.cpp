/*
 * Describes a texture by its file path and sampling settings, and gives it the hash and the
 * comparison by which equal textures can be recognised.
 */
#include "Scene/SceneTexture.h"

#include "QuorelOutputScene/OutputScene.h"

SceneTexture::SceneTexture(OutputScene* outputScene) : SceneItem(outputScene != nullptr ? outputScene->TextureRegistry() : nullptr), scene(outputScene)
{
}

SceneTexture::~SceneTexture() = default;

SceneHashValue SceneTexture::GetHash()
{
    // Fields are hashed only while the hash is empty; a field changed later has no effect until
    // the hash is emptied.
    if (HashEmpty()) {
        AddText(filePath);
        AddBytes(wrapS);
        AddBytes(wrapT);
        AddHash(SceneHashValue(scale));
        AddHash(SceneHashValue(bias));
        AddBytes(channel);
        AddBytes(alphaState);
        AddHash(SceneHashValue(fallback));
        AddHash(SceneHashValue(power));
        AddBytes(gamma);
        AddBytes(invert);
    }
    return m_hash;
}

bool SceneTexture::IsEqual(SceneItem const* other) const
{
    auto const* o = dynamic_cast<SceneTexture const*>(other);
    // Compares the same fields that GetHash adds; keep both in step, so that equal textures hash
    // alike.
    return o != nullptr && o->filePath == filePath && o->wrapS == wrapS && o->wrapT == wrapT && o->scale == scale &&
           o->bias == bias && o->gamma == gamma && o->channel == channel && o->alphaState == alphaState &&
           o->fallback == fallback && o->power == power && o->invert == invert;
}
