// A discovery and a parser plug-in in a library of their own, found through
// its plugInfo.json and loaded by the shader registry when it creates them,
// as hosts load shader plug-ins.

#include "pxr/usd/ndr/discoveryPlugin.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"
#include "pxr/usd/ndr/parserPlugin.h"
#include "pxr/usd/sdr/shaderNode.h"

#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

const TfToken &
LibraryType()
{
    static const TfToken type("testSdrLibraryType");
    return type;
}

} // namespace

class TestShaderLibraryDiscoveryPlugin final : public NdrDiscoveryPlugin
{
public:
    NdrNodeDiscoveryResultVec DiscoverNodes(const Context &) override
    {
        return {NdrNodeDiscoveryResult(
            NdrIdentifier("test_sdr_library_node"), NdrVersion(1), "library",
            TfToken("shader"), LibraryType(), LibraryType(), "<library>",
            "<library>")};
    }

    const NdrStringVec &GetSearchURIs() const override
    {
        static const NdrStringVec uris{"<library>"};
        return uris;
    }
};

class TestShaderLibraryParserPlugin final : public NdrParserPlugin
{
public:
    NdrNodeUniquePtr Parse(const NdrNodeDiscoveryResult &dr) override
    {
        return std::make_unique<SdrShaderNode>(
            dr.identifier, dr.version, dr.name, dr.family, dr.discoveryType,
            dr.sourceType, dr.uri, dr.resolvedUri, NdrPropertyUniquePtrVec());
    }

    const NdrTokenVec &GetDiscoveryTypes() const override
    {
        static const NdrTokenVec types{LibraryType()};
        return types;
    }

    const TfToken &GetSourceType() const override { return LibraryType(); }
};

NDR_REGISTER_DISCOVERY_PLUGIN(TestShaderLibraryDiscoveryPlugin)
NDR_REGISTER_PARSER_PLUGIN(TestShaderLibraryParserPlugin)

PXR_NAMESPACE_CLOSE_SCOPE
