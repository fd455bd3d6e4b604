// The renderer's root nodes as the host's shader registry knows them, with
// the installed plug-in found through its plugInfo.json.

#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/type.h"
#include "pxr/usd/ndr/discoveryPlugin.h"
#include "pxr/usd/ndr/parserPlugin.h"
#include "pxr/usd/sdr/registry.h"
#include "pxr/usd/sdr/shaderNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// Checks the route by which the renderer's root nodes reach the shader registry. The first test
// starts from the plug-in's declared types and ends with the source type and search location that
// the registry reports. The second looks both nodes up by identifier and checks what they hold.
// Both need the installed plug-in on the plug-in search path.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

const TfToken kSourceType("Quorel");
const std::string kBuiltIn("<built-in>");

template <class Vector, class Value>
bool Contains(const Vector& values, const Value& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

TEST(NdrQuorelPlugins, AreDeclaredByThePluginAndLoadedWhenTheRegistryMakesThem)
{
    const PlugPluginPtr plugin = PlugRegistry::GetInstance().GetPluginWithName("hdQuorel");
    ASSERT_TRUE(plugin) << "PXR_PLUGINPATH_NAME must name the installed plug-in";

    struct Case {
        const char* type;
        TfType base;
    };
    const Case cases[] = {
        {"NdrQuorelDiscoveryPlugin", TfType::Find<NdrDiscoveryPlugin>()},
        {"NdrQuorelParserPlugin", TfType::Find<NdrParserPlugin>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The type is found by name from the plug-in's declarations, so this part needs no symbols
        // from its library.
        const TfType type = PlugRegistry::FindTypeByName(c.type);
        EXPECT_TRUE(type.IsA(c.base));
        EXPECT_EQ(PlugRegistry::GetInstance().GetPluginForType(type), plugin);
    }

    // Creating the registry instantiates the discovery and parser plug-ins, which loads their
    // library. The load check has to come after this line.
    SdrRegistry& registry = SdrRegistry::GetInstance();
    EXPECT_TRUE(plugin->IsLoaded());
    EXPECT_TRUE(Contains(registry.GetAllNodeSourceTypes(), kSourceType));
    EXPECT_TRUE(Contains(registry.GetSearchURIs(), kBuiltIn));
}

TEST(NdrQuorelPlugins, RegistryKnowsBothRootsUnderTheRenderersSourceType)
{
    SdrRegistry& registry = SdrRegistry::GetInstance();
    // Version 1.0 is not a default version.
    const NdrIdentifierVec identifiers = registry.GetNodeIdentifiers(TfToken("shader"), NdrVersionFilterAllVersions);

    struct Case {
        const char* identifier;
        const char* name;
    };
    const Case cases[] = {
        {"quorel_material", "material"},
        {"quorel_render_target", "render_target"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_TRUE(Contains(identifiers, TfToken(c.identifier)));
        const SdrShaderNodeConstPtr node = registry.GetShaderNodeByIdentifier(TfToken(c.identifier), {kSourceType});
        ASSERT_NE(node, nullptr);
        // Both lookups must return the same pointer, so the registry holds one node for the
        // identifier and source type, not a copy for each query.
        EXPECT_EQ(registry.GetShaderNodeByIdentifierAndType(TfToken(c.identifier), kSourceType), node);
        EXPECT_EQ(node->GetIdentifier(), TfToken(c.identifier));
        // The name lacks the prefix that the identifier carries: quorel_material is named
        // material.
        EXPECT_EQ(node->GetName(), c.name);
        EXPECT_EQ(node->GetVersion(), NdrVersion(1, 0));
        EXPECT_EQ(node->GetFamily(), TfToken("shader"));
        EXPECT_EQ(node->GetContext(), kSourceType);
        EXPECT_EQ(node->GetSourceType(), kSourceType);
        EXPECT_EQ(node->GetResolvedDefinitionURI(), kBuiltIn);
        EXPECT_EQ(node->GetResolvedImplementationURI(), kBuiltIn);
        // The roots are registered as bare entries. Anyone who adds inputs, outputs, source or
        // metadata to them has to change these four checks.
        EXPECT_TRUE(node->GetInputNames().empty());
        EXPECT_TRUE(node->GetOutputNames().empty());
        EXPECT_TRUE(node->GetSourceCode().empty());
        EXPECT_TRUE(node->GetMetadata().empty());
        // Only under the renderer's own source type.
        EXPECT_EQ(registry.GetShaderNodeByIdentifierAndType(TfToken(c.identifier), TfToken("glslfx")), nullptr);
    }
}

} // namespace
