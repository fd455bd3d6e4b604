// Renderer plug-ins in a library of their own, as a renderer ships one.

#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/imaging/hd/rendererPlugin.h"
#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

PXR_NAMESPACE_USING_DIRECTIVE

class HdStandInTestRendererPlugin : public HdRendererPlugin {
public:
    HdRenderDelegate* CreateRenderDelegate() override { return new TestRenderDelegate; }
    HdRenderDelegate* CreateRenderDelegate(const HdRenderSettingsMap& settings) override
    {
        return new TestRenderDelegate(settings);
    }
    void DeleteRenderDelegate(HdRenderDelegate* renderDelegate) override { delete renderDelegate; }
    bool IsSupported(bool) const override { return true; }
};

// Two more, of other priorities and names, for the registry's order.
class HdStandInTestRendererPluginAlso final : public HdStandInTestRendererPlugin {};
class HdStandInTestRendererPluginEarly final : public HdStandInTestRendererPlugin {};

TF_REGISTRY_FUNCTION(TfType)
{
    HdRendererPluginRegistry::Define<HdStandInTestRendererPlugin>();
    HdRendererPluginRegistry::Define<HdStandInTestRendererPluginAlso>();
    HdRendererPluginRegistry::Define<HdStandInTestRendererPluginEarly>();
}
