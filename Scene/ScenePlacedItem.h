#pragma once

// Placement of the geometry items (meshes and their kinds, particles,
// volumes): a time-sampled transform, own instances, visibility, and on a
// group's representative the placements the update pass collects from every
// member.
//
// None of this is content: members of one group differ freely here and are
// all drawn by the representative. So every change of a member's placement,
// and every change of the group's membership (the registry's sharing hook),
// marks the representative transformation-dirty; the update pass then
// re-collects exactly those groups, and the output layer clears the flag once
// it has rebuilt the placement.

#include "Scene/SceneHash.h"
#include "Scene/SceneMatrix.h"

#include <atomic>
#include <vector>

class ScenePlacedItem : public SceneItem {
public:
    /// Identity transform at time 0, no instances, visible,
    /// transformation-dirty.
    explicit ScenePlacedItem(SceneItemHash* registry) : SceneItem(registry) {}

    /// Stores `count` host samples (16 row-major doubles each); a change
    /// marks the representative transformation-dirty.
    void SetTransformation(unsigned long count, float const* times, double const* matrices);
    unsigned long NumInstances() const { return static_cast<unsigned long>(instances.size()); }
    /// Nothing when the count is unchanged; otherwise resizes the instances
    /// (new ones identity), drops per-instance data and marks the
    /// representative transformation-dirty.
    void SetNumInstances(unsigned long count);
    /// Stores instance `index`'s samples, one matrix pointer per sample. An
    /// index at or past `NumInstances()` is ignored.
    void SetInstanceTransformation(unsigned long index, unsigned long count, float const* times,
                                   double const** matrices);
    /// An invisible item contributes no placement; a change marks the
    /// representative transformation-dirty.
    void SetVisible(bool visible);
    bool Visible() const { return m_visible; }
    /// Marks the group's representative (this item while it is in no group)
    /// transformation-dirty and the registry hash-dirty; the content hash
    /// stays. Any sync thread.
    void SetTransformationDirty();

    bool TransformationDirty() const { return m_transformationDirty.load(std::memory_order_relaxed); }
    /// The output layer, once it has rebuilt this representative's placement.
    void ClearTransformationDirty() { m_transformationDirty.store(false, std::memory_order_relaxed); }

    /// The item's own transform as placed: each sample with the item's
    /// object-space correction applied first (kinds that have one override).
    virtual SceneTimeMatrix PlacedTransform() const { return transform; }

    /// The representative of `item`'s group as a placed item; null for null
    /// or another kind.
    static ScenePlacedItem* GetPlacedReference(SceneItem* item);

    /// Object-to-world samples.
    SceneTimeMatrix transform;
    /// Own instance transforms, each applied after `transform`.
    std::vector<SceneTimeMatrix> instances;
    // On a representative whose flag was set, filled by the update pass: one
    // entry per drawn placement of every visible member, with the member's
    // prim id and its instance index (-1 for the member's own transform).
    std::vector<SceneTimeMatrix> collectedTransforms;
    std::vector<int> collectedPrimIds;
    std::vector<int> collectedInstanceIndices;

protected:
    /// Empties the collected transforms and the instances (releasing their
    /// storage), resets the transform when `resetTransform`, and makes the item
    /// visible and transformation-dirty, its group's representative too. For
    /// the kinds' `Clear`.
    void ClearPlacement(bool resetTransform);
    /// Per-instance data that follows the instance count; the mesh's instance
    /// colours.
    virtual void ClearInstanceData() {}

    void SharingChanged() override { m_transformationDirty.store(true, std::memory_order_relaxed); }

private:
    bool m_visible = true;
    // Set by sync threads and by the registry's sharing hook; read and cleared
    // on the render thread after the sync phase.
    std::atomic<bool> m_transformationDirty{true};
};
