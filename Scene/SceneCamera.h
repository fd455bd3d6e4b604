#pragma once

// The render camera: its transform over the shutter, the frame's view and
// projection, lens and film-back values, and per time sample the eye, target
// and up vectors from which the renderer's camera is built. A camera is never
// shared: it hashes to its own address and equals nothing.

#include "Scene/Scene.h"
#include "Scene/SceneHash.h"
#include "Scene/SceneMatrix.h"

#include "Quorel/QuorelVec.h"

#include <cstdint>
#include <mutex>

class OutputScene;

/// How the field of view follows a target aspect ratio that differs from the
/// film back's: the host's window-policy numbers.
enum SceneCameraFOVPolicy : int32_t {
    SceneCameraFOVMatchVertically = 0,   ///< keep the vertical angle
    SceneCameraFOVMatchHorizontally = 1, ///< keep the horizontal angle
    SceneCameraFOVFit = 2,               ///< the film back fits inside: widen only
    SceneCameraFOVCrop = 3,              ///< the film back fills: narrow only
    SceneCameraFOVDontConform = 4,
};

class SceneCamera : public SceneItem {
public:
    /// A camera filed in the scene's camera registry, with the default lens.
    explicit SceneCamera(OutputScene* scene);
    ~SceneCamera() override;

    /// Both words are the camera's own address.
    SceneHashValue GetHash() override;
    using SceneItem::GetHash;
    /// A camera equals nothing, not even itself.
    bool IsEqual(SceneItem const* other) const override;
    using SceneItem::IsEqual;

    /// Stores the host's transform samples (16 row-major doubles each).
    /// Returns whether anything changed.
    bool SetTransformation(unsigned long count, float const* times, double const* matrices);
    /// Store a changed matrix (exact comparison) and return whether it changed.
    /// The caller marks the item dirty.
    bool SetView(SceneMatrix const& view);
    bool SetProjection(SceneMatrix const& projection);
    /// Width over height of the rendered image; 0: none. Read on every setup.
    bool SetTargetAspectRatio(float ratio);
    /// Stores the shutter interval and respaces the sample times with the
    /// scene's motion-blur sample count; raises the scene's time-samples flag.
    bool SetShutter(float open, float close);
    /// Respaces the sample times over the shutter with `n` samples (at least
    /// 1, at most `Scene::kMaxMotionBlurSamples`, with one error line).
    bool SetMotionBlurSamples(int n);
    /// Values below 1 become 1000; a change marks the camera dirty.
    bool SetBeautySamples(int n);
    /// Values below 2 become 1; a change marks the camera dirty.
    bool SetInfoSamples(int n);
    /// A change marks the camera dirty.
    bool SetFOVPolicy(SceneCameraFOVPolicy policy);

    /// Recomputes the per-sample eye, target and up vectors when a transform,
    /// view, projection, shutter or sample count changed, and the field of
    /// view always. Returns whether anything stored changed.
    bool SetupCamera();

    /// The first transform sample.
    void Transformation(SceneMatrix& out) const;
    void View(SceneMatrix& out) const;
    /// A consistent copy, also while the render thread replaces it (the image
    /// threads read it for depth conversion).
    void Projection(SceneMatrix& out) const;

    /// The values of the first sample.
    QuorelVec::Vec3<float> Position() const { return m_positions.values.front(); }
    QuorelVec::Vec3<float> Target() const { return m_targets.values.front(); }
    QuorelVec::Vec3<float> Up() const { return m_ups.values.front(); }
    SceneTimeMatrix const& TimeTransformation() const { return m_transformation; }
    SceneTimeFloat3 const& Positions() const { return m_positions; }
    SceneTimeFloat3 const& Targets() const { return m_targets; }
    SceneTimeFloat3 const& Ups() const { return m_ups; }
    SceneTimeSamples const& Samples() const { return m_samples; }

    /// Horizontal field of view in degrees, as of the last `SetupCamera`.
    float FOV() const { return m_fov; }
    int BeautySamples() const { return m_beautySamples; }
    int InfoSamples() const { return m_infoSamples; }
    float ShutterOpen() const { return m_shutterOpen; }
    float ShutterClose() const { return m_shutterClose; }
    float TargetAspectRatio() const { return m_targetAspectRatio; }
    SceneCameraFOVPolicy FOVPolicy() const { return m_fovPolicy; }

    /// Grows `bounds` by every eye position.
    void AddBounds(SceneBounds& bounds) const;

    // Lens and film back: written directly by the host's camera prim (on its
    // sync thread, comparing first), read by the output camera.
    float horizontalAperture = 20.955f;
    float verticalAperture = 15.2908f;
    float horizontalApertureOffset = 0.0f;
    float verticalApertureOffset = 0.0f;
    float fStop = 0.0f;
    float focalLength = 50.0f;
    float focusDistance = 5.0f;
    float nearClip = 0.0f;
    float farClip = 1000000000.0f;
    /// Samples per pixel reached so far: written and reset by the output scene.
    int currentSamples = 0;

private:
    Scene* OwnerScene() const;
    float ComputeFOV() const;

    OutputScene* const m_scene;
    // Written by the render pass on the render thread, read there and (the
    // projection) by the image threads: the projection under its own mutex.
    mutable std::mutex m_projectionMutex;
    SceneMatrix m_projection;
    SceneMatrix m_view;
    SceneTimeMatrix m_transformation;
    SceneTimeFloat3 m_positions{{42.169003f, 25.397318f, 56.654144f}};
    SceneTimeFloat3 m_targets{{-1.5874437f, 11.46297f, -1.8363233f}};
    SceneTimeFloat3 m_ups{{0.0f, 1.0f, 0.0f}};
    SceneTimeSamples m_samples;
    int m_beautySamples = 128;
    int m_infoSamples = 1;
    bool m_setupNeeded = true;
    float m_fov = 50.0f;
    float m_shutterOpen = -0.25f;
    float m_shutterClose = 0.25f;
    float m_targetAspectRatio = 0.0f;
    SceneCameraFOVPolicy m_fovPolicy = SceneCameraFOVDontConform;
};
