/*
 * Fills a mesh with views of arrays the caller owns, manages its material slots and one fallback
 * material, and decides when two meshes count as the same content. The array setters only redirect
 * views, so the caller has to mark the mesh dirty first and file it afterwards. Hash and equality
 * work together: the hash covers part of the content, and the equality test has the final word.
 * Materials are tied to the mesh as dependencies, so one that goes away reaches the mesh through a
 * callback that empties the matching pointers.
 */
#include "Scene/SceneMesh.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"

namespace {

// Shared by the optional attributes. The interpolation travels as the view's first refill
// argument, where the topology setters pass 0. With a count of 0 neither `data` nor `hash` is
// used, so a stale pointer cannot stay behind in the view.
template <typename T>
void RefillOrEmpty(SceneHashVector<T>& view, T const* data, unsigned long count, unsigned long hash,
                   EInterpolationType interpolation)
{
    if (count > 0)
        view.Refill(static_cast<unsigned long long>(interpolation), data, count, hash);
    else
        view.Reset();
}

// Takes the constructor's parameter because the base class is built before the member `scene` is
// set.
SceneItemHash* MeshRegistry(OutputScene* scene) { return scene != nullptr ? scene->MeshRegistry() : nullptr; }

} // namespace

SceneMesh::SceneMesh(OutputScene* outputScene)
    : ScenePlacedItem(MeshRegistry(outputScene)),
      scene(outputScene),
      positions(std::string()),
      closePositions(std::string()),
      normals(std::string()),
      uvs(std::string()),
      uvws(std::string()),
      colors(std::string()),
      vertexIndices(std::string()),
      vertexCounts(std::string()),
      materialIndices(std::string()),
      cornerIndices(std::string()),
      cornerWeights(std::string()),
      creaseIndices(std::string()),
      creaseLengths(std::string()),
      creaseWeights(std::string())
{
    // Brings arrays, slots, placement and colour to the same state as a later `Clear`. The derived
    // part does not exist yet, so the virtual calls made inside run this class's versions.
    SceneMesh::Clear();
}

SceneMesh::~SceneMesh() { ReleaseDefaultMaterial(); }

bool SceneMesh::ResetVertexTransform()
{
    // This assignment takes the renderer's float transform and returns whether the stored matrix
    // changed, not a reference. A change of scale or origin alone is therefore not reported.
    const bool changed = (vertexMatrix = QuorelVec::Matrix<float>());
    positionScale = 1.0f;
    positionOrigin = Vec3();
    return changed;
}

bool SceneMesh::AddVertexPositions(Vec3 const* data, unsigned long count, unsigned long hash)
{
    positions.Refill(0, data, count, hash);
    // A mesh that moved before would otherwise pair its old close positions with the new open
    // ones, and they would also still count in hash and equality.
    closePositions.Reset();
    return ResetVertexTransform();
}

bool SceneMesh::AddVertexPositions(Vec3 const* open, Vec3 const* close, unsigned long count, unsigned long openHash,
                                   unsigned long closeHash)
{
    // Both views get the same count, so element i at shutter open belongs to element i at close.
    positions.Refill(0, open, count, openHash);
    closePositions.Refill(0, close, count, closeHash);
    return ResetVertexTransform();
}

void SceneMesh::AddVertexNormals(Vec3 const* data, unsigned long count, unsigned long hash,
                                 EInterpolationType interpolation)
{
    RefillOrEmpty(normals, data, count, hash, interpolation);
}

void SceneMesh::AddVertexUVs(Vec2 const* data, unsigned long count, unsigned long hash,
                             EInterpolationType interpolation)
{
    RefillOrEmpty(uvs, data, count, hash, interpolation);
}

void SceneMesh::AddVertexUVWs(Vec3 const* data, unsigned long count, unsigned long hash,
                              EInterpolationType interpolation)
{
    RefillOrEmpty(uvws, data, count, hash, interpolation);
}

void SceneMesh::AddVertexColors(Vec3 const* data, unsigned long count, unsigned long hash,
                                EInterpolationType interpolation)
{
    RefillOrEmpty(colors, data, count, hash, interpolation);
}

void SceneMesh::AddVertexIndices(int const* data, unsigned long count, unsigned long hash)
{
    vertexIndices.Refill(0, data, count, hash);
}

void SceneMesh::AddVertexCounts(int const* data, unsigned long count, unsigned long hash)
{
    vertexCounts.Refill(0, data, count, hash);
}

void SceneMesh::AddMaterialIndices(int const* data, unsigned long count, unsigned long hash)
{
    materialIndices.Refill(0, data, count, hash);
}

void SceneMesh::AddCornerIndices(int const* data, unsigned long count, unsigned long hash)
{
    cornerIndices.Refill(0, data, count, hash);
}

void SceneMesh::AddCornerWeights(float const* data, unsigned long count, unsigned long hash)
{
    cornerWeights.Refill(0, data, count, hash);
}

void SceneMesh::AddCreaseIndices(int const* data, unsigned long count, unsigned long hash)
{
    creaseIndices.Refill(0, data, count, hash);
}

void SceneMesh::AddCreaseLengths(int const* data, unsigned long count, unsigned long hash)
{
    creaseLengths.Refill(0, data, count, hash);
}

void SceneMesh::AddCreaseWeights(float const* data, unsigned long count, unsigned long hash)
{
    creaseWeights.Refill(0, data, count, hash);
}

OutputSceneMaterial* SceneMesh::GetDefaultMaterial()
{
    // The kind of material is chosen once and then kept, even if colours are added or emptied
    // later. Only after the material is released, as `ClearMaterials` does, does the next call
    // choose again.
    if (m_defaultMaterial != nullptr || scene == nullptr) return m_defaultMaterial;
    OutputSceneMaterial* material;
    if (!colors.empty()) {
        material = new OutputSceneColorVertexMaterial(scene, "displayColor");
        material->SetName("Diffuse Color Vertices");
    } else {
        material = new OutputSceneUSDPreviewSurfaceMaterial(scene, color);
        material->SetName("Diffuse Color");
    }
    material->SetPath(std::string());
    // Filed only now that it is complete and named: other sync threads may
    // compare against it as soon as it is filed.
    material->Update();
    // As a dependency, its removal reaches `DependencyRemoved`, which clears the pointer stored on
    // the next line.
    AddDependency(material);
    m_defaultMaterial = material;
    return material;
}

long SceneMesh::AddMaterial(OutputSceneMaterial* material)
{
    // A null material takes up a slot too, so later indices stay in step with the caller's
    // numbering: after two slots, one of them null, the next index is 2.
    const long index = static_cast<long>(materials.size());
    materials.push_back(material);
    if (material != nullptr) AddDependency(material);
    return index;
}

void SceneMesh::ReleaseDefaultMaterial()
{
    // Removal, the destructor and `ClearMaterials` all come through here; the null check makes
    // every call after the first harmless.
    if (m_defaultMaterial == nullptr) return;
    m_defaultMaterial->RemoveItem();
    m_defaultMaterial = nullptr;
}

void SceneMesh::ClearMaterials()
{
    RemoveDependencies();
    // Swapping with a temporary gives the slot storage back, whereas clear() would keep the
    // capacity.
    std::vector<OutputSceneMaterial*>().swap(materials);
    ReleaseDefaultMaterial();
}

void SceneMesh::KeepDependencies()
{
    // By index: a slot whose material is already gone is emptied on the way.
    for (size_t i = 0; i < materials.size(); ++i) KeepDependency(materials[i]);
}

void SceneMesh::DependencyRemoved(SceneItem* item)
{
    bool emptied = false;
    // The loop does not stop at the first match, since one material may fill several slots. With
    // slots {A, B, A}, removing A leaves {null, B, null}, and material index 1 still finds B.
    for (OutputSceneMaterial*& slot : materials) {
        if (slot != nullptr && static_cast<SceneItem*>(slot) == item) {
            slot = nullptr;
            emptied = true;
        }
    }
    // An emptied slot is content: the mesh may no longer equal its group.
    if (emptied) RequestRefile();
    // No re-filing for this one: the default material takes no part in hash or equality.
    if (m_defaultMaterial != nullptr && static_cast<SceneItem*>(m_defaultMaterial) == item)
        m_defaultMaterial = nullptr;
}

void SceneMesh::SetExtent(Vec3 const& minimum, Vec3 const& maximum)
{
    extentMin = minimum;
    extentMax = maximum;
}

bool SceneMesh::ProcessVertexPositions() { return ResetVertexTransform(); }

void SceneMesh::ClearMeshArrays()
{
    positions.Reset();
    closePositions.Reset();
    normals.Reset();
    uvs.Reset();
    uvws.Reset();
    colors.Reset();
    vertexIndices.Reset();
    vertexCounts.Reset();
    materialIndices.Reset();
    cornerIndices.Reset();
    cornerWeights.Reset();
    creaseIndices.Reset();
    creaseLengths.Reset();
    creaseWeights.Reset();
    extraPrimvars.Clear();
}

void SceneMesh::ClearInstanceData()
{
    instanceColors.Clear();
    instanceColors.colors.Reset();
}

void SceneMesh::Clear()
{
    // Settings and extent keep their values here. On a finished object, the virtual calls below
    // reach the overrides of derived kinds, so those can empty their own arrays as well.
    SceneItem::Clear();
    ClearMeshArrays();
    ClearMaterials();
    ClearPlacement(true);
    ClearInstanceData();
    color = Vec3(0.18f, 0.18f, 0.18f);
    ResetVertexTransform();
}

void SceneMesh::RemoveItem()
{
    // Before the registry's lock: the material lives in another registry.
    ReleaseDefaultMaterial();
    SceneItem::RemoveItem();
}

void SceneMesh::AddMeshHash()
{
    // Null slots add nothing, and neither do the vertex matrix and the sample times. Slots {A,
    // null} and {A} thus feed in the same values, and `IsEqualMesh` tells such meshes apart.
    AddHash(settings.hash());
    for (SceneHashValue const& view :
         {vertexIndices.hash(0), positions.hash(0), closePositions.hash(0), vertexCounts.hash(0), normals.hash(0),
          uvs.hash(0), uvws.hash(0), colors.hash(0), materialIndices.hash(0), cornerIndices.hash(0),
          cornerWeights.hash(0), creaseIndices.hash(0), creaseLengths.hash(0), creaseWeights.hash(0)})
        AddHash(view);
    AddHash(extraPrimvars.hash());
    for (OutputSceneMaterial const* slot : materials)
        if (slot != nullptr) AddHash(static_cast<SceneItem const*>(slot));
    AddHash(&color, sizeof(color));
}

SceneHashValue SceneMesh::GetHash()
{
    // Computed on demand; while the stored hash is not marked empty, it is returned as it stands,
    // so content changes show only after the mesh was marked dirty.
    if (m_hashEmpty) AddMeshHash();
    return m_hash;
}

bool SceneMesh::IsEqualMesh(SceneMesh const& other) const
{
    if (!instances.empty()) return false;
    if (settings != other.settings) return false;
    if (vertexMatrix != other.vertexMatrix) return false;
    if (positions != other.positions || closePositions != other.closePositions ||
        vertexIndices != other.vertexIndices || vertexCounts != other.vertexCounts || normals != other.normals ||
        uvs != other.uvs || uvws != other.uvws || colors != other.colors ||
        materialIndices != other.materialIndices || cornerIndices != other.cornerIndices ||
        cornerWeights != other.cornerWeights || creaseIndices != other.creaseIndices ||
        creaseLengths != other.creaseLengths || creaseWeights != other.creaseWeights)
        return false;
    // Extra primvars compare by identity: views are owned per mesh.
    if (extraPrimvars.size() != other.extraPrimvars.size()) return false;
    for (size_t i = 0; i < extraPrimvars.size(); ++i)
        if (extraPrimvars[i] != other.extraPrimvars[i]) return false;
    // Only the times are compared, not the matrices. Two meshes at different places, both sampled
    // at {0}, can be equal; one sampled at {0} and one at {-0.25, 0.25} cannot.
    if (transform.times != other.transform.times) return false;
    if (materials.size() != other.materials.size()) return false;
    // Slots match by representative, so two separate material objects that share one count as the
    // same.
    for (size_t i = 0; i < materials.size(); ++i)
        if (SceneMaterial::GetReference(materials[i]) != SceneMaterial::GetReference(other.materials[i]))
            return false;
    return color == other.color;
}

bool SceneMesh::IsEqual(SceneItem const* other) const
{
    // The cast gives null for a null pointer as well as for an item that is not a mesh, and both
    // mean unequal.
    auto const* mesh = dynamic_cast<SceneMesh const*>(other);
    return mesh != nullptr && IsEqualMesh(*mesh);
}

SceneTimeMatrix SceneMesh::PlacedTransform() const
{
    SceneTimeMatrix placed = transform;
    // `Multiply` applies its second operand first and allows the output to alias an operand. If
    // the vertex matrix scales by 2 and the sample moves x by 5, a point at x = 1 lands at 7; the
    // other order would give 12. Working on a copy leaves `transform` and its times untouched.
    for (SceneMatrix& sample : placed.matrices) SceneMatrix::Multiply(sample, vertexMatrix, sample);
    return placed;
}
