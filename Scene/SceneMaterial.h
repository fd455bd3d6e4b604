#pragma once

// Materials and their parameter sets.
//
// Every parameter that reaches the renderer is content, so equal materials of
// different prims share one representative and one set of renderer nodes.
// Texture slots count by their textures' representatives: two materials whose
// slots hold different texture items of equal content are equal.
//
// The parameter sets derive virtually from `SceneMaterial` so that the output
// layer can join each with its output role, which derives virtually from it
// too: one material item inside every output material.
//
// No material files itself: its creator names and fills it, then calls
// `Update`, so a half-built material is never visible to other sync threads.

#include "Scene/SceneHash.h"

#include "Quorel/QuorelVec.h"

#include <map>
#include <string>
#include <tuple>

class OutputScene;

/// The scene item of a material: the scene and the material kind. A bare
/// `SceneMaterial` (kind -1) is the default volume medium's; every other kind
/// is one of the parameter sets below or an output layer material.
class SceneMaterial : public SceneItem {
public:
    /// Material kinds. The preview-surface, standard-surface and universal
    /// sets share one number; their classes tell them apart.
    enum Kind {
        kKindBare = -1,
        kKindColor = 0,
        kKindColorVertex = 1,
        kKindSurface = 3,
        kKindNodeTree = 5,
        kKindRenderTarget = 6
    };

    /// An unfiled, dirty material of the scene's material registry, kind -1.
    explicit SceneMaterial(OutputScene* scene);
    ~SceneMaterial() override;

    /// The kind (4 bytes).
    SceneHashValue GetHash() override;
    using SceneItem::IsEqual;
    /// Another material of the same kind.
    bool IsEqual(SceneItem const* other) const override;

    /// Restores the set's parameters to their defaults and marks the material
    /// dirty; texture slots stay. The Hydra layer calls it before refilling a
    /// material from a changed network.
    virtual void DefaultMaterial();
    /// Called by the update pass on every representative before it is
    /// collected; nothing here. Runs under the material registry's mutex: an
    /// override may free the material's own released data, and never locks,
    /// marks, files or removes an item.
    virtual void Purge();

    /// The representative of `item` as a material; null for null and when the
    /// representative is no material. Meshes compare their slots with it.
    static SceneMaterial* GetReference(SceneItem* item);

    OutputScene* scene;
    int kind = kKindBare;

protected:
    /// Rule of texture slots in hashes: the representative's hash, nothing for
    /// an empty slot.
    void AddTextureHash(SceneItem* texture) { AddHash(static_cast<SceneItem const*>(texture)); }
    /// Rule of texture slots in comparisons: the same representative texture,
    /// or both empty.
    static bool SameTexture(SceneItem* a, SceneItem* b);
    /// Removes every texture item of `slots` and empties the slots.
    static void RemoveTextures(SceneItem** slots, size_t count);
};

/// One plain colour (kind 0).
class SceneColorMaterial : public virtual SceneMaterial {
public:
    /// Unfiled; its creator files it.
    SceneColorMaterial(OutputScene* scene, QuorelVec::Vec3<float> colour);
    ~SceneColorMaterial() override;

    SceneHashValue GetHash() override;
    using SceneMaterial::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultMaterial() override;

    QuorelVec::Vec3<float> color;
};

/// A diffuse colour read from the named vertex colour attribute (kind 1).
class SceneColorVertexMaterial : public virtual SceneMaterial {
public:
    /// Unfiled; its creator names and files it.
    SceneColorVertexMaterial(OutputScene* scene, std::string name);
    ~SceneColorVertexMaterial() override;

    SceneHashValue GetHash() override;
    using SceneMaterial::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultMaterial() override;

    std::string attributeName;
};

/// The inputs and textures of a USD preview surface (kind 3). The opacity
/// threshold and its texture are not content.
class SceneUSDPreviewSurfaceMaterial : public virtual SceneMaterial {
public:
    /// Texture slots, in slot order.
    enum Slot {
        kDiffuseColor,
        kEmissiveColor,
        kSpecularColor,
        kClearcoat,
        kClearcoatRoughness,
        kMetallic,
        kRoughness,
        kDisplacement,
        kNormal,
        kIor,
        kOpacity,
        kOpacityThreshold,
        kOcclusion,
        kSlotCount
    };

    /// The inputs of the same names; the defaults are `DefaultMaterial`'s.
    struct Parameters {
        QuorelVec::Vec3<float> diffuseColor{0.18f, 0.18f, 0.18f};
        QuorelVec::Vec3<float> emissiveColor{0, 0, 0};
        QuorelVec::Vec3<float> specularColor{0.18f, 0.18f, 0.18f};
        QuorelVec::Vec3<float> normal{0, 0, 1};
        QuorelVec::Vec3<float> clearcoat{0, 0, 0};
        float clearcoatRoughness = 0.01f;
        float metallic = 0;
        float roughness = 0.5f;
        float opacity = 1;
        float opacityThreshold = 0;
        float ior = 1.5f;
        float displacement = 0;
        float occlusion = 1;
        int useSpecularWorkflow = 0;
    };

    /// Unfiled, with the defaults and empty slots; its creator fills and files it.
    explicit SceneUSDPreviewSurfaceMaterial(OutputScene* scene);
    ~SceneUSDPreviewSurfaceMaterial() override;

    SceneHashValue GetHash() override;
    using SceneMaterial::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    /// Empties the primvar inputs and restores the parameters; slots stay.
    void DefaultMaterial() override;
    /// Removes the texture items of the slots with the material.
    void RemoveItem() override;

    /// Input name to primvar name, for inputs read from a primvar.
    std::map<std::string, std::string> primvarInputs;
    Parameters parameters;
    /// Owned texture items (`OutputSceneTexture`), or null.
    SceneItem* textures[kSlotCount] = {};
};

/// The inputs of a MaterialX standard surface (kind 3), named as there.
class SceneMTXStandardSurfaceMaterial : public virtual SceneMaterial {
public:
    struct Parameters {
        float base = 0.8f;
        QuorelVec::Vec3<float> baseColor{1, 1, 1};
        float diffuseRoughness = 0;
        float metalness = 0;
        float specular = 1;
        QuorelVec::Vec3<float> specularColor{1, 1, 1};
        float specularRoughness = 0.2f;
        float specularIOR = 1.5f;
        float specularAnisotropy = 0;
        float specularRotation = 0;
        float transmission = 0;
        QuorelVec::Vec3<float> transmissionColor{1, 1, 1};
        float transmissionDepth = 0;
        QuorelVec::Vec3<float> transmissionScatter{0, 0, 0};
        float transmissionScatterAnisotropy = 0;
        float transmissionDispersion = 0;
        float transmissionExtraRoughness = 0;
        float subsurface = 0;
        QuorelVec::Vec3<float> subsurfaceColor{1, 1, 1};
        QuorelVec::Vec3<float> subsurfaceRadius{1, 1, 1};
        float subsurfaceScale = 1;
        float subsurfaceAnisotropy = 0;
        float sheen = 0;
        QuorelVec::Vec3<float> sheenColor{1, 1, 1};
        float sheenRoughness = 0.3f;
        float coat = 0;
        QuorelVec::Vec3<float> coatColor{1, 1, 1};
        float coatRoughness = 0.1f;
        float coatAnisotropy = 0;
        float coatRotation = 0;
        float coatIOR = 1.5f;
        float coatAffectColor = 0;
        float coatAffectRoughness = 0;
        float thinFilmThickness = 0;
        float thinFilmIOR = 1.5f;
        float emission = 0;
        QuorelVec::Vec3<float> emissionColor{1, 1, 1};
        QuorelVec::Vec3<float> opacity{1, 1, 1};
        bool thinWalled = false;

        /// Every parameter in order: the one list for hash and comparison.
        auto Tie() const
        {
            return std::tie(base, baseColor, diffuseRoughness, metalness, specular, specularColor,
                            specularRoughness, specularIOR, specularAnisotropy, specularRotation, transmission,
                            transmissionColor, transmissionDepth, transmissionScatter, transmissionScatterAnisotropy,
                            transmissionDispersion, transmissionExtraRoughness, subsurface, subsurfaceColor,
                            subsurfaceRadius, subsurfaceScale, subsurfaceAnisotropy, sheen, sheenColor,
                            sheenRoughness, coat, coatColor, coatRoughness, coatAnisotropy, coatRotation, coatIOR,
                            coatAffectColor, coatAffectRoughness, thinFilmThickness, thinFilmIOR, emission,
                            emissionColor, opacity, thinWalled);
        }
    };

    /// Unfiled, with the defaults; its creator fills and files it.
    explicit SceneMTXStandardSurfaceMaterial(OutputScene* scene);
    ~SceneMTXStandardSurfaceMaterial() override;

    SceneHashValue GetHash() override;
    using SceneMaterial::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    /// Empties the primvar inputs and restores the parameters.
    void DefaultMaterial() override;

    std::map<std::string, std::string> primvarInputs;
    Parameters parameters;
};

/// The parameters and textures of the renderer's universal material (kind
/// 3). The opacity threshold, its texture and the two texts are not compared.
class SceneUniversalMaterial : public virtual SceneMaterial {
public:
    enum Slot {
        kAlbedo,
        kEmission,
        kSpecular,
        kTransmission,
        kCoating,
        kCoatingRoughness,
        kCoatingIndex,
        kMetallic,
        kRoughness,
        kDisplacement,
        kNormal,
        kIndex,
        kOpacity,
        kOpacityThreshold,
        kOcclusion,
        kSlotCount
    };

    struct Parameters {
        QuorelVec::Vec4<float> albedo{0.18f, 0.18f, 0.18f, 1};
        QuorelVec::Vec4<float> emission{0, 0, 0, 0}; ///< no emission while its colour is black
        QuorelVec::Vec4<float> specular{0.18f, 0.18f, 0.18f, 1};
        QuorelVec::Vec4<float> transmission{0, 0, 0, 0};
        QuorelVec::Vec4<float> normal{0, 0, 1, 0};
        QuorelVec::Vec4<float> coating{0, 0, 0, 0};
        float coatingRoughness = 0.01f;
        float coatingIndex = 1;
        float metallic = 0;
        float roughness = 0.5f;
        float displacement = 0;
        float index = 1.5f;
        float opacity = 1;
        float opacityThreshold = 0;
        float occlusion = 1;
        bool useSpecularWorkflow = false;
    };

    /// Unfiled, with the defaults and empty slots; its creator fills and files it.
    explicit SceneUniversalMaterial(OutputScene* scene);
    ~SceneUniversalMaterial() override;

    SceneHashValue GetHash() override;
    using SceneMaterial::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    /// Restores the parameters; slots and texts stay.
    void DefaultMaterial() override;
    /// Removes the texture items of the slots with the material.
    void RemoveItem() override;

    Parameters parameters;
    /// Owned texture items (`OutputSceneTexture`), or null.
    SceneItem* textures[kSlotCount] = {};
    std::string firstText;
    std::string secondText;
};
