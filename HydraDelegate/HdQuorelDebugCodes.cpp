/*
 * Registers HDQUOREL_VSTRUCTS with TfDebug under a description, so that it can be enabled by name.
 */
#include "HydraDelegate/HdQuorelDebugCodes.h"

#include "pxr/base/tf/registryManager.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfDebug)
{
    TF_DEBUG_ENVIRONMENT_SYMBOL(HDQUOREL_VSTRUCTS, "vstruct resolution of the material-network filters");
}

PXR_NAMESPACE_CLOSE_SCOPE
