#include "QuorelOutputScene/OutputSceneCamera.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <algorithm>
#include <cmath>

namespace {

/// a / b, and 0 where that is no finite number (b is 0, or the quotient
/// overflows): a lens value of 0 turns the effect off rather than handing
/// the renderer an infinity.
float Quotient(float a, float b)
{
    const float q = b != 0.0f ? a / b : 0.0f;
    return std::isfinite(q) ? q : 0.0f;
}

/// Writes a view vector: animated over `scene`'s time sampling where the
/// renderer takes it (a node at the pin, and one sample per sampling time),
/// else as its first sample.
void WriteViewVector(Quorel::ApiNode* camera, Quorel::PinId pin, SceneTimeFloat3 const& vector,
                     OutputScene const& scene)
{
    if (!camera->hasPin(pin) || vector.values.empty())
        return;
    const size_t samples = std::min(vector.times.size(), vector.values.size());
    Quorel::ApiTimeSampling const& sampling = scene.TimeSampling();
    if (scene.MotionBlurSamples() != 1 && samples > 1 && samples == sampling.sampleCount()) {
        Quorel::ApiNode* value = camera->connectedNode(pin);
        if (value != nullptr && value->setAnim(Quorel::A_VALUE, sampling, vector.values.data(), samples, true))
            return;
    }
    camera->setPinValue(pin, vector.values.front(), true);
}

} // namespace

OutputSceneCamera::OutputSceneCamera(OutputScene* scene)
    : SceneCamera(scene), m_outputScene(scene), m_nodeSettings(scene, Quorel::NT_RENDERTARGET)
{
}

OutputSceneCamera::~OutputSceneCamera() = default;

Quorel::ApiNode* OutputSceneCamera::BuildCamera(Quorel::ApiNode* target, bool rebuild, bool evaluate)
{
    if (target == nullptr || m_outputScene == nullptr || !QuorelSession::QuorelSDKStarted())
        return nullptr;
    const bool changed = SetupCamera();
    if (rebuild)
        m_nodeSettings.BuildSceneNodeSettings(target, evaluate);
    else if (!changed)
        return m_cameraNode;

    m_cameraNode = target->connectedNode(Quorel::P_CAMERA);
    Quorel::ApiNode* camera = m_cameraNode;
    if (camera == nullptr)
        return nullptr;
    const auto write = [camera](Quorel::PinId pin, Quorel::ApiValue const& value) {
        if (camera->hasPin(pin))
            camera->setPinValue(pin, value, true);
    };
    write(Quorel::P_APERTURE, fStop > 0.0f ? Quotient(Quotient(focalLength, horizontalAperture), fStop) : 0.0f);
    write(Quorel::P_LENS_SHIFT,
          QuorelVec::Vec3<float>(Quotient(horizontalApertureOffset, horizontalAperture),
                                 Quotient(verticalApertureOffset, verticalAperture), 0.0f));
    write(Quorel::P_FOCAL_DEPTH, focusDistance);
    write(Quorel::P_NEAR_CLIP_DEPTH, nearClip);
    write(Quorel::P_FAR_CLIP_DEPTH, farClip);
    write(Quorel::P_FOV, FOV());
    WriteViewVector(camera, Quorel::P_POSITION, Positions(), *m_outputScene);
    WriteViewVector(camera, Quorel::P_TARGET, Targets(), *m_outputScene);
    WriteViewVector(camera, Quorel::P_UP, Ups(), *m_outputScene);
    return camera;
}

bool OutputSceneCamera::DenoiseEnabled() const
{
    bool enabled = false;
    m_nodeSettings.GetNodeSetting("quorel:imager:denoiser", enabled);
    return enabled;
}
