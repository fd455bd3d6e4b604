/*
 * Registers the plug-in class as a Hydra renderer plug-in when TfType's registry functions run,
 * then serves as the factory through which delegates are created and deleted. Both create
 * overloads return a new heap object owned by the caller until it comes back to
 * DeleteRenderDelegate.
 */
#include "HydraDelegate/HdQuorelRendererPlugin.h"

#include "HydraDelegate/HdQuorelRenderDelegate.h"

#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfType)
{
    HdRendererPluginRegistry::Define<HdQuorelRendererPlugin>();
}

HdRenderDelegate* HdQuorelRendererPlugin::CreateRenderDelegate()
{
    return new HdQuorelRenderDelegate();
}

HdRenderDelegate* HdQuorelRendererPlugin::CreateRenderDelegate(const HdRenderSettingsMap& settingsMap)
{
    return new HdQuorelRenderDelegate(settingsMap);
}

void HdQuorelRendererPlugin::DeleteRenderDelegate(HdRenderDelegate* renderDelegate)
{
    delete renderDelegate;
}

bool HdQuorelRendererPlugin::IsSupported(bool gpuEnabled) const
{
    (void)gpuEnabled;
    return true;
}

PXR_NAMESPACE_CLOSE_SCOPE
