#ifndef PXR_IMAGING_HD_RENDER_PASS_STATE_H
#define PXR_IMAGING_HD_RENDER_PASS_STATE_H

/// \file hd/renderPassState.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/aov.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/enums.h"
#include "pxr/imaging/cameraUtil/conformWindow.h"
#include "pxr/imaging/cameraUtil/framing.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"

#include <memory>
#include <optional>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdCamera;
using HdResourceRegistrySharedPtr = std::shared_ptr<class HdResourceRegistry>;
using HdRenderPassStateSharedPtr = std::shared_ptr<class HdRenderPassState>;

/// What a render pass renders with: the camera, the viewport or framing,
/// and the AOV bindings it writes.
class HdRenderPassState {
public:
    HD_API
    HdRenderPassState();
    HD_API
    virtual ~HdRenderPassState();

    /// Nothing by default.
    HD_API
    virtual void Prepare(const HdResourceRegistrySharedPtr& resourceRegistry);

    HD_API
    void SetCamera(const HdCamera* camera);
    /// Replaces the camera's window policy when given.
    HD_API
    void SetOverrideWindowPolicy(const std::optional<CameraUtilConformWindowPolicy>& overrideWindowPolicy);
    /// A valid framing takes precedence over the viewport.
    HD_API
    void SetFraming(const CameraUtilFraming& framing);
    /// (x, y, width, height) in pixels.
    HD_API
    void SetViewport(const GfVec4d& viewport);

    const HdCamera* GetCamera() const { return _camera; }
    const std::optional<CameraUtilConformWindowPolicy>& GetOverrideWindowPolicy() const
    {
        return _overrideWindowPolicy;
    }
    /// The override, else the camera's policy, else CameraUtilFit.
    HD_API
    CameraUtilConformWindowPolicy GetWindowPolicy() const;
    const CameraUtilFraming& GetFraming() const { return _framing; }
    const GfVec4f& GetViewport() const { return _viewport; }

    /// The inverse of the camera transform (identity without a camera).
    HD_API
    virtual GfMatrix4d GetWorldToViewMatrix() const;
    /// The camera's projection conformed to the framing, or to the
    /// viewport's aspect (identity without a camera).
    HD_API
    virtual GfMatrix4d GetProjectionMatrix() const;
    HD_API
    GfMatrix4d GetImageToWorldMatrix() const;

    HD_API
    void SetAovBindings(const HdRenderPassAovBindingVector& aovBindings);
    HD_API
    const HdRenderPassAovBindingVector& GetAovBindings() const;
    HD_API
    void SetAovInputBindings(const HdRenderPassAovBindingVector& aovBindings);
    HD_API
    const HdRenderPassAovBindingVector& GetAovInputBindings() const;
    HD_API
    void SetUseAovMultiSample(bool state);
    HD_API
    bool GetUseAovMultiSample() const;

    HD_API
    void SetLightingEnabled(bool enabled);
    bool GetLightingEnabled() const { return _lightingEnabled; }
    HD_API
    void SetCullStyle(HdCullStyle cullStyle);
    HdCullStyle GetCullStyle() const { return _cullStyle; }
    using ClipPlanesVector = std::vector<GfVec4d>;
    /// The camera's clip planes (none without a camera).
    HD_API
    virtual const ClipPlanesVector& GetClipPlanes() const;

private:
    const HdCamera* _camera;
    GfVec4f _viewport;
    CameraUtilFraming _framing;
    std::optional<CameraUtilConformWindowPolicy> _overrideWindowPolicy;
    HdRenderPassAovBindingVector _aovBindings;
    HdRenderPassAovBindingVector _aovInputBindings;
    bool _useMultiSampleAov;
    bool _lightingEnabled;
    HdCullStyle _cullStyle;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
