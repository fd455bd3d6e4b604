// Shaders with virtual structs, under the source type "matfiltTest":
//   test_surface  inputs  diffuse; vstruct layer of layer_color ("color"),
//                         layer_roughness ("roughness") and layer_coatTint
//                         ("coatTint", alias "tint"); output out
//   test_layer    inputs  color, roughness; output out; vstruct output
//                         layerOut of layerOut_color ("color"),
//                         layerOut_roughness ("roughness") and layerOut_tint
//                         ("tint")
//   test_loop     vstruct input inLayer of in_color ("color"); vstruct
//                         output outLayer of out_color ("color")
//   test_plain    input a, output out; no vstruct

#include "pxr/usd/ndr/discoveryPlugin.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"
#include "pxr/usd/ndr/parserPlugin.h"
#include "pxr/usd/sdr/shaderNode.h"
#include "pxr/usd/sdr/shaderProperty.h"

#include <memory>
#include <string>

// Puts four made-up shaders into the shader registry so that the vstruct tests have property
// metadata to resolve against. The discovery plug-in lists the names in kShaders, and the parser
// plug-in turns each result into a shader node whose properties come from the table in
// PropertiesOf. The two meet through TestType, which is the discovery type, the source type and
// the type the parser declares. No shader file is read: the identifier alone selects the
// properties.
PXR_NAMESPACE_OPEN_SCOPE

namespace {

// The token is a function-local static, so it exists by the first call, whichever plug-in method
// makes it, and can be returned by reference as GetSourceType requires.
const TfToken& TestType()
{
    static const TfToken type("matfiltTest");
    return type;
}

const char* const kShaders[] = {"test_surface", "test_layer", "test_loop", "test_plain"};

// One row of the property table. The defaults let a row stop early: {"a", false} is a plain input,
// because its null memberOf keeps it out of any vstruct.
struct Property {
    const char* name;
    bool isOutput;
    const char* memberOf = nullptr;
    const char* memberName = nullptr;
    const char* alias = nullptr;
};

std::vector<Property> PropertiesOf(const std::string& shader)
{
    if (shader == "test_surface") {
        return {{"diffuse", false},
                {"layer_color", false, "layer", "color"},
                {"layer_roughness", false, "layer", "roughness"},
                {"layer_coatTint", false, "layer", "coatTint", "tint"},
                {"out", true}};
    }
    if (shader == "test_layer") {
        return {{"color", false},
                {"roughness", false},
                {"out", true},
                {"layerOut_color", true, "layerOut", "color"},
                {"layerOut_roughness", true, "layerOut", "roughness"},
                {"layerOut_tint", true, "layerOut", "tint"}};
    }
    if (shader == "test_loop")
        return {{"in_color", false, "inLayer", "color"}, {"out_color", true, "outLayer", "color"}};
    // Every name without a branch above ends here, so a new entry in kShaders needs its own branch
    // or it gets the properties of test_plain.
    return {{"a", false}, {"out", true}};
}

NdrPropertyUniquePtrVec MakeProperties(const std::string& shader)
{
    NdrPropertyUniquePtrVec result;
    for (const Property& p : PropertiesOf(shader)) {
        NdrTokenMap metadata;
        NdrTokenMap hints;
        // Membership takes both keys, so a row that sets memberOf must set memberName too: it is
        // copied into a string without a null check of its own.
        if (p.memberOf) {
            metadata[SdrPropertyMetadata->VstructMemberOf] = p.memberOf;
            metadata[SdrPropertyMetadata->VstructMemberName] = p.memberName;
        }
        // The alias travels in the hints, not in the metadata. It lets layer_coatTint, whose
        // member name is "coatTint", pair with layerOut_tint, whose member name is "tint".
        if (p.alias)
            hints[TfToken("vstructmemberaliases")] = p.alias;
        result.push_back(std::make_unique<SdrShaderProperty>(TfToken(p.name), SdrPropertyTypes->Color, VtValue(),
                                                             p.isOutput, 0, metadata, hints, NdrOptionVec()));
    }
    return result;
}

} // namespace

class TestVstructDiscoveryPlugin final : public NdrDiscoveryPlugin {
public:
    NdrNodeDiscoveryResultVec DiscoverNodes(const Context&) override
    {
        NdrNodeDiscoveryResultVec results;
        for (const char* shader : kShaders) {
            // Discovery type and source type are the same token here. The first routes the result
            // to the parser below; the second is what a caller names in its shader type priority.
            results.emplace_back(NdrIdentifier(shader), NdrVersion(1), shader, TfToken(), TestType(), TestType(),
                                 "<matfilt-test>", "<matfilt-test>");
        }
        return results;
    }

    const NdrStringVec& GetSearchURIs() const override
    {
        static const NdrStringVec uris{"<matfilt-test>"};
        return uris;
    }
};

class TestVstructParserPlugin final : public NdrParserPlugin {
public:
    NdrNodeUniquePtr Parse(const NdrNodeDiscoveryResult& dr) override
    {
        return std::make_unique<SdrShaderNode>(dr.identifier, dr.version, dr.name, dr.family, dr.discoveryType,
                                               dr.sourceType, dr.uri, dr.resolvedUri,
                                               MakeProperties(dr.identifier.GetString()));
    }

    const NdrTokenVec& GetDiscoveryTypes() const override
    {
        static const NdrTokenVec types{TestType()};
        return types;
    }

    const TfToken& GetSourceType() const override { return TestType(); }
};

NDR_REGISTER_DISCOVERY_PLUGIN(TestVstructDiscoveryPlugin)
NDR_REGISTER_PARSER_PLUGIN(TestVstructParserPlugin)

PXR_NAMESPACE_CLOSE_SCOPE
