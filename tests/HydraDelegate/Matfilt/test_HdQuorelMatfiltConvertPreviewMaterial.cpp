// The preview surface becomes the parameter block of a surface shader.

#include "MatfiltTest.h"

#include "HydraDelegate/HdQuorelMatfiltConvertPreviewMaterial.h"

#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

// Runs MatfiltConvertPreviewMaterial on small networks and compares what is left with networks
// written by hand. The filter works in place: it retypes one preview surface as a parameter block,
// adds a surface shader that reads the block, and reduces the terminals to one on that shader.
// Other tests cover the cases around this path, namely a second preview surface, an occupied
// shader path, a network without a preview surface and a null error list.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

using Terminals = std::map<TfToken, MatfiltConnection>;

// The surface shader reading every output of the block at `parameters`.
MatfiltNode SurfaceShaderOf(const char* parameters)
{
    MatfiltInputs inputs;
    // Each input reads the block's output of the same name plus "Out": "glowGain" is fed by
    // "glowGainOut". A parameter the filter adds or drops must be changed here too, since the
    // comparison covers all connections.
    for (const char* input : {"bumpNormal", "clearcoatEdgeColor", "clearcoatFaceColor", "clearcoatRoughness",
                              "diffuseGain", "diffuseColor", "glassIor", "glowGain", "glowColor", "refractionGain",
                              "specularEdgeColor", "specularFaceColor", "specularIor", "specularRoughness"}) {
        inputs[TfToken(input)] = {From(parameters, (std::string(input) + "Out").c_str())};
    }
    return Node("PxrSurface", inputs);
}

// Two preview surfaces, a texture feeding the first, and a displacement
// terminal.
MatfiltNetwork TwoPreviewSurfaces()
{
    MatfiltNetwork network;
    network.nodes[SdfPath("/Mat/PreviewA")] =
        Node("UsdPreviewSurface", {{TfToken("diffuseColor"), {From("/Mat/Texture", "rgb")}}},
             {{TfToken("roughness"), VtValue(0.25f)}});
    network.nodes[SdfPath("/Mat/PreviewB")] = Node("UsdPreviewSurface", {}, {{TfToken("metallic"), VtValue(1.0f)}});
    network.nodes[SdfPath("/Mat/Texture")] = Node("UsdUVTexture", {}, {{TfToken("file"), VtValue(std::string("a.png"))}});
    // The surface terminal sits on PreviewB, while PreviewA is the one converted. The result
    // therefore shows that the terminals do not decide which node is picked.
    network.terminals = {{TfToken("surface"), From("/Mat/PreviewB", "")},
                         {TfToken("displacement"), From("/Mat/PreviewA", "")}};
    return network;
}

TEST(MatfiltConvertPreviewMaterial, ConvertsTheFirstPreviewSurfaceAndReportsTheSecond)
{
    const MatfiltNetwork before = TwoPreviewSurfaces();
    MatfiltNetwork network = before;
    // The network id differs from the "/Mat" prefix of the nodes, so the path in the message can
    // only come from the argument.
    const std::vector<std::string> errors = RunFilter(MatfiltConvertPreviewMaterial, network, "/World/Mat");

    EXPECT_EQ(errors, std::vector<std::string>{"Found multiple UsdPreviewSurface nodes in </World/Mat>"});

    MatfiltNetwork expected = before;
    // Only the type of PreviewA changes; its roughness value and texture link stay. PreviewB
    // remains an unconverted UsdPreviewSurface.
    expected.nodes[SdfPath("/Mat/PreviewA")].nodeTypeId = TfToken("UsdPreviewSurfaceParameters");
    expected.nodes[SdfPath("/Mat/PreviewA_PxrSurface")] = SurfaceShaderOf("/Mat/PreviewA");
    // Only the surface terminal is left, on the new shader.
    expected.terminals = {{TfToken("surface"), From("/Mat/PreviewA_PxrSurface", "")}};
    EXPECT_EQ(network, expected);
}

TEST(MatfiltConvertPreviewMaterial, LeavesOnlyTheSurfaceTerminal)
{
    MatfiltNetwork network;
    network.nodes[SdfPath("/Mat/Preview")] = Node("UsdPreviewSurface");
    network.terminals = {{TfToken("surface"), From("/Mat/Preview", "")},
                         {TfToken("displacement"), From("/Mat/Preview", "")},
                         {TfToken("volume"), From("/Mat/Preview", "")}};
    EXPECT_TRUE(RunFilter(MatfiltConvertPreviewMaterial, network).empty());
    EXPECT_EQ(network.terminals, (Terminals{{TfToken("surface"), From("/Mat/Preview_PxrSurface", "")}}));
}

TEST(MatfiltConvertPreviewMaterial, KeepsANodeThatHoldsTheShadersPath)
{
    MatfiltNetwork network;
    network.nodes[SdfPath("/Mat/Preview")] = Node("UsdPreviewSurface");
    // Occupies the very path the filter would give its shader. The node found there must stay as
    // it is, and the surface terminal is still set to that path.
    network.nodes[SdfPath("/Mat/Preview_PxrSurface")] = Node("test_plain");
    RunFilter(MatfiltConvertPreviewMaterial, network);
    EXPECT_EQ(network.nodes[SdfPath("/Mat/Preview_PxrSurface")], Node("test_plain"));
    EXPECT_EQ(network.terminals, (Terminals{{TfToken("surface"), From("/Mat/Preview_PxrSurface", "")}}));
}

TEST(MatfiltConvertPreviewMaterial, ChangesNothingWithoutAPreviewSurfaceOrAnErrorList)
{
    MatfiltNetwork withoutPreview;
    withoutPreview.nodes[SdfPath("/Mat/Texture")] = Node("UsdUVTexture");
    // A displacement terminal is dropped when a preview surface is converted. Here there is none
    // to convert, so the terminal must survive.
    withoutPreview.terminals = {{TfToken("displacement"), From("/Mat/Texture", "")}};
    MatfiltNetwork network = withoutPreview;
    EXPECT_TRUE(RunFilter(MatfiltConvertPreviewMaterial, network).empty());
    EXPECT_EQ(network, withoutPreview);

    // The error list is the caller's to give.
    network = TwoPreviewSurfaces();
    TfErrorMark mark;
    // Called directly because RunFilter passes a list of its own every time. The null list must
    // raise a coding error before anything in the network is touched.
    MatfiltConvertPreviewMaterial(SdfPath("/Mat"), network, MatfiltContextValues(), TfTokenVector(), nullptr);
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
    EXPECT_EQ(network, TwoPreviewSurfaces());
}

} // namespace
