// Conformance of the shader registry: a discovery and a parser plug-in
// registered through Ndr's macros are found and run by SdrRegistry, nodes
// are parsed once on demand by the parser that claims their discovery type
// and looked up by identifier, name, source-type priority and version
// filter, and shader properties carry their vstruct membership and hints.

#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/ndr/declare.h"
#include "pxr/usd/ndr/discoveryPlugin.h"
#include "pxr/usd/ndr/nodeDiscoveryResult.h"
#include "pxr/usd/ndr/parserPlugin.h"
#include "pxr/usd/sdr/registry.h"
#include "pxr/usd/sdr/shaderNode.h"
#include "pxr/usd/sdr/shaderProperty.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// The link between discovery and parsing: results carry this type, and the parser plug-in below
// claims it.
const TfToken kDiscoveryType("testSdrDiscovery");
const TfToken kSourceType("testSdrSource");
const TfToken kFamily("testSdrFamily");
// Used as both the plain and the resolved URI of each result, and returned as the search URI, so
// one value can be checked at each of those places.
const std::string kUri("<test-sdr>");

// What the parser is asked to do with a result, carried in its blind data.
const std::string kParseNull("null");
// Makes Parse return a node under another name than the one discovered.
const std::string kParseMismatch("mismatch");
// Makes Parse return a node without properties, which the registry keeps but reports as invalid.
const std::string kParseEmpty("empty");

// Seen by the discovery plug-in when the registry ran it.
TfToken g_contextSourceType;
// Atomic so that no count is lost if the registry parses nodes on several threads. Tests compare
// differences in it, not absolute values, since earlier tests may already have caused parses.
std::atomic<int> g_parseCount{0};

// Builds a discovery result in the test family and source type. What varies is the identity, the
// discovery type that selects a parser, and the blind data that steers Parse; the source code and
// metadata stay empty.
NdrNodeDiscoveryResult
MakeResult(const char *identifier, const NdrVersion &version, const char *name,
           const TfToken &discoveryType, const std::string &blindData = "")
{
    return NdrNodeDiscoveryResult(NdrIdentifier(identifier), version, name,
                                  kFamily, discoveryType, kSourceType, kUri,
                                  kUri, std::string(), NdrTokenMap(),
                                  blindData);
}

// Reports a fixed set of nodes, one for each outcome the tests need: parsed normally, parsed
// without properties, claimed by no parser, parsed to null, and parsed under the wrong name.
class TestSdrDiscoveryPlugin final : public NdrDiscoveryPlugin
{
public:
    NdrNodeDiscoveryResultVec DiscoverNodes(const Context &context) override
    {
        // The context answers from the parsers it knows, so this gives kSourceType only if the
        // parser plug-in was set up before discovery ran.
        g_contextSourceType = context.GetSourceType(kDiscoveryType);
        // Only test_sdr_default carries a default version. The others are found by name or family
        // only when all versions are admitted, which the version filter test relies on.
        return {
            MakeResult("test_sdr_surface", NdrVersion(1, 0), "surface",
                       kDiscoveryType),
            MakeResult("test_sdr_default", NdrVersion(2).GetAsDefault(),
                       "default", kDiscoveryType, kParseEmpty),
            MakeResult("test_sdr_unclaimed", NdrVersion(1), "unclaimed",
                       TfToken("testSdrUnclaimedType")),
            MakeResult("test_sdr_null", NdrVersion(1), "null", kDiscoveryType,
                       kParseNull),
            MakeResult("test_sdr_mismatch", NdrVersion(1), "mismatch",
                       kDiscoveryType, kParseMismatch),
        };
    }

    const NdrStringVec &GetSearchURIs() const override
    {
        // The method returns a reference, so the vector has to outlive the call; a function-local
        // static does.
        static const NdrStringVec uris{kUri};
        return uris;
    }
};

// Inputs "coat" (a vstruct head) with members "coatColor" (alias "tint")
// and "coatRoughness", a plain "diffuse", and one output "out".
NdrPropertyUniquePtrVec
MakeSurfaceProperties()
{
    // Fills in what the tests do not vary: an empty default value, array size 0 and no options.
    const auto property = [](const char *name, const TfToken &type,
                             bool isOutput, const NdrTokenMap &metadata,
                             const NdrTokenMap &hints = NdrTokenMap()) {
        return std::make_unique<SdrShaderProperty>(
            TfToken(name), type, VtValue(), isOutput, 0, metadata, hints,
            NdrOptionVec());
    };
    // Membership is stated on the member, through metadata that names the head "coat" and the name
    // within it. The head itself carries no such metadata.
    const auto member = [](const char *memberName) {
        return NdrTokenMap{{SdrPropertyMetadata->VstructMemberOf, "coat"},
                           {SdrPropertyMetadata->VstructMemberName, memberName}};
    };
    NdrPropertyUniquePtrVec properties;
    // The order of these calls matters: the input names are later expected in the same order.
    properties.push_back(
        property("diffuse", SdrPropertyTypes->Color, false, NdrTokenMap()));
    properties.push_back(
        property("coat", SdrPropertyTypes->Float, false, NdrTokenMap()));
    properties.push_back(property("coatColor", SdrPropertyTypes->Color, false,
                                  member("color"),
                                  {{TfToken("vstructmemberaliases"), "tint"}}));
    properties.push_back(property("coatRoughness", SdrPropertyTypes->Float,
                                  false, member("roughness")));
    properties.push_back(
        property("out", SdrPropertyTypes->Color, true, NdrTokenMap()));
    return properties;
}

// Turns results of kDiscoveryType into shader nodes. The blind data selects the outcome, so the
// failure cases pass through the same registry path as the good one.
class TestSdrParserPlugin final : public NdrParserPlugin
{
public:
    NdrNodeUniquePtr Parse(const NdrNodeDiscoveryResult &dr) override
    {
        // Counted before the early return, so an attempt that yields null counts as well.
        ++g_parseCount;
        if (dr.blindData == kParseNull) {
            return nullptr;
        }
        NdrPropertyUniquePtrVec properties;
        // The mismatch case gets the full set of properties, so its name is the one thing that
        // sets it apart from a node the registry would keep.
        if (dr.blindData != kParseEmpty) {
            properties = MakeSurfaceProperties();
        }
        // A node with properties must be the node discovered.
        const std::string name =
            dr.blindData == kParseMismatch ? "renamed" : dr.name;
        // The identity is copied from the discovery result, since the registry compares the two.
        // The properties are held by unique pointers and must be moved in.
        return std::make_unique<SdrShaderNode>(
            dr.identifier, dr.version, name, dr.family, dr.discoveryType,
            dr.sourceType, dr.uri, dr.resolvedUri, std::move(properties));
    }

    const NdrTokenVec &GetDiscoveryTypes() const override
    {
        // The registry sends this parser the results whose discovery type is listed here.
        // "testSdrUnclaimedType" is missing from the list, which is what leaves test_sdr_unclaimed
        // without a parser.
        static const NdrTokenVec types{kDiscoveryType};
        return types;
    }

    // Has to agree with the source type MakeResult puts into each result; it is also what the
    // discovery context hands back for kDiscoveryType.
    const TfToken &GetSourceType() const override { return kSourceType; }
};

} // namespace

// Registration makes both classes known to the type system. It has to be in place before the first
// SdrRegistry::GetInstance call, because the registry looks for its plug-ins when it is created.
NDR_REGISTER_DISCOVERY_PLUGIN(TestSdrDiscoveryPlugin)
NDR_REGISTER_PARSER_PLUGIN(TestSdrParserPlugin)

namespace {

// Identifiers are tokens, so the text is turned into a token once and then compared by token
// equality.
bool
Contains(const NdrIdentifierVec &ids, const char *id)
{
    return std::find(ids.begin(), ids.end(), TfToken(id)) != ids.end();
}

TEST(SdrRegistryTest, RegisteredPluginsAreFoundAndRun)
{
    SdrRegistry &registry = SdrRegistry::GetInstance();
    EXPECT_EQ(&registry, &SdrRegistry::GetInstance());

    // Discovery ran when the registry was made, with parsers already known.
    EXPECT_EQ(g_contextSourceType, kSourceType);
    const NdrStringVec uris = registry.GetSearchURIs();
    EXPECT_NE(std::find(uris.begin(), uris.end(), kUri), uris.end());
    const NdrTokenVec sourceTypes = registry.GetAllNodeSourceTypes();
    EXPECT_NE(std::find(sourceTypes.begin(), sourceTypes.end(), kSourceType),
              sourceTypes.end());

    const SdrShaderNodeConstPtr node = registry.GetShaderNodeByIdentifier(
        TfToken("test_sdr_surface"), {kSourceType});
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->IsValid());
    EXPECT_EQ(node->GetIdentifier(), TfToken("test_sdr_surface"));
    EXPECT_EQ(node->GetVersion(), NdrVersion(1, 0));
    EXPECT_EQ(node->GetName(), "surface");
    EXPECT_EQ(node->GetFamily(), kFamily);
    EXPECT_EQ(node->GetContext(), kDiscoveryType);
    EXPECT_EQ(node->GetSourceType(), kSourceType);
    EXPECT_EQ(node->GetResolvedDefinitionURI(), kUri);
    EXPECT_EQ(node->GetResolvedImplementationURI(), kUri);
}

// The plug-ins of a library named in a plugInfo.json are declared by the
// plug registry, and the library is loaded when the registry creates them.
TEST(SdrRegistryTest, PluginsOfALibraryAreLoadedThroughTheirPlugInfo)
{
    const PlugPluginPtr plugin =
        PlugRegistry::GetInstance().GetPluginWithName(
            "UsdStandInTestShaderPlugin");
    ASSERT_TRUE(plugin)
        << "PXR_PLUGINPATH_NAME must name the test shader plug-in's folder";

    // This source type is supplied by the library's own parser, so a lookup limited to it cannot
    // be answered by the plug-ins defined above.
    const TfToken libraryType("testSdrLibraryType");
    const SdrShaderNodeConstPtr node =
        SdrRegistry::GetInstance().GetShaderNodeByIdentifier(
            TfToken("test_sdr_library_node"), {libraryType});
    // Checked after the lookup because getting the registry is what brings the library in. In a
    // whole run an earlier test may already have done so, and the check holds either way.
    EXPECT_TRUE(plugin->IsLoaded());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetSourceType(), libraryType);
    EXPECT_EQ(node->GetName(), "library");
    EXPECT_EQ(node->GetResolvedDefinitionURI(), "<library>");
    const NdrStringVec uris = SdrRegistry::GetInstance().GetSearchURIs();
    EXPECT_NE(std::find(uris.begin(), uris.end(), "<library>"), uris.end());
}

TEST(SdrRegistryTest, NodesAreParsedOnceAndKept)
{
    SdrRegistry &registry = SdrRegistry::GetInstance();
    const TfToken id("test_sdr_surface");
    const SdrShaderNodeConstPtr first = registry.GetShaderNodeByIdentifier(id);
    // Read after the first lookup, which may or may not have parsed the node depending on the
    // tests run before. From here on the count must stand still.
    const int parsed = g_parseCount;
    ASSERT_NE(first, nullptr);
    // Compares pointers: the registry has to hand out the same node object, not an equal one,
    // whichever lookup is used.
    EXPECT_EQ(registry.GetShaderNodeByIdentifier(id, {kSourceType}), first);
    EXPECT_EQ(registry.GetShaderNodeByIdentifierAndType(id, kSourceType), first);
    // The filter is needed because the node's version 1.0 is not a default version; a lookup by
    // name without it gives null, as the version filter test shows.
    EXPECT_EQ(registry.GetShaderNodeByName("surface", {kSourceType},
                                           NdrVersionFilterAllVersions),
              first);
    EXPECT_EQ(registry.GetShaderNodesByIdentifier(id),
              SdrShaderNodePtrVec{first});
    EXPECT_EQ(g_parseCount, parsed);
}

TEST(SdrRegistryTest, SourceTypePriorityPicksTheFirstTypeThatHasTheNode)
{
    SdrRegistry &registry = SdrRegistry::GetInstance();
    const TfToken id("test_sdr_surface");
    const TfToken other("testSdrOtherSource");
    // The priority list also acts as a filter: a source type that is not listed is not tried, so
    // the node is not found although it exists under kSourceType.
    EXPECT_EQ(registry.GetShaderNodeByIdentifier(id, {other}), nullptr);
    EXPECT_EQ(registry.GetShaderNodeByIdentifierAndType(id, other), nullptr);
    // The first type has no such node, so the search moves on to the second.
    EXPECT_NE(registry.GetShaderNodeByIdentifier(id, {other, kSourceType}),
              nullptr);
    EXPECT_EQ(registry.GetShaderNodeByIdentifier(TfToken("test_sdr_absent")),
              nullptr);
}

TEST(SdrRegistryTest, NodesThatCannotBeParsedAreNotFound)
{
    SdrRegistry &registry = SdrRegistry::GetInstance();
    // Identifiers come from the discovery results without parsing, so nodes that cannot be parsed
    // are still listed here.
    const NdrIdentifierVec ids =
        registry.GetNodeIdentifiers(kFamily, NdrVersionFilterAllVersions);

    struct Case {
        const char *identifier;
        bool postsError;
    };
    const Case cases[] = {
        // No parser claims its discovery type: quietly unavailable.
        {"test_sdr_unclaimed", false},
        {"test_sdr_null", true},
        // A parsed node that is not the node discovered is discarded.
        {"test_sdr_mismatch", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_TRUE(Contains(ids, c.identifier));
        // One mark per case, so the error of one node is not counted for the next.
        TfErrorMark mark;
        EXPECT_EQ(registry.GetShaderNodeByIdentifier(TfToken(c.identifier)),
                  nullptr);
        // Checks both directions: the null and mismatched nodes must post an error, and the
        // unclaimed one must not.
        EXPECT_EQ(!mark.IsClean(), c.postsError);
        mark.Clear();
    }
}

TEST(SdrRegistryTest, VersionFilterKeepsDefaultVersionsOnly)
{
    SdrRegistry &registry = SdrRegistry::GetInstance();
    // Without a filter argument just the default versions are listed, which in this family means
    // test_sdr_default.
    const NdrIdentifierVec defaults = registry.GetNodeIdentifiers(kFamily);
    EXPECT_TRUE(Contains(defaults, "test_sdr_default"));
    EXPECT_FALSE(Contains(defaults, "test_sdr_surface"));

    const NdrIdentifierVec all =
        registry.GetNodeIdentifiers(kFamily, NdrVersionFilterAllVersions);
    EXPECT_TRUE(Contains(all, "test_sdr_surface"));
    EXPECT_TRUE(Contains(all, "test_sdr_default"));

    // The node exists, but its version 1.0 is not a default one, so a lookup by name with the
    // standard filter passes it over.
    EXPECT_EQ(registry.GetShaderNodeByName("surface"), nullptr);
    EXPECT_NE(registry.GetShaderNodeByName("default"), nullptr);

    const NdrStringVec names = registry.GetNodeNames(kFamily);
    // Node names are not subject to the version filter: "surface" is listed although the lookup by
    // that name just failed.
    EXPECT_NE(std::find(names.begin(), names.end(), "surface"), names.end());

    // Family lookups parse every admitted node; the unparseable ones drop out.
    const auto identifiersOf = [](const SdrShaderNodePtrVec &nodes) {
        NdrIdentifierVec identifiers;
        for (const SdrShaderNodeConstPtr node : nodes) {
            identifiers.push_back(node->GetIdentifier());
        }
        return identifiers;
    };
    // Parsing the whole family can post errors for the null and mismatched nodes. The mark
    // collects them, and they are dropped unexamined, as another test covers them.
    TfErrorMark mark;
    const NdrIdentifierVec parsedAll = identifiersOf(
        registry.GetShaderNodesByFamily(kFamily, NdrVersionFilterAllVersions));
    mark.Clear();
    EXPECT_TRUE(Contains(parsedAll, "test_sdr_surface"));
    EXPECT_TRUE(Contains(parsedAll, "test_sdr_default"));
    for (const char *unparseable :
         {"test_sdr_unclaimed", "test_sdr_null", "test_sdr_mismatch"}) {
        EXPECT_FALSE(Contains(parsedAll, unparseable)) << unparseable;
    }
    // The exact list holds even after AddedDiscoveryResultsAreParsedOnDemand has added nodes to
    // the family, since those have version 3 without the default flag.
    EXPECT_EQ(identifiersOf(registry.GetShaderNodesByFamily(kFamily)),
              NdrIdentifierVec{TfToken("test_sdr_default")});
}

TEST(SdrRegistryTest, NodeWithoutPropertiesIsKeptButInvalid)
{
    const SdrShaderNodeConstPtr node =
        SdrRegistry::GetInstance().GetShaderNodeByIdentifier(
            TfToken("test_sdr_default"));
    ASSERT_NE(node, nullptr);
    // The parser gave this node no properties, which is what makes it invalid. It is still
    // returned, so a non-null node does not imply a valid one.
    EXPECT_FALSE(node->IsValid());
    EXPECT_TRUE(node->GetInputNames().empty());
    EXPECT_TRUE(node->GetOutputNames().empty());
    EXPECT_TRUE(node->GetVersion().IsDefault());
}

TEST(SdrRegistryTest, AddedDiscoveryResultsAreParsedOnDemand)
{
    SdrRegistry &registry = SdrRegistry::GetInstance();
    // A new identifier each run, so that repeated runs add new nodes.
    static int run = 0;
    // The first run gives "test_sdr_added_1". Reusing an identifier would find the node already
    // parsed, and the count at the end would not rise.
    const std::string id = "test_sdr_added_" + std::to_string(++run);
    const int parsed = g_parseCount;
    registry.AddDiscoveryResult(
        MakeResult(id.c_str(), NdrVersion(3), id.c_str(), kDiscoveryType));
    // Adding a result just records it; the parser is not called until the lookup below.
    EXPECT_EQ(g_parseCount, parsed);
    const SdrShaderNodeConstPtr node =
        registry.GetShaderNodeByIdentifier(TfToken(id));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetVersion(), NdrVersion(3));
    // Exactly one parse: the lookup handles the requested node and leaves other pending results
    // alone.
    EXPECT_EQ(g_parseCount, parsed + 1);
}

TEST(SdrShaderNodeTest, PropertiesAreSplitIntoInputsAndOutputsInOrder)
{
    const SdrShaderNodeConstPtr node =
        SdrRegistry::GetInstance().GetShaderNodeByIdentifier(
            TfToken("test_sdr_surface"));
    ASSERT_NE(node, nullptr);
    // The order is that of MakeSurfaceProperties, with "out" left out because it was built as an
    // output.
    EXPECT_EQ(node->GetInputNames(),
              (NdrTokenVec{TfToken("diffuse"), TfToken("coat"),
                           TfToken("coatColor"), TfToken("coatRoughness")}));
    EXPECT_EQ(node->GetOutputNames(), NdrTokenVec{TfToken("out")});

    const SdrShaderPropertyConstPtr out =
        node->GetShaderOutput(TfToken("out"));
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(out->IsOutput());
    // The general and the shader-specific accessor must give the same property object, not two
    // copies.
    EXPECT_EQ(node->GetOutput(TfToken("out")), out);
    // Inputs and outputs are looked up separately, so an output's name is unknown among the inputs
    // and gives null, as a missing name does.
    EXPECT_EQ(node->GetShaderInput(TfToken("out")), nullptr);
    EXPECT_EQ(node->GetShaderInput(TfToken("missing")), nullptr);
    EXPECT_EQ(node->GetInput(TfToken("diffuse")),
              node->GetShaderInput(TfToken("diffuse")));
}

TEST(SdrShaderNodeTest, VstructMembersNameTheirHeadAndMemberName)
{
    const SdrShaderNodeConstPtr node =
        SdrRegistry::GetInstance().GetShaderNodeByIdentifier(
            TfToken("test_sdr_surface"));
    ASSERT_NE(node, nullptr);
    // The name appears once although two members refer to it.
    EXPECT_EQ(node->GetAllVstructNames(), NdrTokenVec{TfToken("coat")});

    const SdrShaderPropertyConstPtr head = node->GetShaderInput(TfToken("coat"));
    ASSERT_NE(head, nullptr);
    // The property was built as a plain Float with empty metadata, so its role as a head follows
    // from the members that name it.
    EXPECT_TRUE(head->IsVStruct());
    EXPECT_FALSE(head->IsVStructMember());

    const SdrShaderPropertyConstPtr color =
        node->GetShaderInput(TfToken("coatColor"));
    ASSERT_NE(color, nullptr);
    EXPECT_TRUE(color->IsVStructMember());
    EXPECT_FALSE(color->IsVStruct());
    EXPECT_EQ(color->GetVStructMemberOf(), TfToken("coat"));
    EXPECT_EQ(color->GetVStructMemberName(), TfToken("color"));
    const NdrTokenMap &hints = color->GetHints();
    const auto alias = hints.find(TfToken("vstructmemberaliases"));
    ASSERT_NE(alias, hints.end());
    // The alias is read from the hints as the raw text the parser supplied; the member name
    // "color" comes from the metadata instead.
    EXPECT_EQ(alias->second, "tint");

    const SdrShaderPropertyConstPtr diffuse =
        node->GetShaderInput(TfToken("diffuse"));
    ASSERT_NE(diffuse, nullptr);
    EXPECT_FALSE(diffuse->IsVStructMember());
    // A property outside a vstruct answers with empty tokens, so callers can ask without testing
    // IsVStructMember first.
    EXPECT_TRUE(diffuse->GetVStructMemberOf().IsEmpty());
    EXPECT_TRUE(diffuse->GetVStructMemberName().IsEmpty());
}

} // namespace
