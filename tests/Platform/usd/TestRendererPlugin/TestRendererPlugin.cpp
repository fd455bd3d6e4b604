// A renderer plug-in in a library of its own, as a renderer ships one.

#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/imaging/hd/rendererPlugin.h"
#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

PXR_NAMESPACE_USING_DIRECTIVE

class HdStandInTestRendererPlugin final : public HdRendererPlugin {
public:
    HdRenderDelegate* CreateRenderDelegate() override { return new TestRenderDelegate; }
    void DeleteRenderDelegate(HdRenderDelegate* renderDelegate) override { delete renderDelegate; }
    bool IsSupported(bool) const override { return true; }
};

TF_REGISTRY_FUNCTION(TfType)
{
    HdRendererPluginRegistry::Define<HdStandInTestRendererPlugin>();
}
