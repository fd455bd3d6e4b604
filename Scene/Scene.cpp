#include "Scene/Scene.h"

#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "Scene/SceneLogOutput.h"

#include <cstdarg>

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

void Scene::RenderUpdate(bool)
{
    // A camera whose prim removed it is deleted by the purge below.
    if (m_camera && !m_camera->Active()) SetCamera(nullptr);
    PurgeHash();
}

bool Scene::CheckUpdate()
{
    if (sceneChanged || camerasChanged || environmentChanged || lightsChanged || meshesChanged || particlesChanged ||
        volumesChanged || materialsChanged || texturesChanged)
        return true;
    SceneItemHash const* const registries[] = {&m_cameraHash,   &m_lightHash,    &m_meshHash,   &m_particlesHash,
                                               &m_volumeHash,   &m_materialHash, &m_textureHash};
    for (SceneItemHash const* registry : registries)
        if (registry->CheckHashDirty()) return true;
    return false;
}

bool Scene::SetBeautySamples(int samples)
{
    m_beautySamples = samples;
    return m_camera ? m_camera->SetBeautySamples(samples) : false;
}

bool Scene::SetMotionBlurSamples(int samples)
{
    const int value = samples < 2 ? 1 : samples;
    if (m_motionBlurSamples.exchange(value, std::memory_order_relaxed) == value) return false;
    timeSamplesChanged = true;
    if (m_camera) m_camera->SetMotionBlurSamples(value);
    return true;
}

bool Scene::SetInfoSamples(int samples)
{
    return m_camera ? m_camera->SetInfoSamples(samples) : false;
}

bool Scene::SetSubsampling(int factor)
{
    return Store(m_subsampling, factor);
}

bool Scene::SetDiffuseDepth(int depth)
{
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
    const float oldOpen = ShutterOpen(), oldClose = ShutterClose();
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
