#pragma once

// The root of the scene description.
//
// Change flags
// ------------
// Prims on the sync threads, the items and the output scene raise the flags
// below directly, without a lock; the output scene reads and clears them on
// the render thread after the sync phase. They are single atomic bytes; the
// host's own phase change orders the two sides.

#include "Scene/SceneHash.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class OutputSceneCamera;
class OutputSceneLight;
class OutputSceneMaterial;
class OutputSceneMesh;
class OutputSceneParticles;
class OutputSceneRenderPass;
class OutputSceneRenderTargetMaterial;
class OutputSceneTexture;
class OutputSceneVolume;

/// An axis-aligned box; empty while every minimum is the largest float and
/// every maximum its negative.
struct SceneBounds {
    float minX = 3.4028235e38f, minY = 3.4028235e38f, minZ = 3.4028235e38f;
    float maxX = -3.4028235e38f, maxY = -3.4028235e38f, maxZ = -3.4028235e38f;

    /// Grows the box to hold the point.
    void Grow(float x, float y, float z);
    bool Empty() const { return minX > maxX; }
};

/// The root of the scene description, one per render delegate, constructed as
/// the base part of the output scene. Owns one registry per item kind; the
/// registries own every item filed in them. The lists point at items of the
/// registries (and at the output scene's passes) without owning them.
class Scene {
    // Declared first: the lists below are released before the registries
    // delete their items, and the mutex outlives both.
    std::mutex m_sceneMutex;
    SceneItemHash m_cameraHash{this};
    SceneItemHash m_lightHash{this};
    SceneItemHash m_textureHash{this};
    SceneItemHash m_materialHash{this};
    SceneItemHash m_meshHash{this};
    SceneItemHash m_particlesHash{this};
    SceneItemHash m_volumeHash{this};

public:
    /// Seven empty registries, each hash-dirty; every change flag set, so the
    /// first update builds everything.
    Scene();
    /// Releases the lists, then destroys the registries in reverse order
    /// (volumes first, cameras last), deleting every item still in them. Not
    /// virtual: a scene is destroyed only as part of its output scene.
    ~Scene();

    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

    /// Stores whether delivered images are taken (see `renderingActive`).
    virtual void RenderActivate(bool active);
    /// The base scene renders nothing: these do nothing or answer "no".
    virtual void PauseRendering(bool pause);
    virtual bool IsRendering();
    virtual uint64_t GetUpdate();
    virtual double RenderTime();
    virtual void RenderTerminate();
    virtual bool RenderCompleted();
    /// The update pass, at the start of every update on the render thread:
    /// drops a removed scene camera, purges removed items and collects what
    /// changed. The argument is the output scene's; the base ignores it.
    virtual void RenderUpdate(bool restart);
    /// Whether any change flag but time samples and passes, or any registry's
    /// hash-dirty flag, is set. Modifies nothing.
    virtual bool CheckUpdate();

    /// The per-kind registries.
    SceneItemHash* CameraRegistry() { return &m_cameraHash; }
    SceneItemHash* LightRegistry() { return &m_lightHash; }
    SceneItemHash* TextureRegistry() { return &m_textureHash; }
    SceneItemHash* MaterialRegistry() { return &m_materialHash; }
    SceneItemHash* MeshRegistry() { return &m_meshHash; }
    SceneItemHash* ParticlesRegistry() { return &m_particlesHash; }
    SceneItemHash* VolumeRegistry() { return &m_volumeHash; }

    /// Deletes the removed items and freed records of every registry:
    /// cameras, lights, meshes, particles, volumes, materials, textures
    /// (dependents before what they depend on). Render thread.
    void PurgeHash();

    /// One console line "error : <text>\n" through the serialised printer;
    /// nothing for an empty or null format. Any thread; may be called under a
    /// registry mutex.
    static void ShowError(char const* format, ...) __attribute__((format(printf, 1, 2)));
    /// The same with "info : <text>\n".
    static void ShowInfo(char const* format, ...) __attribute__((format(printf, 1, 2)));

    /// Taken by the output scene around its render-pass list and around image
    /// delivery; nothing in the scene description takes it.
    std::mutex& SceneMutex() { return m_sceneMutex; }

    // Settings. Each setter stores only a change and returns whether there was
    // one. Render thread (settings intake, render pass).

    /// Stored as given; handed to the camera (which turns values below 1 into
    /// 1000). Returns the camera's result, false without a camera.
    bool SetBeautySamples(int samples);
    /// Values below 2 become 1, values above `kMaxMotionBlurSamples` that
    /// limit (with one error line). A change raises `timeSamplesChanged` and
    /// reaches the camera.
    bool SetMotionBlurSamples(int samples);
    /// The most time samples a shutter gets: every placement and the camera
    /// allocate one matrix per sample.
    static constexpr int kMaxMotionBlurSamples = 1024;
    /// `samples`, or the limit with one error line when it is above it.
    static int CapMotionBlurSamples(int samples);
    /// Only the camera keeps it; false without a camera.
    bool SetInfoSamples(int samples);
    bool SetSubsampling(int factor);
    /// Values below 1 become 2.
    bool SetDiffuseDepth(int depth);
    bool SetSpecularDepth(int depth);
    bool SetScatterDepth(int depth);
    /// A NaN always counts as a change.
    bool SetRayEpsilon(float epsilon);
    /// Values below 1 become 10000000.
    bool SetGIClamp(float clamp);
    bool SetRenderAlpha(bool alpha);
    /// Makes `camera` (not owned; may be null) the scene camera, marks the old
    /// and the new one dirty and hands the new one the scene's sample counts.
    /// A changed shutter interval raises `timeSamplesChanged`. False when it
    /// already was the scene camera.
    bool SetCamera(OutputSceneCamera* camera);

    OutputSceneCamera* Camera() const { return m_camera; }
    int StoredBeautySamples() const { return m_beautySamples; }
    /// Number of time samples over the shutter; sync threads read it too.
    int MotionBlurSamples() const { return m_motionBlurSamples.load(std::memory_order_relaxed); }
    int Subsampling() const { return m_subsampling; }
    int DiffuseDepth() const { return m_diffuseDepth; }
    int SpecularDepth() const { return m_specularDepth; }
    int ScatterDepth() const { return m_scatterDepth; }
    float RayEpsilon() const { return m_rayEpsilon; }
    float GIClamp() const { return m_giClamp; }
    bool RenderAlpha() const { return m_renderAlpha; }

    // The camera's values, or fallbacks without a camera.
    float ShutterOpen() const;   ///< -0.25 without a camera
    float ShutterClose() const;  ///< 0.25
    float ClipMin() const;       ///< -0.000001
    float ClipMax() const;       ///< 1000000
    int BeautySamples() const;   ///< 128
    int InfoSamples() const;     ///< 1
    int CurrentSamples() const;  ///< 0
    /// Size of the first render pass; 1024 by 768 without passes.
    uint32_t RenderWidth() const;
    uint32_t RenderHeight() const;

    // Representatives collected by the update pass (render thread), read by
    // the output scene.
    std::vector<OutputSceneCamera*> cameras;        ///< in reference order
    std::vector<OutputSceneLight*> lights;          ///< sorted
    std::vector<OutputSceneLight*> domeLights;      ///< in reference order
    std::vector<OutputSceneTexture*> textures;      ///< sorted
    std::vector<OutputSceneMaterial*> materials;    ///< sorted
    std::vector<OutputSceneMesh*> meshes;           ///< sorted
    std::vector<OutputSceneParticles*> particles;   ///< sorted
    std::vector<OutputSceneVolume*> volumes;        ///< sorted
    /// The passes bound to render buffers, owned by the output scene and
    /// changed only under the scene mutex; the first gives the resolution.
    std::vector<OutputSceneRenderPass*> renderPasses;
    /// Prim ids of the placed representatives; the output scene's.
    std::vector<int> builtPrimIds;
    /// The render-target material of the last material collection, or null.
    OutputSceneRenderTargetMaterial* renderTargetMaterial = nullptr;
    /// Grown by the update pass from the collected placements.
    SceneBounds bounds;

    // Timing, written by the output scene (seconds).
    double lastImageTime = 0.0;
    double imageInterval = 0.0;
    double renderTime = 0.0;
    // Written by the settings intake.
    double frame = 1.0;
    double framesPerSecond = 30.0;
    bool finalRender = false;
    /// Cleared by the renderer session when the renderer's own window closes.
    std::atomic<bool> sdkWindow{false};
    /// Set by the light collection: exactly one light, and it is a headlight.
    bool singleHeadlight = false;
    /// Handed to every pass buffer the output scene binds.
    bool flip = false;
    /// Image delivery is ignored while false (`RenderActivate`).
    std::atomic<bool> renderingActive{false};

    // Change flags (see the top of this file).
    std::atomic<bool> timeSamplesChanged{true};
    std::atomic<bool> passesChanged{true};
    std::atomic<bool> sceneChanged{true};
    std::atomic<bool> camerasChanged{true};
    std::atomic<bool> environmentChanged{true};
    std::atomic<bool> lightsChanged{true};
    std::atomic<bool> meshesChanged{true};
    std::atomic<bool> particlesChanged{true};
    std::atomic<bool> volumesChanged{true};
    std::atomic<bool> materialsChanged{true};
    std::atomic<bool> texturesChanged{true};

private:
    OutputSceneCamera* m_camera = nullptr;
    float m_giClamp = 10000000.0f;
    float m_rayEpsilon = 0.0f;
    int m_beautySamples = 128;
    std::atomic<int> m_motionBlurSamples{8};
    int m_diffuseDepth = 2;
    int m_specularDepth = 2;
    int m_scatterDepth = 2;
    int m_subsampling = 4;
    bool m_renderAlpha = true;
};
