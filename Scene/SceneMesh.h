#pragma once

// The polygon mesh item, also the base of hair and procedural primitives.
//
// Everything that shapes the mesh and its look (arrays, settings, material
// slots by their representatives, display colour, vertex matrix, transform
// sample times) is content; transform values, instances and visibility are
// not. Two prims with equal content therefore share one representative, which
// the update pass gives the placements of both. The arrays are borrowed (see
// Scene/SceneHashVector.h): a mesh keeps views, never copies.

#include "QuorelOutputScene/OutputSceneInstanceColors.h"
#include "Scene/SceneGeometrySettings.h"
#include "Scene/SceneHashVector.h"
#include "Scene/SceneMatrix.h"
#include "Scene/ScenePlacedItem.h"

#include "Quorel/QuorelVec.h"

#include <vector>

class OutputScene;
class OutputSceneMaterial;

/// Interpolation of an attribute array, numbered as the host's.
enum EInterpolationType : int {
    kInterpolationConstant = 0,
    kInterpolationUniform = 1, ///< one value per face
    kInterpolationVarying = 2,
    kInterpolationVertex = 3,
    kInterpolationFaceVarying = 4,
    kInterpolationInstance = 5,
};

/// A polygon mesh. Created by the Hydra layer (as an output mesh), filled on
/// one sync thread at a time, filed with `Update`; read by the update pass and
/// the output layer on the render thread.
///
/// Filling order: `SetDirty`, the array setters (or `ClearMeshArrays`),
/// `ClearMaterials` and the slots, the settings and colour, then `Update`.
/// Transform, instance and visibility setters need neither `SetDirty` nor a
/// new `Update`.
class SceneMesh : public ScenePlacedItem {
public:
    using Vec2 = QuorelVec::Vec2<float>;
    using Vec3 = QuorelVec::Vec3<float>;

    /// A dirty mesh in the scene's mesh registry; a null scene makes an inert
    /// mesh that is filed nowhere.
    explicit SceneMesh(OutputScene* scene);
    /// Releases a default material that is still held (normally `RemoveItem`
    /// already did). Must not mark anything dirty: it runs inside the
    /// registry's purge.
    ~SceneMesh() override;

    // Array setters. Each borrows `count` elements (the caller keeps them
    // alive and unchanged until the view is refilled or emptied) and takes the
    // caller's content hash, 0 when it has none. They leave the item's hash
    // and dirty flag alone: call `SetDirty` first.

    /// Positions without motion; empties the close positions and resets the
    /// vertex matrix, position scale and origin. True when the vertex matrix
    /// changed.
    bool AddVertexPositions(Vec3 const* positions, unsigned long count, unsigned long hash);
    /// Positions at shutter open and close.
    bool AddVertexPositions(Vec3 const* open, Vec3 const* close, unsigned long count, unsigned long openHash,
                            unsigned long closeHash);
    // With count 0 these empty their view.
    void AddVertexNormals(Vec3 const* normals, unsigned long count, unsigned long hash,
                          EInterpolationType interpolation);
    void AddVertexUVs(Vec2 const* uvs, unsigned long count, unsigned long hash, EInterpolationType interpolation);
    void AddVertexUVWs(Vec3 const* uvws, unsigned long count, unsigned long hash, EInterpolationType interpolation);
    void AddVertexColors(Vec3 const* colors, unsigned long count, unsigned long hash,
                         EInterpolationType interpolation);
    // Topology: refilled also for count 0 (the pointer is kept).
    void AddVertexIndices(int const* indices, unsigned long count, unsigned long hash);
    void AddVertexCounts(int const* counts, unsigned long count, unsigned long hash);
    void AddMaterialIndices(int const* indices, unsigned long count, unsigned long hash);
    void AddCornerIndices(int const* indices, unsigned long count, unsigned long hash);
    void AddCornerWeights(float const* weights, unsigned long count, unsigned long hash);
    void AddCreaseIndices(int const* indices, unsigned long count, unsigned long hash);
    void AddCreaseLengths(int const* lengths, unsigned long count, unsigned long hash);
    void AddCreaseWeights(float const* weights, unsigned long count, unsigned long hash);

    /// The mesh's own fallback material, made and filed on first use: a
    /// colour-vertex material when the mesh has colours, else a preview
    /// surface of the mesh colour. Adds no slot. Null for an inert mesh.
    OutputSceneMaterial* GetDefaultMaterial();
    /// Appends a slot and makes the mesh depend on the material; returns the
    /// slot's index.
    long AddMaterial(OutputSceneMaterial* material);
    /// Drops every dependency and slot, and releases the default material.
    virtual void ClearMaterials();
    /// Slots holding the departing material become null (the slot count
    /// stays) and the mesh asks to be re-filed.
    void DependencyRemoved(SceneItem* item) override;

    /// Stores the extent; nothing reads it.
    void SetExtent(Vec3 const& minimum, Vec3 const& maximum);
    /// Resets vertex matrix, position scale and origin; true when the vertex
    /// matrix changed.
    bool ProcessVertexPositions();
    /// Empties every array view and the extra primvars.
    virtual void ClearMeshArrays();

    /// Empties arrays, slots, instances, instance colours and the transform;
    /// resets colour, vertex matrix, visibility; marks the mesh dirty.
    void Clear() override;
    /// Releases the default material, then takes the mesh out of use.
    void RemoveItem() override;
    SceneHashValue GetHash() override;
    using SceneItem::GetHash;
    using SceneItem::IsEqual;
    /// Equal content: see the file comment. A mesh with instances of its own,
    /// or with any extra primvar, equals no other mesh.
    bool IsEqual(SceneItem const* other) const override;

    /// Each transform sample with the vertex matrix applied first.
    SceneTimeMatrix PlacedTransform() const override;

    OutputScene* const scene;
    /// Per-instance colours and data of the mesh's instancer.
    OutputSceneInstanceColors instanceColors;
    /// Material slots, addressed by the material indices; null after the
    /// slot's material was removed.
    std::vector<OutputSceneMaterial*> materials;
    SceneGeometrySettings settings;
    SceneHashVector<Vec3> positions;
    SceneHashVector<Vec3> closePositions;
    SceneHashVector<Vec3> normals;
    SceneHashVector<Vec2> uvs;
    SceneHashVector<Vec3> uvws;
    SceneHashVector<Vec3> colors;
    SceneHashVector<int> vertexIndices;
    SceneHashVector<int> vertexCounts;
    SceneHashVector<int> materialIndices;
    SceneHashVector<int> cornerIndices;
    SceneHashVector<float> cornerWeights;
    SceneHashVector<int> creaseIndices;
    SceneHashVector<int> creaseLengths;
    SceneHashVector<float> creaseWeights;
    /// Further float to float4 primvars by name.
    SceneHashVectors extraPrimvars;
    /// The single display colour.
    Vec3 color{0.18f, 0.18f, 0.18f};
    /// Object-space transform applied before every transform sample.
    SceneMatrix vertexMatrix;
    /// The output layer sends (position - positionOrigin) / positionScale.
    float positionScale = 1.0f;
    Vec3 extentMin{3.4028235e38f, 3.4028235e38f, 3.4028235e38f};
    Vec3 extentMax{-3.4028235e38f, -3.4028235e38f, -3.4028235e38f};
    Vec3 positionOrigin;

protected:
    /// Every slot's material stays a dependency across a refill that keeps
    /// the slots.
    void KeepDependencies() override;

    /// The mesh part's content, in hashing order; kinds add theirs after it.
    void AddMeshHash();
    /// The mesh part's equality test; `other` is a mesh.
    bool IsEqualMesh(SceneMesh const& other) const;

    void ClearInstanceData() override;

private:
    bool ResetVertexTransform();
    void ReleaseDefaultMaterial();

    OutputSceneMaterial* m_defaultMaterial = nullptr;
};
