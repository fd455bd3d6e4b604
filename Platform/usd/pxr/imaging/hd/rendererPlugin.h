#ifndef PXR_IMAGING_HD_RENDERER_PLUGIN_H
#define PXR_IMAGING_HD_RENDERER_PLUGIN_H

/// \file hd/rendererPlugin.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hf/pluginBase.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

class HdPluginRenderDelegateUniqueHandle;

/// A renderer's plug-in: the factory of its render delegates. Hosts find it
/// by type name through HdRendererPluginRegistry.
class HdRendererPlugin : public HfPluginBase {
public:
    /// A render delegate with its own default settings.
    virtual HdRenderDelegate* CreateRenderDelegate() = 0;
    /// A render delegate starting with \p settingsMap; by default the
    /// settings are ignored and CreateRenderDelegate() is used.
    HD_API
    virtual HdRenderDelegate* CreateRenderDelegate(const HdRenderSettingsMap& settingsMap);
    virtual void DeleteRenderDelegate(HdRenderDelegate* renderDelegate) = 0;

    /// A render delegate owned by the returned handle, which keeps this
    /// plug-in alive and deletes the delegate through it; empty on failure.
    HD_API
    HdPluginRenderDelegateUniqueHandle CreateDelegate(const HdRenderSettingsMap& settingsMap = {});

    /// Whether the renderer can run here (with or without a GPU).
    virtual bool IsSupported(bool gpuEnabled = true) const = 0;

    HD_API
    TfToken GetPluginId() const;
    HD_API
    std::string GetDisplayName() const;

protected:
    HdRendererPlugin() = default;
    HD_API
    ~HdRendererPlugin() override;

private:
    HdRendererPlugin(const HdRendererPlugin&) = delete;
    HdRendererPlugin& operator=(const HdRendererPlugin&) = delete;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
