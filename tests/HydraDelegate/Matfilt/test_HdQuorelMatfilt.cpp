// Hydra's network map into the filters' network, and the filter chain.

#include "MatfiltTest.h"

#include "HydraDelegate/HdQuorelMatfiltConvertPreviewMaterial.h"
#include "HydraDelegate/HdQuorelMatfiltResolveVstructs.h"

#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

// Checks the step from Hydra's map to a MatfiltNetwork, then the chain that runs filters over that
// network in place. The conversion tests write the expected network by hand and compare, so a
// stray node, connection or terminal fails as surely as a lost one. The chain is tested first with
// filters that only record their arguments, then with the two real filters behind a real
// conversion. Error marks around the calls tell input that is dropped quietly from misuse that
// raises a coding error.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

HdMaterialNode HdNode(const char* path, const char* identifier, std::map<TfToken, VtValue> parameters = {})
{
    return HdMaterialNode{SdfPath(path), TfToken(identifier), std::move(parameters)};
}

// Output `upstreamOutput` of `upstream` feeds input `downstreamInput` of
// `downstream`.
HdMaterialRelationship Feeds(const char* upstream, const char* upstreamOutput, const char* downstream,
                             const char* downstreamInput)
{
    return HdMaterialRelationship{SdfPath(upstream), TfToken(upstreamOutput), SdfPath(downstream),
                                  TfToken(downstreamInput)};
}

const TfToken kFile("file");

TEST(MatfiltConvertFromHdMaterialNetworkMap, GathersNodesConnectionsAndTerminals)
{
    HdMaterialNetworkMap map;
    HdMaterialNetwork& surface = map.map[TfToken("surface")];
    surface.nodes = {HdNode("/Mat/Texture", "UsdUVTexture", {{kFile, VtValue(std::string("a.png"))}}),
                     HdNode("/Mat/Preview", "UsdPreviewSurface", {{TfToken("roughness"), VtValue(0.5f)}})};
    // The first two links are identical, yet the expected node holds a single connection: a
    // repeated relationship is merged, not appended.
    surface.relationships = {Feeds("/Mat/Texture", "rgb", "/Mat/Preview", "diffuseColor"),
                             Feeds("/Mat/Texture", "rgb", "/Mat/Preview", "diffuseColor"),
                             // Into a node no network holds: dropped without a word.
                             Feeds("/Mat/Texture", "r", "/Mat/Missing", "roughness")};
    // A terminal name with an empty network still is an entry in the map. The expected result has
    // no "volume" terminal, so conversion must cope with a network that has no last node.
    map.map[TfToken("volume")] = HdMaterialNetwork();

    MatfiltNetwork network;
    // Set just before the conversion, so the clean check covers that call alone and shows that the
    // link into /Mat/Missing raises no error.
    TfErrorMark mark;
    EXPECT_TRUE(MatfiltConvertFromHdMaterialNetworkMap(map, &network));
    EXPECT_TRUE(mark.IsClean());

    MatfiltNetwork expected;
    expected.nodes[SdfPath("/Mat/Texture")] = Node("UsdUVTexture", {}, {{kFile, VtValue(std::string("a.png"))}});
    expected.nodes[SdfPath("/Mat/Preview")] =
        Node("UsdPreviewSurface", {{TfToken("diffuseColor"), {From("/Mat/Texture", "rgb")}}},
             {{TfToken("roughness"), VtValue(0.5f)}});
    // The terminal is the network's last node; the empty volume network has none.
    expected.terminals[TfToken("surface")] = From("/Mat/Preview", "");
    EXPECT_EQ(network, expected);
}

// Networks are taken in terminal order ("displacement" before "surface"): a
// node they share keeps the connections of both, each once, and the values of
// the later one.
TEST(MatfiltConvertFromHdMaterialNetworkMap, MergesANodeThatNetworksShare)
{
    HdMaterialNetworkMap map;
    HdMaterialNetwork& surface = map.map[TfToken("surface")];
    surface.nodes = {HdNode("/Mat/Reader", "UsdPrimvarReader_float2"),
                     HdNode("/Mat/Texture", "UsdUVTexture", {{kFile, VtValue(std::string("surface.png"))}}),
                     HdNode("/Mat/Preview", "UsdPreviewSurface")};
    surface.relationships = {Feeds("/Mat/Reader", "result", "/Mat/Texture", "st"),
                             Feeds("/Mat/Texture", "rgb", "/Mat/Preview", "diffuseColor")};
    // The shared texture differs between the networks on purpose. Its "st" link is in both and
    // must appear once, its "uv" link is only here and must survive, and its file "height.png"
    // must give way to "surface.png", since "surface" is taken later.
    HdMaterialNetwork& displacement = map.map[TfToken("displacement")];
    displacement.nodes = {HdNode("/Mat/Reader", "UsdPrimvarReader_float2"),
                          HdNode("/Mat/Texture", "UsdUVTexture", {{kFile, VtValue(std::string("height.png"))}}),
                          HdNode("/Mat/Bump", "UsdPreviewSurface")};
    displacement.relationships = {Feeds("/Mat/Reader", "result", "/Mat/Texture", "st"),
                                  Feeds("/Mat/Reader", "result", "/Mat/Texture", "uv"),
                                  Feeds("/Mat/Texture", "r", "/Mat/Bump", "displacement")};

    MatfiltNetwork network;
    ASSERT_TRUE(MatfiltConvertFromHdMaterialNetworkMap(map, &network));

    const MatfiltNode& texture = network.nodes[SdfPath("/Mat/Texture")];
    EXPECT_EQ(texture, Node("UsdUVTexture",
                            {{TfToken("st"), {From("/Mat/Reader", "result")}},
                             {TfToken("uv"), {From("/Mat/Reader", "result")}}},
                            {{kFile, VtValue(std::string("surface.png"))}}));
    // Three nodes from each network make six, less the shared reader and texture counted twice:
    // four remain.
    EXPECT_EQ(network.nodes.size(), 4u);
    EXPECT_EQ(network.terminals, (std::map<TfToken, MatfiltConnection>{
                                     {TfToken("displacement"), From("/Mat/Bump", "")},
                                     {TfToken("surface"), From("/Mat/Preview", "")}}));
}

TEST(MatfiltConvertFromHdMaterialNetworkMap, NullResultIsACodingError)
{
    TfErrorMark mark;
    EXPECT_FALSE(MatfiltConvertFromHdMaterialNetworkMap(HdMaterialNetworkMap(), nullptr));
    EXPECT_FALSE(mark.IsClean());
    // The error was expected. Left on the mark, it would be reported once the mark goes out of
    // scope.
    mark.Clear();
}

// What each recording filter saw.
struct FilterCall {
    int filter;
    SdfPath networkId;
    // Network, context values and error list are kept as addresses, so the test can tell the
    // caller's own objects from equal copies. They are good only while the locals of the calling
    // test live.
    const MatfiltNetwork* network;
    const MatfiltContextValues* contextValues;
    // Held by value, and so compared by content rather than by address.
    TfTokenVector shaderTypePriority;
    std::vector<std::string>* errors;
};
// The recording filters are plain functions without state of their own, so their calls collect
// here. A test that uses them must clear the list first.
std::vector<FilterCall> g_calls;

// N tells the instantiations apart: RecordingFilter<1> and RecordingFilter<2> share one signature
// but are two functions, and each stores its own number.
template <int N>
void RecordingFilter(const SdfPath& networkId, MatfiltNetwork& network, const MatfiltContextValues& contextValues,
                     const TfTokenVector& shaderTypePriority, std::vector<std::string>* errors)
{
    g_calls.push_back({N, networkId, &network, &contextValues, shaderTypePriority, errors});
}

TEST(MatfiltExecFilterChain, CallsEachFilterInOrderWithTheSameArguments)
{
    g_calls.clear();
    MatfiltNetwork network;
    const MatfiltContextValues contextValues{{TfToken("enableVstructConditions"), VtValue(false)}};
    const TfTokenVector priority{TfToken("matfiltTest")};
    std::vector<std::string> errors;
    TfErrorMark mark;
    // Filter 1 stands in the list twice and a null entry comes before filter 2. The chain must go
    // on past the null and must not fold the repeat, which leaves the calls 1, 2, 1.
    MatfiltExecFilterChain({RecordingFilter<1>, nullptr, RecordingFilter<2>, RecordingFilter<1>}, SdfPath("/Mat"),
                           network, contextValues, priority, &errors);
    // A null entry is skipped with a coding error.
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();

    // Has to stop the test on a mismatch, because the loop below indexes order, which has just
    // three entries, by the number of calls.
    ASSERT_EQ(g_calls.size(), 3u);
    const int order[] = {1, 2, 1};
    for (size_t i = 0; i != g_calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(g_calls[i].filter, order[i]);
        EXPECT_EQ(g_calls[i].networkId, SdfPath("/Mat"));
        EXPECT_EQ(g_calls[i].network, &network);
        EXPECT_EQ(g_calls[i].contextValues, &contextValues);
        EXPECT_EQ(g_calls[i].shaderTypePriority, priority);
        EXPECT_EQ(g_calls[i].errors, &errors);
    }
}

// The whole road a caller takes: Hydra's map, then both filters.
TEST(MatfiltExecFilterChain, TurnsAHydraPreviewNetworkIntoASurfaceShader)
{
    HdMaterialNetworkMap map;
    HdMaterialNetwork& surface = map.map[TfToken("surface")];
    surface.nodes = {HdNode("/Mat/Texture", "UsdUVTexture"), HdNode("/Mat/Preview", "UsdPreviewSurface")};
    surface.relationships = {Feeds("/Mat/Texture", "rgb", "/Mat/Preview", "diffuseColor")};
    // The preview node is the last node of both networks, so after conversion one merged node
    // carries two terminals. The filter then has to drop the displacement one.
    map.map[TfToken("displacement")].nodes = {HdNode("/Mat/Preview", "UsdPreviewSurface")};

    MatfiltNetwork network;
    ASSERT_TRUE(MatfiltConvertFromHdMaterialNetworkMap(map, &network));
    std::vector<std::string> errors;
    // Neither node type is one of the matfiltTest shaders, so the vstruct filter has nothing to
    // resolve and must pass the network on without an error.
    MatfiltExecFilterChain({MatfiltResolveVstructs, MatfiltConvertPreviewMaterial}, SdfPath("/Mat"), network,
                           MatfiltContextValues(), {TfToken("matfiltTest")}, &errors);

    EXPECT_TRUE(errors.empty());
    // The preview node keeps its path and its texture link and changes only its type. The shader
    // that takes over the terminal is a new node at the same path with "_PxrSurface" appended.
    EXPECT_EQ(network.nodes[SdfPath("/Mat/Preview")].nodeTypeId, TfToken("UsdPreviewSurfaceParameters"));
    EXPECT_EQ(network.nodes[SdfPath("/Mat/Preview")].inputConnections.at(TfToken("diffuseColor")),
              std::vector<MatfiltConnection>{From("/Mat/Texture", "rgb")});
    EXPECT_EQ(network.nodes[SdfPath("/Mat/Preview_PxrSurface")].nodeTypeId, TfToken("PxrSurface"));
    EXPECT_EQ(network.terminals, (std::map<TfToken, MatfiltConnection>{
                                     {TfToken("surface"), From("/Mat/Preview_PxrSurface", "")}}));
}

} // namespace
