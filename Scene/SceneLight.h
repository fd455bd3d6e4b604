#pragma once

// Lights and their seven kinds.
//
// Equal lights at different places share one representative, which the
// output layer builds once and places at every sharer's transform. Sharing is
// only sound when the sharers would build the same renderer light, so every
// member the build reads is content: emission, shape, shadow, toon, shaping,
// IES, barn doors, focus, flip and offset. Only the placement is not: the
// transform, and the transforms the update pass collects on the
// representative.
//
// The kinds derive virtually from `SceneLight` so that the output layer can
// join each with its output role (which derives virtually from `SceneLight`
// too): one light item inside every output light.

#include "Scene/SceneHash.h"
#include "Scene/SceneMatrix.h"

#include "Quorel/QuorelVec.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <string>
#include <tuple>
#include <vector>

class OutputScene;

/// The scene item of a light: what it emits, how it is shaped and where it
/// is. Plain data, filled on a sync thread in this order: `SetDirty` before
/// any content changes (until the next `Update` other filings do not compare
/// against the light), then the members and the texture path (`SetPath`),
/// then `Update`. The transform (`SetTransformation`) is placement, not
/// content: it needs neither `SetDirty` nor a new `Update`.
class SceneLight : public SceneItem {
public:
    enum Kind { kDome = 0, kRect = 1, kDisk = 2, kCylinder = 3, kSphere = 4, kDistant = 5, kPoint = 6 };

    /// An unfiled light of the scene's light registry with the defaults, kind
    /// -1, and one identity transform sample at time 0.
    explicit SceneLight(OutputScene* scene);
    ~SceneLight() override;

    /// The content, in member order; the colour temperature only while it is
    /// enabled. Not the placement.
    SceneHashValue GetHash() override;
    using SceneItem::IsEqual;
    /// Another light of the same kind and content (floats numerically: a NaN
    /// equals nothing, so such a light never shares).
    bool IsEqual(SceneItem const* other) const override;
    /// Restores every member but the scene, the lists, the transform, the kind
    /// and the texture path to its default, sets both dirty flags and marks
    /// the light dirty. For constructors.
    virtual void DefaultLight();

    /// Stores `count` host samples (`times`, and 16 row-major doubles per
    /// matrix); a change marks the representative transformation-dirty.
    void SetTransformation(size_t count, float const* times, double const* matrices);
    /// Marks the group's representative (the light itself while it is in no
    /// group) transformation-dirty and the registry hash-dirty; the content
    /// hash stays. Any sync thread; reads the representative under the
    /// registry mutex, so never call it holding that.
    void SetTransformationDirty();
    /// Whether the update pass re-collects this representative's placements.
    bool TransformationDirty() const { return m_transformationDirty.load(std::memory_order_relaxed); }
    /// The output layer, once it has rebuilt the light's placement.
    void ClearTransformationDirty() { m_transformationDirty.store(false, std::memory_order_relaxed); }

    /// Sets the environment image of a dome light and, when the text changed,
    /// the texture-path-dirty flag. The path is content: call `SetDirty`
    /// before it, as before any content change. (This hides the item path's
    /// setter: set that with `SceneItem::SetPath`.)
    void SetPath(std::string const& path);
    std::string const& TexturePath() const { return m_texturePath; }
    bool TexturePathDirty() const { return m_texturePathDirty.load(std::memory_order_relaxed); }
    /// The output layer's dome light, once it has reloaded the environment.
    void ClearTexturePathDirty() { m_texturePathDirty.store(false, std::memory_order_relaxed); }

    OutputScene* scene;
    /// On a representative: one entry per sharer, filled by the update pass.
    std::vector<SceneTimeMatrix> collectedTransforms;
    /// Ids handed to the renderer with the collected transforms.
    std::vector<int> instanceIds;
    SceneTimeMatrix transform;
    int kind = -1;

    QuorelVec::Vec3<float> offset{0, 0, 0}; ///< in the light's frame, before every transform sample
    QuorelVec::Vec3<float> color{1, 1, 1};
    QuorelVec::Vec3<float> shadowColor{0, 0, 0}; ///< transmitted by the shape while shadows are on
    float intensity = 1;
    float exposure = 0;
    float colorTemperature = 6500; ///< kelvin, while enabled
    float diffuse = 1;
    float specular = 1;
    int toonPassId = 1;
    bool shadowEnable = false;
    bool colorTemperatureEnable = false;
    bool normalize = false;
    bool blackBodyNormalize = true;
    bool flipZ = false;
    bool shaping = false; ///< a cone was authored: a spot emission
    bool toon = false;
    bool toonCastShadows = true;
    bool headlight = false;
    std::string iesProfilePath;
    QuorelVec::Vec4<float> focusTint{1, 1, 1, 1};
    float coneAngle = 40; ///< degrees
    float coneSoftness = 10;
    float focus = 1;
    float iesAngleScale = 1;
    /// Left, right, top, bottom openings, then their edge softnesses.
    std::array<float, 8> barnDoors{};
    bool iesNormalize = true;

protected:
    /// Group membership changed: the placements must be collected again.
    void SharingChanged() override { m_transformationDirty.store(true, std::memory_order_relaxed); }

private:
    // The members the build reads beyond emission and kind: one list for
    // hash and comparison.
    auto BuildSettings() const
    {
        return std::tie(offset, shadowColor, toonPassId, shadowEnable, blackBodyNormalize, flipZ, shaping, toon,
                        toonCastShadows, headlight, iesProfilePath, focusTint, coneAngle, coneSoftness, focus,
                        iesAngleScale, barnDoors, iesNormalize);
    }

    std::string m_texturePath;
    // Set by sync threads (any sharer's, and the registry's sharing hook);
    // read and cleared on the render thread after the sync phase.
    std::atomic<bool> m_transformationDirty{true};
    std::atomic<bool> m_texturePathDirty{true};
};

/// An environment light (kind 0) lit by the texture path's image.
class SceneDomeLight : public virtual SceneLight {
public:
    explicit SceneDomeLight(OutputScene* scene);
    ~SceneDomeLight() override;

    using SceneLight::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
};

/// A rectangle (kind 1), width by height, emitting along its negative Z.
class SceneRectLight : public virtual SceneLight {
public:
    explicit SceneRectLight(OutputScene* scene);
    ~SceneRectLight() override;

    SceneHashValue GetHash() override;
    using SceneLight::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultLight() override;

    float width = 1;
    float height = 1;
};

/// A disk (kind 2).
class SceneDiskLight : public virtual SceneLight {
public:
    explicit SceneDiskLight(OutputScene* scene);
    ~SceneDiskLight() override;

    SceneHashValue GetHash() override;
    using SceneLight::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultLight() override;

    float radius = 0.5f;
};

/// A cylinder (kind 3).
class SceneCylinderLight : public virtual SceneLight {
public:
    explicit SceneCylinderLight(OutputScene* scene);
    ~SceneCylinderLight() override;

    SceneHashValue GetHash() override;
    using SceneLight::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultLight() override;

    float radius = 0.5f;
    float length = 1;
};

/// A sphere (kind 4).
class SceneSphereLight : public virtual SceneLight {
public:
    explicit SceneSphereLight(OutputScene* scene);
    ~SceneSphereLight() override;

    SceneHashValue GetHash() override;
    using SceneLight::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultLight() override;

    float radius = 0.5f;
};

/// A point (kind 6): a sphere of radius 0, normalized. Never equal to a
/// sphere light.
class ScenePointLight : public virtual SceneSphereLight {
public:
    explicit ScenePointLight(OutputScene* scene);
    ~ScenePointLight() override;

    using SceneSphereLight::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultLight() override;
};

/// A direction (kind 5) with an angular size in degrees.
class SceneDistantLight : public virtual SceneLight {
public:
    explicit SceneDistantLight(OutputScene* scene);
    ~SceneDistantLight() override;

    SceneHashValue GetHash() override;
    using SceneLight::IsEqual;
    bool IsEqual(SceneItem const* other) const override;
    void DefaultLight() override;
    /// Reduces every transform sample to its rotation and scale: a distant
    /// light is a direction only. The Hydra layer calls it after each
    /// transform sync.
    virtual void SetupTransformation();

    float angle = 0.53f;
};
