/*
 * Adds widths, curve type and loop flag to the mesh's clearing, hashing and comparison, so that
 * hair differing only in those is not shared.
 */
#include "Scene/SceneHair.h"

SceneHair::SceneHair(OutputScene* scene) : SceneMesh(scene), widths(std::string()) {}

void SceneHair::AddVertexWidths(float const* data, unsigned long count, unsigned long hash,
                                EInterpolationType interpolation)
{
    widths.Refill(static_cast<unsigned long long>(interpolation), data, count, hash);
}

void SceneHair::ClearMeshArrays()
{
    SceneMesh::ClearMeshArrays();
    widths.Reset();
}

SceneHashValue SceneHair::GetHash()
{
    if (m_hashEmpty) {
        AddMeshHash();
        AddHash(widths.hash(0));
        AddHash(&curveType, sizeof(curveType));
        AddHash(&loop, sizeof(loop));
    }
    return m_hash;
}

bool SceneHair::IsEqual(SceneItem const* other) const
{
    // The comparison has to cover the parts GetHash mixes in, because it confirms a matching hash
    // before two items share a record.
    auto const* hair = dynamic_cast<SceneHair const*>(other);
    return hair != nullptr && IsEqualMesh(*hair) && widths == hair->widths && curveType == hair->curveType &&
           loop == hair->loop;
}
