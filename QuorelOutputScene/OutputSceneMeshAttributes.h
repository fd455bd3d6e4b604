#pragma once

// Attribute writes shared by the mesh and hair builders (OutputSceneMesh.cpp,
// OutputSceneHair.cpp). Every write is unevaluated: the builder evaluates the
// node once at the end.

#include "Quorel/ApiNodeGraph.h"

#include <cstddef>

/// An index array to write; no data clears the attribute.
struct MeshIndexSpan {
    int const* data = nullptr;
    size_t count = 0;
};

/// Sets the array, or clears the attribute when there is nothing to set.
template <class T>
void SetMeshArray(Quorel::ApiNode* node, Quorel::AttributeId id, T const* data, size_t count)
{
    if (data != nullptr && count > 0)
        node->set(id, data, count, false);
    else
        node->clearAttr(id, false);
}

inline void SetMeshIndices(Quorel::ApiNode* node, Quorel::AttributeId id, MeshIndexSpan span)
{
    SetMeshArray(node, id, span.data, span.count);
}

/// The attributes of one float slot: its name, values and indices.
struct MeshFloatSlot {
    Quorel::AttributeId name;
    Quorel::AttributeId values;
    Quorel::AttributeId indices;
};

constexpr size_t kFloatSlotCount = 4;

/// The mesh's float slots 1 to 4.
constexpr MeshFloatSlot kMeshFloatSlots[kFloatSlotCount] = {
    {Quorel::A_FLOAT_ATTRIBUTE_NAME1, Quorel::A_FLOAT_ATTRIBUTE1, Quorel::A_FLOAT_ATTRIBUTE_INDICES1},
    {Quorel::A_FLOAT_ATTRIBUTE_NAME2, Quorel::A_FLOAT_ATTRIBUTE2, Quorel::A_FLOAT_ATTRIBUTE_INDICES2},
    {Quorel::A_FLOAT_ATTRIBUTE_NAME3, Quorel::A_FLOAT_ATTRIBUTE3, Quorel::A_FLOAT_ATTRIBUTE_INDICES3},
    {Quorel::A_FLOAT_ATTRIBUTE_NAME4, Quorel::A_FLOAT_ATTRIBUTE4, Quorel::A_FLOAT_ATTRIBUTE_INDICES4},
};

/// Hair keeps the mesh's name attributes and has values and indices of its own.
constexpr MeshFloatSlot kHairFloatSlots[kFloatSlotCount] = {
    {Quorel::A_FLOAT_ATTRIBUTE_NAME1, Quorel::A_HAIR_FLOAT_ATTRIBUTE1, Quorel::A_HAIR_FLOAT_ATTRIBUTE_INDICES1},
    {Quorel::A_FLOAT_ATTRIBUTE_NAME2, Quorel::A_HAIR_FLOAT_ATTRIBUTE2, Quorel::A_HAIR_FLOAT_ATTRIBUTE_INDICES2},
    {Quorel::A_FLOAT_ATTRIBUTE_NAME3, Quorel::A_HAIR_FLOAT_ATTRIBUTE3, Quorel::A_HAIR_FLOAT_ATTRIBUTE_INDICES3},
    {Quorel::A_FLOAT_ATTRIBUTE_NAME4, Quorel::A_HAIR_FLOAT_ATTRIBUTE4, Quorel::A_HAIR_FLOAT_ATTRIBUTE_INDICES4},
};

inline void ClearFloatSlot(Quorel::ApiNode* node, MeshFloatSlot const& slot)
{
    node->clearAttr(slot.name, false);
    node->clearAttr(slot.values, false);
    node->clearAttr(slot.indices, false);
}

/// The colour primvar's name, which the first colour slot carries.
constexpr char kDisplayColor[] = "displayColor";
