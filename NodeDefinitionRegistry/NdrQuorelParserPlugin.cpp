/*
 * Builds a shader node straight from the fields of a discovery result, without opening its URI.
 * The registry uses the discovery types returned here to route results to this parser, so they
 * have to match what the discovery plug-in reports.
 */
#include "NodeDefinitionRegistry/NdrQuorelParserPlugin.h"

#include "pxr/base/tf/staticTokens.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"
#include "pxr/usd/sdr/shaderNode.h"

#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(_tokens,
    (Quorel)
);

NDR_REGISTER_PARSER_PLUGIN(NdrQuorelParserPlugin)

NdrNodeUniquePtr NdrQuorelParserPlugin::Parse(const NdrNodeDiscoveryResult& discoveryResult)
{
    // The empty property vector is what leaves the node without inputs or outputs.
    return std::make_unique<SdrShaderNode>(discoveryResult.identifier, discoveryResult.version,
                                           discoveryResult.name, discoveryResult.family,
                                           discoveryResult.discoveryType, discoveryResult.sourceType,
                                           discoveryResult.uri, discoveryResult.uri, NdrPropertyUniquePtrVec());
}

const NdrTokenVec& NdrQuorelParserPlugin::GetDiscoveryTypes() const
{
    // Built once, on the first call, and kept alive for the references handed out.
    static const NdrTokenVec types{_tokens->Quorel};
    return types;
}

const TfToken& NdrQuorelParserPlugin::GetSourceType() const
{
    return _tokens->Quorel;
}

PXR_NAMESPACE_CLOSE_SCOPE
