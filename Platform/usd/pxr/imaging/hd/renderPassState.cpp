/*
 * Stores the settings of a render pass and derives the window policy, matrices and clip planes
 * from them on request. Nothing derived is cached, so a later setter call shows in the next getter
 * call. The camera is held as a plain pointer that this class does not own, so it must stay alive
 * while it is set here.
 */
#include "pxr/imaging/hd/renderPassState.h"

#include "pxr/imaging/hd/camera.h"

PXR_NAMESPACE_OPEN_SCOPE

HdRenderPassState::HdRenderPassState()
    : _camera(nullptr), _viewport(0.0f, 0.0f, 1.0f, 1.0f), _useMultiSampleAov(true), _lightingEnabled(true),
      _cullStyle(HdCullStyleNothing)
{
}

HdRenderPassState::~HdRenderPassState() = default;

void HdRenderPassState::Prepare(const HdResourceRegistrySharedPtr&) {}

void HdRenderPassState::SetCamera(const HdCamera* camera)
{
    _camera = camera;
}

void HdRenderPassState::SetOverrideWindowPolicy(
    const std::optional<CameraUtilConformWindowPolicy>& overrideWindowPolicy)
{
    _overrideWindowPolicy = overrideWindowPolicy;
}

void HdRenderPassState::SetFraming(const CameraUtilFraming& framing)
{
    _framing = framing;
}

void HdRenderPassState::SetViewport(const GfVec4d& viewport)
{
    _viewport = GfVec4f(float(viewport[0]), float(viewport[1]), float(viewport[2]), float(viewport[3]));
}

CameraUtilConformWindowPolicy HdRenderPassState::GetWindowPolicy() const
{
    // Tests presence, not value: any policy given wins until the setter receives an empty
    // optional.
    if (_overrideWindowPolicy) {
        return *_overrideWindowPolicy;
    }
    return _camera ? _camera->GetWindowPolicy() : CameraUtilFit;
}

GfMatrix4d HdRenderPassState::GetWorldToViewMatrix() const
{
    return _camera ? _camera->GetTransform().GetInverse() : GfMatrix4d(1.0);
}

GfMatrix4d HdRenderPassState::GetProjectionMatrix() const
{
    if (!_camera) {
        return GfMatrix4d(1.0);
    }
    const GfMatrix4d projection = _camera->ComputeProjectionMatrix();
    if (_framing.IsValid()) {
        return _framing.ApplyToProjectionMatrix(projection, GetWindowPolicy());
    }
    // A zero height gives an aspect of 1 rather than a division by zero; 1920 by 1080 gives about
    // 1.78.
    const double aspect = _viewport[3] != 0.0f ? double(_viewport[2]) / double(_viewport[3]) : 1.0;
    return CameraUtilConformedWindow(projection, GetWindowPolicy(), aspect);
}

GfMatrix4d HdRenderPassState::GetImageToWorldMatrix() const
{
    // Pixels to clip space of the viewport, then back through the camera.
    const double w = _viewport[2] != 0.0f ? _viewport[2] : 1.0;
    const double h = _viewport[3] != 0.0f ? _viewport[3] : 1.0;
    // Gf matrices transform row vectors, so the translation sits in row 3. The y scale is negative
    // because pixel rows count downwards while clip space y points up. With a viewport of (0, 0,
    // 200, 100), pixel (0, 0) maps to (-1, 1) and (200, 100) to (1, -1).
    GfMatrix4d imageToNdc(1.0);
    imageToNdc[0][0] = 2.0 / w;
    imageToNdc[1][1] = -2.0 / h;
    imageToNdc[3][0] = -1.0 - 2.0 * _viewport[0] / w;
    imageToNdc[3][1] = 1.0 + 2.0 * _viewport[1] / h;
    // Products apply from left to right, so the inverse undoes the projection first and the view
    // second.
    return imageToNdc * (GetWorldToViewMatrix() * GetProjectionMatrix()).GetInverse();
}

void HdRenderPassState::SetAovBindings(const HdRenderPassAovBindingVector& aovBindings)
{
    _aovBindings = aovBindings;
}

const HdRenderPassAovBindingVector& HdRenderPassState::GetAovBindings() const
{
    return _aovBindings;
}

void HdRenderPassState::SetAovInputBindings(const HdRenderPassAovBindingVector& aovBindings)
{
    _aovInputBindings = aovBindings;
}

const HdRenderPassAovBindingVector& HdRenderPassState::GetAovInputBindings() const
{
    return _aovInputBindings;
}

void HdRenderPassState::SetUseAovMultiSample(bool state)
{
    _useMultiSampleAov = state;
}

bool HdRenderPassState::GetUseAovMultiSample() const
{
    return _useMultiSampleAov;
}

void HdRenderPassState::SetLightingEnabled(bool enabled)
{
    _lightingEnabled = enabled;
}

void HdRenderPassState::SetCullStyle(HdCullStyle cullStyle)
{
    _cullStyle = cullStyle;
}

const HdRenderPassState::ClipPlanesVector& HdRenderPassState::GetClipPlanes() const
{
    // Static because the caller gets a reference, which must outlive this call.
    static const ClipPlanesVector none;
    return _camera ? _camera->GetClipPlanes() : none;
}

PXR_NAMESPACE_CLOSE_SCOPE
