#pragma once

// The renderer plug-in: what the host's renderer registry finds under the
// library name "hdQuorel" and asks for render delegates.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/rendererPlugin.h"

PXR_NAMESPACE_OPEN_SCOPE

/// Creates one render delegate per viewport or render. Holds no state.
class HdQuorelRendererPlugin final : public HdRendererPlugin {
public:
    HdQuorelRendererPlugin() = default;
    ~HdQuorelRendererPlugin() override = default;

    /// A new delegate with its own, empty settings.
    HdRenderDelegate* CreateRenderDelegate() override;
    /// A new delegate that starts with the host's render settings.
    HdRenderDelegate* CreateRenderDelegate(const HdRenderSettingsMap& settingsMap) override;
    /// Deletes a delegate this plug-in created; nothing for null.
    void DeleteRenderDelegate(HdRenderDelegate* renderDelegate) override;
    /// Always: the renderer decides on its devices itself.
    bool IsSupported(bool gpuEnabled = true) const override;
};

PXR_NAMESPACE_CLOSE_SCOPE
