#pragma once

#include "Scene/SceneGeometrySettings.h"
#include "Scene/ScenePlacedItem.h"

#include "Quorel/QuorelVec.h"

#include <vector>

class OutputScene;
class OutputSceneMaterial;

/// Points drawn as spheres. Unlike meshes, particles copy their arrays and are
/// never shared: every particles item is its own representative, so it is
/// never hashed over its content.
class SceneParticles : public ScenePlacedItem {
public:
    using Vec2 = QuorelVec::Vec2<float>;
    using Vec3 = QuorelVec::Vec3<float>;

    /// An empty, dirty item in the scene's particles registry.
    explicit SceneParticles(OutputScene* scene);
    /// Does not mark anything dirty: it runs inside the registry's purge.
    ~SceneParticles() override = default;

    /// Copies `count` positions; a close array (other than `positions`) is
    /// stored too, and `factor` moves the open positions towards it: each
    /// becomes close - (close - position) * factor.
    void AddParticlePositions(unsigned long count, Vec3 const* positions, Vec3 const* closePositions, float factor);
    /// Copies `count` widths and, when it is another array, the close widths.
    void AddParticleWidths(unsigned long count, float const* widths, float const* closeWidths);
    void AddParticleUVWs(unsigned long count, Vec3 const* data);
    /// Stored as UVWs with a third component 0.
    void AddParticleUVs(unsigned long count, Vec2 const* data);
    void AddParticleColors(unsigned long count, Vec3 const* data);
    /// Empties every array and releases its storage.
    void ClearParticleArrays();

    /// Stores the material and depends on it (not null). `SetDirty` drops the
    /// previous dependency before a refill; a material kept through the refill
    /// is depended on again when the item is filed.
    void SetMaterial(OutputSceneMaterial* material);
    /// Forgets the material when it leaves.
    void DependencyRemoved(SceneItem* item) override;

    /// Stores the extent; nothing reads it.
    void SetExtent(Vec3 const& minimum, Vec3 const& maximum);

    /// The representative of `item`'s group as particles, null for null or
    /// another kind.
    static SceneParticles* GetReference(SceneItem* item);

    /// Empties arrays, instances and the transform, forgets the material,
    /// resets the vertex matrix and visibility; marks the item dirty.
    void Clear() override;
    /// The item's address in both words: never equal to another's.
    SceneHashValue GetHash() override;
    using SceneItem::GetHash;
    using SceneItem::IsEqual;
    /// True only for this very item.
    bool IsEqual(SceneItem const* other) const override;

    /// Each transform sample with the vertex matrix applied first.
    SceneTimeMatrix PlacedTransform() const override;

    OutputScene* const scene;
    std::vector<Vec3> positions;
    std::vector<Vec3> closePositions;
    std::vector<float> widths;
    std::vector<float> closeWidths;
    std::vector<Vec3> uvws;
    std::vector<Vec3> colors;
    OutputSceneMaterial* material = nullptr;
    SceneGeometrySettings settings;
    /// Object-space transform (column vectors, translation in column 3).
    QuorelVec::Matrix<float> vertexMatrix;
    Vec3 extentMin{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Vec3 extentMax{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};

protected:
    void KeepDependencies() override;
};
