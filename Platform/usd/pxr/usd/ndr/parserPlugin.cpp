#include "pxr/usd/ndr/parserPlugin.h"

#include "pxr/base/tf/registryManager.h"
#include "pxr/usd/ndr/node.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfType)
{
    TfType::Define<NdrParserPlugin>();
}

NdrParserPlugin::NdrParserPlugin() = default;

NdrParserPlugin::~NdrParserPlugin() = default;

NdrNodeUniquePtr
NdrParserPlugin::GetInvalidNode(const NdrNodeDiscoveryResult &dr)
{
    // The discovery type is the registry's business, not the node's, so an
    // invalid node names neither type.
    return std::make_unique<NdrNode>(
        dr.identifier, dr.version, dr.name, dr.family,
        TfToken("unknown discovery type"), TfToken("unknown source type"),
        dr.resolvedUri, dr.resolvedUri, NdrPropertyUniquePtrVec());
}

PXR_NAMESPACE_CLOSE_SCOPE
