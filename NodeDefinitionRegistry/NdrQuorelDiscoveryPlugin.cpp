/*
 * Answers the shader registry's discovery with two fixed nodes built in code, without searching or
 * opening anything. The registry chooses a parser by discovery type, so the type given here has to
 * equal the one the parser plug-in names.
 */
#include "NodeDefinitionRegistry/NdrQuorelDiscoveryPlugin.h"

#include "pxr/base/tf/staticTokens.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(_tokens,
    (shader)
    (Quorel)
    ((builtIn, "<built-in>"))
);

NDR_REGISTER_DISCOVERY_PLUGIN(NdrQuorelDiscoveryPlugin)

NdrNodeDiscoveryResultVec NdrQuorelDiscoveryPlugin::DiscoverNodes(const Context& context)
{
    (void)context;
    // Only the identifier and the name differ between the nodes. "Quorel" is passed twice, first
    // as discovery type, then as source type.
    const auto builtIn = [](const char* identifier, const char* name) {
        return NdrNodeDiscoveryResult(NdrIdentifier(identifier), NdrVersion(1, 0), name, _tokens->shader,
                                      _tokens->Quorel, _tokens->Quorel, _tokens->builtIn.GetString(),
                                      _tokens->builtIn.GetString());
    };
    return {builtIn("quorel_material", "material"), builtIn("quorel_render_target", "render_target")};
}

const NdrStringVec& NdrQuorelDiscoveryPlugin::GetSearchURIs() const
{
    // Static because the returned reference has to outlive the call.
    static const NdrStringVec uris{_tokens->builtIn.GetString()};
    return uris;
}

PXR_NAMESPACE_CLOSE_SCOPE
