#ifndef PXR_IMAGING_HD_RENDERER_PLUGIN_REGISTRY_H
#define PXR_IMAGING_HD_RENDERER_PLUGIN_REGISTRY_H

/// \file hd/rendererPluginRegistry.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hf/pluginRegistry.h"

PXR_NAMESPACE_OPEN_SCOPE

class HdPluginRenderDelegateUniqueHandle;
class HdRendererPlugin;
class HdRendererPluginHandle;

/// The renderer plug-ins of the process.
class HdRendererPluginRegistry final : public HfPluginRegistry {
public:
    HD_API
    static HdRendererPluginRegistry& GetInstance();

    /// Defines renderer plug-in T; call from TF_REGISTRY_FUNCTION(TfType).
    template <typename T, typename... Bases>
    static void Define()
    {
        HfPluginRegistry::Define<T, HdRendererPlugin, Bases...>();
    }

    /// The first supported plug-in in GetPluginDescs' order (the lowest
    /// priority number), or empty when none is.
    HD_API
    TfToken GetDefaultPluginId(bool gpuEnabled = true);
    /// The plug-in with one reference added (release with ReleasePlugin),
    /// or null.
    HD_API
    HdRendererPlugin* GetRendererPlugin(const TfToken& pluginId);
    HD_API
    HdRendererPluginHandle GetOrCreateRendererPlugin(const TfToken& pluginId);
    /// A delegate of plug-in \p pluginId; empty when the plug-in is unknown
    /// or makes none.
    HD_API
    HdPluginRenderDelegateUniqueHandle CreateRenderDelegate(const TfToken& pluginId,
                                                            const HdRenderSettingsMap& settingsMap = {});

private:
    HdRendererPluginRegistry();
    ~HdRendererPluginRegistry() override;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
