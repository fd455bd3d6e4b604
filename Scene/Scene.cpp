/*
 * Files scene items by kind in registries and, once per update, turns them into the lists that the
 * output scene reads. `RenderUpdate` drives this: it lets go of an inactive camera, purges,
 * refiles items, turns each registry's hash-dirty state into a change flag and rebuilds only the
 * kinds whose flag is set. A placed kind takes two walks under its registry's lock, the first to
 * empty the lists of dirty representatives and the second to refill them from the items. The
 * setters below it store settings and pass sample counts on to the scene camera, while the getters
 * answer from that camera or with fallbacks.
 */
#include "Scene/Scene.h"

#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneLight.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "QuorelOutputScene/OutputSceneParticles.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "QuorelOutputScene/OutputSceneTexture.h"
#include "QuorelOutputScene/OutputSceneVolume.h"
#include "Scene/SceneLogOutput.h"

#include <algorithm>
#include <cstdarg>
#include <utility>

namespace {

// Stores `value` when it differs; returns whether it did.
template <class T>
bool Store(T& stored, T value)
{
    if (stored == value) return false;
    stored = value;
    return true;
}

} // namespace

// Into an empty box the first point sets both sides: x = 2 is below the largest float and above
// its negative, so minX and maxX both become 2. A NaN coordinate fails both comparisons and leaves
// its axis as it was.
void SceneBounds::Grow(float x, float y, float z)
{
    minX = x < minX ? x : minX;
    minY = y < minY ? y : minY;
    minZ = z < minZ ? z : minZ;
    maxX = x > maxX ? x : maxX;
    maxY = y > maxY ? y : maxY;
    maxZ = z > maxZ ? z : maxZ;
}

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::RenderActivate(bool active)
{
    renderingActive = active;
}

void Scene::PauseRendering(bool) {}

bool Scene::IsRendering()
{
    return false;
}

uint64_t Scene::GetUpdate()
{
    return 0;
}

double Scene::RenderTime()
{
    return 0.0;
}

void Scene::RenderTerminate() {}

bool Scene::RenderCompleted()
{
    return false;
}

namespace {

// Holds one registry's mutex for one kind's collection.
class RegistryUpdate {
public:
    explicit RegistryUpdate(SceneItemHash& registry) : m_registry(registry) { m_registry.BeginUpdate(); }
    ~RegistryUpdate() { m_registry.EndUpdate(); }
    // A copy would call `EndUpdate` a second time for a single `BeginUpdate`, so copying is ruled
    // out.
    RegistryUpdate(RegistryUpdate const&) = delete;
    RegistryUpdate& operator=(RegistryUpdate const&) = delete;

private:
    SceneItemHash& m_registry;
};

// The first walk of a kind: every reference once, in reference order; its
// representative is listed when it is of the kind's output class, after
// `visit` saw it. The list keeps its storage.
template <class T, class Visit>
void CollectReferences(SceneItemHash& registry, std::vector<T*>& list, Visit visit)
{
    list.clear();
    list.reserve(registry.NumReferences());
    SceneItemReference* reference = registry.FirstReference();
    for (unsigned long long n = registry.NumReferences(); n > 0 && reference != nullptr; --n) {
        // The successor is read before `visit` runs, so the walk does not depend on what `visit`
        // does to the current item.
        SceneItemReference* next = reference->NextReference();
        // The cast gives null for a representative of another class, which is then neither visited
        // nor listed.
        if (T* item = dynamic_cast<T*>(SceneItem::ReferenceItem(reference->GetItem()))) {
            visit(item);
            list.push_back(item);
        }
        reference = next;
    }
}

template <class T>
void SortByName(std::vector<T*>& list)
{
    // `std::sort` needs `Compare` to be a strict weak ordering and is not stable: items that it
    // ranks equal may end up in either order.
    std::sort(list.begin(), list.end(), [](T* a, T* b) { return SceneItem::Compare(a, b); });
}

// Every sample's translation, or only the first when the transform does not
// move.
void GrowBounds(SceneBounds& bounds, SceneTimeMatrix const& transform)
{
    // Eight times with eight matrices grow the box eight times; one time, or none, uses the first
    // matrix alone. The second loop test covers a transform without matrices. Only origins (row 3)
    // enter the box, not the extent of the geometry.
    const size_t samples = transform.times.size() >= 2 ? transform.matrices.size() : 1;
    for (size_t i = 0; i < samples && i < transform.matrices.size(); ++i) {
        SceneMatrix const& m = transform.matrices[i];
        bounds.Grow(static_cast<float>(m(3, 0)), static_cast<float>(m(3, 1)), static_cast<float>(m(3, 2)));
    }
}

// One placement on the representative, with the member's ids. Taken by value:
// an instance's product moves in, which halves the allocations of large
// instancers.
void AddPlacement(ScenePlacedItem& representative, SceneTimeMatrix transform, int primId, int instance,
                  SceneBounds& bounds)
{
    // The bounds have to be grown first, because the next line moves the matrices out of
    // `transform`.
    GrowBounds(bounds, transform);
    // The three lists run in parallel: entry k of each describes the same placement, so they must
    // be extended and emptied together.
    representative.collectedTransforms.push_back(std::move(transform));
    representative.collectedPrimIds.push_back(primId);
    representative.collectedInstanceIndices.push_back(instance);
}

// The second walk of a placed kind: every active item's placements go to its
// representative when that one is to be re-collected.
template <class T>
void CollectPlacements(SceneItemHash& registry, SceneBounds& bounds)
{
    SceneItem* item = registry.FirstItem();
    for (unsigned long long n = registry.NumItems(); n > 0 && item != nullptr; --n, item = item->NextItem()) {
        T* representative = dynamic_cast<T*>(SceneItem::ReferenceItem(item));
        auto* placed = dynamic_cast<ScenePlacedItem*>(item);
        if (representative == nullptr || placed == nullptr) continue;
        // This is the same dirty test that emptied the lists in the first walk. Without it, a
        // clean representative, whose lists were kept, would receive its placements a second time.
        if (placed->Visible() && representative->TransformationDirty()) {
            const SceneTimeMatrix transform = placed->PlacedTransform();
            // An item with prim id 7 and three instances adds three placements, with ids 7, 7, 7
            // and indices 0, 1, 2. Without instances it adds one, with index -1.
            if (placed->instances.empty()) {
                AddPlacement(*representative, transform, item->PrimId(), -1, bounds);
            } else {
                for (size_t j = 0; j < placed->instances.size(); ++j)
                    AddPlacement(*representative, placed->instances[j] * transform, item->PrimId(),
                                 static_cast<int>(j), bounds);
            }
        }
        // Placements are gathered on the representative alone, so transforms left on an item from
        // a time when it was one are dropped. This happens for hidden items too.
        if (item != static_cast<SceneItem*>(representative)) placed->collectedTransforms.clear();
    }
}

// Both walks of a placed kind (meshes, particles, volumes).
template <class T>
void CollectPlacedKind(SceneItemHash& registry, std::vector<T*>& list, SceneBounds& bounds)
{
    // Held across both walks and the sort, so that the lists emptied in the first walk are
    // refilled from the same set of items.
    RegistryUpdate lock(registry);
    CollectReferences(registry, list, [](T* representative) {
        // A clean representative keeps the placements of an earlier update; a dirty one starts
        // empty, since the second walk only appends.
        if (!representative->TransformationDirty()) return;
        representative->collectedTransforms.clear();
        representative->collectedPrimIds.clear();
        representative->collectedInstanceIndices.clear();
    });
    CollectPlacements<T>(registry, bounds);
    SortByName(list);
}

} // namespace

void Scene::RenderUpdate(bool)
{
    // A camera whose prim removed it is deleted by the purge below.
    if (m_camera && !m_camera->Active()) SetCamera(nullptr);
    // Purging before the walks keeps deleted items out of the rebuilt lists. The camera has to be
    // let go before this, because `SetCamera` still writes to the outgoing one.
    PurgeHash();

    // Items whose dependencies moved to another group are filed again first,
    // each kind after the kinds it depends on.
    for (SceneItemHash* registry : {&m_textureHash, &m_materialHash, &m_lightHash, &m_meshHash, &m_particlesHash,
                                    &m_volumeHash, &m_cameraHash})
        registry->RefileItems();

    const std::pair<SceneItemHash*, std::atomic<bool>*> kinds[] = {
        {&m_cameraHash, &camerasChanged},     {&m_lightHash, &lightsChanged},
        {&m_meshHash, &meshesChanged},        {&m_particlesHash, &particlesChanged},
        {&m_volumeHash, &volumesChanged},     {&m_materialHash, &materialsChanged},
        {&m_textureHash, &texturesChanged}};
    bool changed = false;
    for (auto const& [registry, flag] : kinds) {
        // Flags are only raised here, never lowered, so one that a prim raised directly counts
        // even when its registry is not hash-dirty. The loop has no early exit: every registry is
        // asked.
        if (registry->HashDirty()) *flag = true;
        changed = changed || *flag;
    }
    // Time-sample, pass and environment changes are not among the kinds, so on their own they end
    // the update here, with the lists untouched and `sceneChanged` not raised.
    if (!changed) return;
    sceneChanged = true;

    if (camerasChanged) {
        RegistryUpdate lock(m_cameraHash);
        CollectReferences(m_cameraHash, cameras, [](OutputSceneCamera*) {});
    }
    if (lightsChanged) {
        RegistryUpdate lock(m_lightHash);
        domeLights.clear();
        CollectReferences(m_lightHash, lights, [this](OutputSceneLight* light) {
            if (light->TransformationDirty()) light->collectedTransforms.clear();
            if (light->kind == SceneLight::kDome) domeLights.push_back(light);
        });
        // Testing the size first also keeps `front()` from being called on an empty list.
        singleHeadlight = lights.size() == 1 && lights.front()->headlight;
        SceneItem* item = m_lightHash.FirstItem();
        for (unsigned long long n = m_lightHash.NumItems(); n > 0 && item != nullptr; --n, item = item->NextItem()) {
            auto* representative = dynamic_cast<OutputSceneLight*>(SceneItem::ReferenceItem(item));
            auto* light = dynamic_cast<SceneLight*>(item);
            if (representative == nullptr || light == nullptr) continue;
            // Unlike the placed kinds, lights are tested for neither visibility nor instances, and
            // they do not grow the bounds. Three lights that share one dirty representative leave
            // three transforms on it.
            if (representative->TransformationDirty()) representative->collectedTransforms.push_back(light->transform);
            if (item != static_cast<SceneItem*>(representative)) light->collectedTransforms.clear();
        }
        SortByName(lights);
    }
    // The box only grows, and only from placements collected anew. Emptying it between updates
    // would therefore lose the representatives that are not dirty.
    if (meshesChanged) CollectPlacedKind(m_meshHash, meshes, bounds);
    if (particlesChanged) CollectPlacedKind(m_particlesHash, particles, bounds);
    if (volumesChanged) CollectPlacedKind(m_volumeHash, volumes, bounds);
    if (texturesChanged) {
        RegistryUpdate lock(m_textureHash);
        CollectReferences(m_textureHash, textures, [](OutputSceneTexture*) {});
        SortByName(textures);
    }
    if (materialsChanged) {
        RegistryUpdate lock(m_materialHash);
        // Reset before the walk, so that a render-target material that has gone leaves no stale
        // pointer. If there are several, the last in reference order decides.
        renderTargetMaterial = nullptr;
        CollectReferences(m_materialHash, materials, [this](OutputSceneMaterial* material) {
            material->Purge();
            if (material->kind == SceneMaterial::kKindRenderTarget)
                renderTargetMaterial = dynamic_cast<OutputSceneRenderTargetMaterial*>(material);
        });
        SortByName(materials);
    }
}

bool Scene::CheckUpdate()
{
    if (sceneChanged || camerasChanged || environmentChanged || lightsChanged || meshesChanged || particlesChanged ||
        volumesChanged || materialsChanged || texturesChanged)
        return true;
    SceneItemHash const* const registries[] = {&m_cameraHash,   &m_lightHash,    &m_meshHash,   &m_particlesHash,
                                               &m_volumeHash,   &m_materialHash, &m_textureHash};
    // A registry can be dirty while its flag is still down, because the flag is raised from it
    // only in `RenderUpdate`; hence both are looked at.
    for (SceneItemHash const* registry : registries)
        if (registry->CheckHashDirty()) return true;
    return false;
}

bool Scene::SetBeautySamples(int samples)
{
    // Kept even without a camera, because `SetCamera` hands the stored count to the next one.
    m_beautySamples = samples;
    return m_camera ? m_camera->SetBeautySamples(samples) : false;
}

int Scene::CapMotionBlurSamples(int samples)
{
    // Only the upper end is limited: 2000 gives 1024 and an error line, while 0 or -5 comes back
    // as it is and is left to the caller.
    if (samples <= kMaxMotionBlurSamples) return samples;
    ShowError("Motion-blur sample count %d is above the limit of %d; %d samples are used", samples,
              kMaxMotionBlurSamples, kMaxMotionBlurSamples);
    return kMaxMotionBlurSamples;
}

bool Scene::SetMotionBlurSamples(int samples)
{
    const int value = samples < 2 ? 1 : CapMotionBlurSamples(samples);
    // The exchange stores and compares in one step. Relaxed order is enough for the count itself,
    // but no other data may be published through it. The cap runs before this, so asking for 2000
    // again prints the error again although nothing changes.
    if (m_motionBlurSamples.exchange(value, std::memory_order_relaxed) == value) return false;
    timeSamplesChanged = true;
    if (m_camera) m_camera->SetMotionBlurSamples(value);
    return true;
}

bool Scene::SetInfoSamples(int samples)
{
    // `SetCamera` does not pass this count on, so it has to be set again after a change of camera.
    return m_camera ? m_camera->SetInfoSamples(samples) : false;
}

bool Scene::SetSubsampling(int factor)
{
    return Store(m_subsampling, factor);
}

bool Scene::SetDiffuseDepth(int depth)
{
    // The replacement comes before the comparison: with 2 stored, a depth of 0 is no change. A
    // depth of 1 is kept.
    return Store(m_diffuseDepth, depth < 1 ? 2 : depth);
}

bool Scene::SetSpecularDepth(int depth)
{
    return Store(m_specularDepth, depth < 1 ? 2 : depth);
}

bool Scene::SetScatterDepth(int depth)
{
    return Store(m_scatterDepth, depth < 1 ? 2 : depth);
}

bool Scene::SetRayEpsilon(float epsilon)
{
    return Store(m_rayEpsilon, epsilon);
}

bool Scene::SetGIClamp(float clamp)
{
    return Store(m_giClamp, clamp < 1.0f ? 10000000.0f : clamp);
}

bool Scene::SetRenderAlpha(bool alpha)
{
    return Store(m_renderAlpha, alpha);
}

bool Scene::SetCamera(OutputSceneCamera* camera)
{
    if (camera == m_camera) return false;
    // Both getters answer for the current camera, so they must be read before the swap. Going from
    // no camera (-0.25 to 0.25) to one with a shutter of 0 to 0.5 raises the flag.
    const float oldOpen = ShutterOpen(), oldClose = ShutterClose();
    // The outgoing camera is written to here and must still exist, so a camera has to be unset
    // before it is deleted.
    if (m_camera) m_camera->SetDirty();
    m_camera = camera;
    if (m_camera) {
        m_camera->SetDirty();
        m_camera->SetBeautySamples(m_beautySamples);
        m_camera->SetMotionBlurSamples(MotionBlurSamples());
    }
    if (ShutterOpen() != oldOpen || ShutterClose() != oldClose) timeSamplesChanged = true;
    return true;
}

float Scene::ShutterOpen() const
{
    return m_camera ? m_camera->ShutterOpen() : -0.25f;
}

float Scene::ShutterClose() const
{
    return m_camera ? m_camera->ShutterClose() : 0.25f;
}

float Scene::ClipMin() const
{
    return m_camera ? m_camera->nearClip : -0.000001f;
}

float Scene::ClipMax() const
{
    return m_camera ? m_camera->farClip : 1000000.0f;
}

int Scene::BeautySamples() const
{
    return m_camera ? m_camera->BeautySamples() : 128;
}

int Scene::InfoSamples() const
{
    return m_camera ? m_camera->InfoSamples() : 1;
}

int Scene::CurrentSamples() const
{
    return m_camera ? m_camera->currentSamples : 0;
}

uint32_t Scene::RenderWidth() const
{
    return renderPasses.empty() ? 1024 : renderPasses.front()->Width();
}

uint32_t Scene::RenderHeight() const
{
    return renderPasses.empty() ? 768 : renderPasses.front()->Height();
}

void Scene::PurgeHash()
{
    m_cameraHash.DeleteFree();
    m_lightHash.DeleteFree();
    m_meshHash.DeleteFree();
    m_particlesHash.DeleteFree();
    m_volumeHash.DeleteFree();
    m_materialHash.DeleteFree();
    m_textureHash.DeleteFree();
}

void Scene::ShowError(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    // The first text is the frame, and its %s receives the message built from `format` and `args`:
    // "%d of %d" with 3 and 8 prints "error : 3 of 8".
    SceneLogOutput::PrintLine("error : %s\n", format, args);
    va_end(args);
}

void Scene::ShowInfo(char const* format, ...)
{
    va_list args;
    va_start(args, format);
    SceneLogOutput::PrintLine("info : %s\n", format, args);
    va_end(args);
}
