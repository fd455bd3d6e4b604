/*
 * Changes an item's placement: its transform, instances and visibility. The setters store a value
 * and, if it differs, go through SetTransformationDirty, which flags the item that draws the group
 * and not just the caller.
 */
#include "Scene/ScenePlacedItem.h"

void ScenePlacedItem::SetTransformation(unsigned long count, float const* times, double const* matrices)
{
    if (transform.Set(count, times, matrices, 16)) SetTransformationDirty();
}

void ScenePlacedItem::SetNumInstances(unsigned long count)
{
    // Leaving early for an equal count also keeps the per-instance data, which a real change
    // drops.
    if (count == instances.size()) return;
    instances.resize(count);
    ClearInstanceData();
    SetTransformationDirty();
}

void ScenePlacedItem::SetInstanceTransformation(unsigned long index, unsigned long count, float const* times,
                                                double const** matrices)
{
    if (index >= instances.size()) return;
    if (instances[index].Set(count, times, matrices)) SetTransformationDirty();
}

void ScenePlacedItem::SetVisible(bool visible)
{
    if (visible == m_visible) return;
    m_visible = visible;
    SetTransformationDirty();
}

void ScenePlacedItem::SetTransformationDirty()
{
    // The cast gives null for a reference of another kind; then only the registry step below
    // remains.
    if (auto* representative = dynamic_cast<ScenePlacedItem*>(CurrentReferenceItem()))
        representative->m_transformationDirty.store(true, std::memory_order_relaxed);
    if (Registry() != nullptr) SetHashDirty();
}

ScenePlacedItem* ScenePlacedItem::GetPlacedReference(SceneItem* item)
{
    return dynamic_cast<ScenePlacedItem*>(SceneItem::ReferenceItem(item));
}

void ScenePlacedItem::ClearPlacement(bool resetTransform)
{
    std::vector<SceneTimeMatrix>().swap(collectedTransforms);
    std::vector<SceneTimeMatrix>().swap(instances);
    if (resetTransform) transform.Clear();
    m_visible = true;
    // Raises this item's own flag even when another item represents it; the call below reaches
    // that one.
    m_transformationDirty.store(true, std::memory_order_relaxed);
    // A sharer's placements are drawn by its representative, which must
    // collect again without them.
    SetTransformationDirty();
}
