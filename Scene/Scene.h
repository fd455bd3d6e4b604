#pragma once

#include "Scene/SceneHash.h"

/// The root of the scene description, one per render delegate, constructed as
/// the base part of the output scene. Owns one registry per item kind; the
/// registries own every item filed in them.
class Scene {
public:
    /// Seven empty registries, each hash-dirty.
    Scene();
    /// Destroys the registries in reverse order (volumes first, cameras
    /// last), deleting every item still in them. Not virtual: a scene is
    /// destroyed only as part of its output scene.
    ~Scene();

    Scene(Scene const&) = delete;
    Scene& operator=(Scene const&) = delete;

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

private:
    SceneItemHash m_cameraHash{this};
    SceneItemHash m_lightHash{this};
    SceneItemHash m_textureHash{this};
    SceneItemHash m_materialHash{this};
    SceneItemHash m_meshHash{this};
    SceneItemHash m_particlesHash{this};
    SceneItemHash m_volumeHash{this};
};
