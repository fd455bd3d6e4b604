// Vstruct connections resolved against the test shaders' property metadata
// (TestVstructShaders.cpp), which the shader registry loads from their
// plug-in.

#include "MatfiltTest.h"

#include "HydraDelegate/HdQuorelDebugCodes.h"
#include "HydraDelegate/HdQuorelMatfiltResolveVstructs.h"

#include "pxr/base/tf/debug.h"

#include <gtest/gtest.h>

#include <thread>

// Runs MatfiltResolveVstructs over networks whose nodes use the test shaders. A vstruct connection
// such as layer to layerOut should be replaced by one connection per matching member, and a
// connection that cannot be resolved should stay as it was. Cases holds the input and expected
// networks, which both the plain test and the threaded one go through. A further test pins the
// text of the debug trace, which also shows the order in which nodes are visited.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

const char* const kSurface = "/Mat/Surface";
const char* const kLayer = "/Mat/Layer";

// A surface whose vstruct input `layer` comes from `upstream`, beside a layer
// node, plus `extra` inputs on the surface.
MatfiltNetwork SurfaceOverLayer(const char* surfaceType, MatfiltConnection upstream, MatfiltInputs extra = {})
{
    MatfiltInputs inputs = std::move(extra);
    // Set after `extra` is taken over, so an entry for "layer" or "diffuse" in `extra` would be
    // overwritten. Extras are meant for other inputs, such as single members.
    inputs[TfToken("layer")] = {std::move(upstream)};
    inputs[TfToken("diffuse")] = {From("/Mat/Texture", "rgb")};
    MatfiltNetwork network;
    network.nodes[SdfPath(kSurface)] = Node(surfaceType, inputs);
    network.nodes[SdfPath(kLayer)] = Node("test_layer");
    network.nodes[SdfPath("/Mat/Texture")] = Node("test_plain");
    network.terminals[TfToken("surface")] = From(kSurface, "");
    return network;
}

// The same network with the surface's inputs replaced.
MatfiltNetwork WithSurfaceInputs(MatfiltNetwork network, MatfiltInputs inputs)
{
    network.nodes[SdfPath(kSurface)].inputConnections = std::move(inputs);
    return network;
}

// Two loop nodes whose vstructs feed each other.
MatfiltNetwork Loop()
{
    MatfiltNetwork network;
    // Each node needs the other resolved first, so a walk that follows upstream vstructs without
    // remembering where it has been would not end.
    network.nodes[SdfPath("/Mat/LoopA")] = Node("test_loop", {{TfToken("inLayer"), {From("/Mat/LoopB", "outLayer")}}});
    network.nodes[SdfPath("/Mat/LoopB")] = Node("test_loop", {{TfToken("inLayer"), {From("/Mat/LoopA", "outLayer")}}});
    return network;
}

MatfiltInputs ResolvedSurfaceInputs()
{
    // The "layer" input itself is gone, replaced by its members. Members pair by member name, not
    // by property name: layer_color and layerOut_color are both "color". An ordinary input like
    // "diffuse" passes through.
    return {{TfToken("diffuse"), {From("/Mat/Texture", "rgb")}},
            {TfToken("layer_color"), {From(kLayer, "layerOut_color")}},
            {TfToken("layer_roughness"), {From(kLayer, "layerOut_roughness")}},
            // By the member's alias.
            {TfToken("layer_coatTint"), {From(kLayer, "layerOut_tint")}}};
}

// The filter rewrites `network` in place, after which it must equal `expected`. Running a case
// therefore uses it up, and each user needs its own copy.
struct Case {
    const char* name;
    MatfiltNetwork network;
    MatfiltNetwork expected;
};

std::vector<Case> Cases()
{
    const MatfiltNetwork toLayer = SurfaceOverLayer("test_surface", From(kLayer, "layerOut"));
    // layer_roughness is already connected to the texture before the vstruct is resolved. Color
    // and tint still come from the layer, but this member keeps its source.
    const MatfiltNetwork explicitMember = SurfaceOverLayer("test_surface", From(kLayer, "layerOut"),
                                                           {{TfToken("layer_roughness"), {From("/Mat/Texture", "r")}}});
    MatfiltInputs keptMember = ResolvedSurfaceInputs();
    keptMember[TfToken("layer_roughness")] = {From("/Mat/Texture", "r")};
    const MatfiltNetwork toMissing = SurfaceOverLayer("test_surface", From("/Mat/Missing", "layerOut"));
    // "out" exists on test_layer but belongs to no vstruct, so there are no members to pair with.
    const MatfiltNetwork toPlainOutput = SurfaceOverLayer("test_surface", From(kLayer, "out"));
    const MatfiltNetwork unknownShader = SurfaceOverLayer("test_unknown", From(kLayer, "layerOut"));
    MatfiltNetwork unconnected = toLayer;
    // The input's key stays with an empty list, which is not the same as having no "layer" input
    // at all. The filter must not take a first connection for granted, nor remove the key.
    unconnected.nodes[SdfPath(kSurface)].inputConnections[TfToken("layer")].clear();

    MatfiltNetwork loopResolved;
    loopResolved.nodes[SdfPath("/Mat/LoopA")] =
        Node("test_loop", {{TfToken("in_color"), {From("/Mat/LoopB", "out_color")}}});
    loopResolved.nodes[SdfPath("/Mat/LoopB")] =
        Node("test_loop", {{TfToken("in_color"), {From("/Mat/LoopA", "out_color")}}});

    // Where input and expected network are the same variable, the filter has to leave the network
    // alone, including the unresolved "layer" entry.
    return {
        {"members connected from the upstream vstruct", toLayer, WithSurfaceInputs(toLayer, ResolvedSurfaceInputs())},
        {"an explicit member connection survives", explicitMember, WithSurfaceInputs(explicitMember, keptMember)},
        {"upstream node missing", toMissing, toMissing},
        {"upstream output not a vstruct", toPlainOutput, toPlainOutput},
        {"shader unknown to the registry", unknownShader, unknownShader},
        {"vstruct input without connection", unconnected, unconnected},
        {"a vstruct cycle ends", Loop(), loopResolved},
    };
}

TEST(MatfiltResolveVstructs, ResolvesVstructInputsFromTheirUpstreamVstruct)
{
    for (Case& c : Cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(RunFilter(MatfiltResolveVstructs, c.network).empty());
        EXPECT_EQ(c.network, c.expected);
    }
}

TEST(MatfiltResolveVstructs, TracesThroughItsDebugCode)
{
    // The returned names are the debug symbols that matched, so this also proves that the code is
    // registered under that name.
    EXPECT_EQ(TfDebug::SetDebugSymbolsByName("HDQUOREL_VSTRUCTS", true),
              std::vector<std::string>{"HDQUOREL_VSTRUCTS"});
    EXPECT_TRUE(TfDebug::IsEnabled(HDQUOREL_VSTRUCTS));
    MatfiltNetwork network = Loop();
    network.nodes[SdfPath("/Mat/Plain")] = Node("test_plain");
    testing::internal::CaptureStdout();
    RunFilter(MatfiltResolveVstructs, network);
    // The order shows a depth-first walk. LoopA asks for LoopB, LoopB asks for LoopA, which is
    // still in progress and has no resolved name yet, so LoopB is connected first and LoopA after
    // it. The text is compared exactly, so any change to a trace message must be made here too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Found input inLayer with a vstruct\n"
              "Found upstream vstruct connection\n"
              "Found input inLayer with a vstruct\n"
              "Found upstream vstruct connection\n"
              "No resovled node name for /Mat/LoopA\n"
              "Connected condition-less /Mat/LoopB.in_color to /Mat/LoopA.out_color\n"
              "Connected condition-less /Mat/LoopA.in_color to /Mat/LoopB.out_color\n"
              "Node test_plain has no vstructs\n");

    // Debug codes are global to the process. Switching this one off keeps the trace out of later
    // tests, and the second run proves that the filter is then silent.
    TfDebug::Disable(HDQUOREL_VSTRUCTS);
    network = Loop();
    testing::internal::CaptureStdout();
    RunFilter(MatfiltResolveVstructs, network);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// Threads that meet the shader cache empty each resolve their own networks.
TEST(MatfiltResolveVstructsThreads, ShareTheShaderCache)
{
    std::vector<Case> cases = Cases();
    constexpr int kThreads = 8;
    // One full copy of the cases per thread, so the networks are not shared. The vector must not
    // grow once threads start, since each thread holds a reference to its element.
    std::vector<std::vector<Case>> results(kThreads, cases);
    std::vector<std::thread> threads;
    for (std::vector<Case>& mine : results) {
        threads.emplace_back([&mine] {
            for (Case& c : mine)
                RunFilter(MatfiltResolveVstructs, c.network);
        });
    }
    // All threads must be done before the results are read. The checks run afterwards on the main
    // thread, so the workers do nothing but filter.
    for (std::thread& thread : threads)
        thread.join();
    for (const std::vector<Case>& mine : results) {
        for (const Case& c : mine) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(c.network, c.expected);
        }
    }
}

} // namespace
