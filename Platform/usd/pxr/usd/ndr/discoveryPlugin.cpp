#include "pxr/usd/ndr/discoveryPlugin.h"

#include "pxr/base/tf/registryManager.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfType)
{
    TfType::Define<NdrDiscoveryPlugin>();
}

NdrDiscoveryPlugin::NdrDiscoveryPlugin() = default;

NdrDiscoveryPlugin::~NdrDiscoveryPlugin() = default;

PXR_NAMESPACE_CLOSE_SCOPE
