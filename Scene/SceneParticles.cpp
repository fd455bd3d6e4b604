/*
 * Keeps a particle item's own copies of the arrays handed to it, along with its material, extent
 * and placement. The Add methods each replace one array and may run in any order; they do not
 * compare counts with one another. PlacedTransform later folds the vertex matrix into the
 * placement samples. Clear, which the constructor also runs, returns the item to its empty state.
 */
#include "Scene/SceneParticles.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"

#include <algorithm>
#include <cstdint>

SceneParticles::SceneParticles(OutputScene* outputScene)
    : ScenePlacedItem(outputScene->ParticlesRegistry()), scene(outputScene)
{
    SceneParticles::Clear();
}

void SceneParticles::AddParticlePositions(unsigned long count, Vec3 const* data, Vec3 const* closeData, float factor)
{
    if (closeData == data) closeData = nullptr;
    // Resizing comes before the return for a zero count, so an empty fill also drops what an
    // earlier fill stored.
    positions.resize(count);
    closePositions.resize(closeData != nullptr ? count : 0);
    if (count == 0) return;
    // A factor of 1 leaves positions where they are, and copying avoids the rounding of the
    // formula. Otherwise, with a position of 2, a close position of 10 and a factor of 0.5, the
    // result is 10 - 8 * 0.5 = 6; a factor of 0 lands on the close position.
    if (closeData == nullptr || factor == 1.0f) {
        std::copy(data, data + count, positions.begin());
    } else {
        for (unsigned long i = 0; i < count; ++i) {
            Vec3 const& p = data[i];
            Vec3 const& c = closeData[i];
            positions[i] = Vec3(c.x - (c.x - p.x) * factor, c.y - (c.y - p.y) * factor, c.z - (c.z - p.z) * factor);
        }
    }
    if (closeData != nullptr) std::copy(closeData, closeData + count, closePositions.begin());
}

void SceneParticles::AddParticleWidths(unsigned long count, float const* data, float const* closeData)
{
    if (closeData == data) closeData = nullptr;
    widths.resize(count);
    closeWidths.resize(closeData != nullptr ? count : 0);
    if (count == 0) return;
    std::copy(data, data + count, widths.begin());
    if (closeData != nullptr) std::copy(closeData, closeData + count, closeWidths.begin());
}

void SceneParticles::AddParticleUVWs(unsigned long count, Vec3 const* data)
{
    uvws.resize(count);
    if (count > 0) std::copy(data, data + count, uvws.begin());
}

// Writes the same array as AddParticleUVWs, so the later of the two calls wins.
void SceneParticles::AddParticleUVs(unsigned long count, Vec2 const* data)
{
    uvws.resize(count);
    for (unsigned long i = 0; i < count; ++i) uvws[i] = Vec3(data[i].x, data[i].y, 0.0f);
}

void SceneParticles::AddParticleColors(unsigned long count, Vec3 const* data)
{
    colors.resize(count);
    if (count > 0) std::copy(data, data + count, colors.begin());
}

void SceneParticles::ClearParticleArrays()
{
    // Swapping with a temporary vector frees the memory; clear() alone would keep the capacity.
    std::vector<Vec3>().swap(positions);
    std::vector<Vec3>().swap(closePositions);
    std::vector<float>().swap(widths);
    std::vector<float>().swap(closeWidths);
    std::vector<Vec3>().swap(uvws);
    std::vector<Vec3>().swap(colors);
}

void SceneParticles::SetMaterial(OutputSceneMaterial* value)
{
    material = value;
    if (value != nullptr) AddDependency(value);
}

void SceneParticles::KeepDependencies() { KeepDependency(material); }

void SceneParticles::DependencyRemoved(SceneItem* item)
{
    if (material != nullptr && static_cast<SceneItem*>(material) == item) material = nullptr;
}

void SceneParticles::SetExtent(Vec3 const& minimum, Vec3 const& maximum)
{
    extentMin = minimum;
    extentMax = maximum;
}

SceneParticles* SceneParticles::GetReference(SceneItem* item)
{
    return dynamic_cast<SceneParticles*>(SceneItem::ReferenceItem(item));
}

void SceneParticles::Clear()
{
    SceneItem::Clear();
    ClearParticleArrays();
    ClearPlacement(true);
    material = nullptr;
    vertexMatrix = QuorelVec::Matrix<float>();
}

SceneHashValue SceneParticles::GetHash()
{
    const auto self = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this));
    return SceneHashValue(self, self);
}

bool SceneParticles::IsEqual(SceneItem const* other) const { return other == this; }

SceneTimeMatrix SceneParticles::PlacedTransform() const
{
    // The vertex matrix in the scene's row-vector form.
    SceneMatrix v;
    for (int i = 0; i < 3; ++i) {
        // Rows and columns trade places: the translation in vertexMatrix[0][3] ends up in v(3, 0).
        for (int k = 0; k < 3; ++k) v(i, k) = static_cast<double>(vertexMatrix[k][i]);
        v(3, i) = static_cast<double>(vertexMatrix[i][3]);
    }
    SceneTimeMatrix placed = transform;
    // Works on the copy, so the stored transform stays free of the vertex matrix and repeated
    // calls do not apply it twice.
    for (SceneMatrix& sample : placed.matrices) SceneMatrix::Multiply(sample, v, sample);
    return placed;
}
