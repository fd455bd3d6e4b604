#pragma once

// The host's camera: its transform samples, lens, clipping, shutter, window
// policy and extra attributes become one camera item of the output scene.
// The render pass learns of changes through the version number, not through
// the scene's changed flag.

#include "pxr/pxr.h"
#include "pxr/imaging/cameraUtil/conformWindow.h"
#include "pxr/imaging/hd/camera.h"

#include <cstdint>

class OutputScene;
class OutputSceneCamera;

PXR_NAMESPACE_OPEN_SCOPE

/// The camera sprim. Each prim writes only its own camera item, on the sync
/// thread Hydra runs it on; several cameras may sync at once.
///
/// Attributes listed in "QuorelCameraSettings.txt" (settings folder, read
/// once per process) reach the renderer as node settings of the item: each
/// line maps a camera attribute to a node-settings key.
class HdQuorelCamera final : public HdCamera {
public:
    /// No camera item until the first Sync; version 1.
    explicit HdQuorelCamera(const SdfPath& id);
    /// Releases the camera item (the scene deletes it at its next update).
    ~HdQuorelCamera() override;

    /// Counts one scene change, creates the item on the first call, lets
    /// Hydra's camera read the host's values, then brings the item's
    /// transform, settings, lens, clipping, shutter and window policy up to
    /// the dirty bits (the first call reads the parameters whatever the bits
    /// say). Raises the version when the item changed. Does nothing without
    /// a scene delegate.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// Only Hydra's own finalisation: the item lives until the destructor.
    void Finalize(HdRenderParam* renderParam) override;
    /// Every bit of the camera's (transform, parameters, clip planes,
    /// window policy).
    HdDirtyBits GetInitialDirtyBitsMask() const override;

    /// Starts at 1 and rises by one with every Sync that changed the item.
    uint64_t Version() const { return _version; }
    /// The camera item; null before the first Sync.
    OutputSceneCamera* SceneCamera() const { return _sceneCamera; }

    /// Hands `policy` to the item; a value beyond USD's five policies is
    /// ignored. Returns whether the item's policy changed.
    bool UpdateWindowPolicy(CameraUtilConformWindowPolicy policy);

private:
    // The item's node settings from the camera settings list; true when they
    // differ from the last Sync's.
    bool _SyncSettings(HdSceneDelegate* sceneDelegate);
    // Apertures, offsets, lens, focus and clipping; true on a change.
    bool _SyncLens(HdSceneDelegate* sceneDelegate);

    OutputScene* _outputScene = nullptr;
    OutputSceneCamera* _sceneCamera = nullptr;
    uint64_t _version = 1;
    // Whether the last settings sync blanked colour-management names that the
    // settings list had filled: the blanking bypasses the settings' hash.
    bool _ocioBlanked = false;
};

PXR_NAMESPACE_CLOSE_SCOPE
