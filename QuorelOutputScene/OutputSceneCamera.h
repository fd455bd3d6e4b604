#pragma once

// The scene camera as the output scene holds it, and the renderer camera it
// writes.

#include "QuorelOutputScene/OutputSceneNodeSettings.h"
#include "Scene/SceneCamera.h"

namespace Quorel {
class ApiNode;
} // namespace Quorel

/// The scene description's camera with the settings the host's camera
/// attributes give the render target, and the renderer camera it writes its
/// lens and time-sampled view into. Built on the host's render thread inside
/// the render update.
class OutputSceneCamera final : public SceneCamera {
public:
    /// A camera filed in the scene's camera registry, with empty settings
    /// (applied to the render-target node).
    explicit OutputSceneCamera(OutputScene* scene);
    ~OutputSceneCamera() override;

    /// Brings the view vectors up to date and writes the camera node at the
    /// target's camera pin: with `rebuild` the settings are applied to the
    /// target first and every pin is written; without, pins are written only
    /// when the view changed, and otherwise the node of the last write is
    /// returned untouched. Pins the node lacks are skipped; a quotient whose
    /// divisor is 0 (f-stop, apertures) is written as 0, so no pin receives
    /// an infinity or NaN. A view vector is animated over the scene's time
    /// sampling when the scene samples motion and the vector has one sample
    /// per sampling time; otherwise its first sample is written. Returns the
    /// camera node; null without a target, a camera node or a started SDK.
    Quorel::ApiNode* BuildCamera(Quorel::ApiNode* target, bool rebuild, bool evaluate);

    /// The settings' boolean at "quorel:imager:denoiser"; false when absent.
    bool DenoiseEnabled() const;

    /// Filled from the host camera's attributes; applied to the render target.
    OutputSceneNodeSettings& NodeSettings() { return m_nodeSettings; }
    /// The camera node of the last write; null before.
    Quorel::ApiNode* CameraNode() const { return m_cameraNode; }

private:
    OutputScene* const m_outputScene;
    OutputSceneNodeSettings m_nodeSettings;
    Quorel::ApiNode* m_cameraNode = nullptr;
};
