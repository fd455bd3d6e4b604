/*
 * Checks how the materials of an OutputScene share equal content and how BuildMaterial turns them
 * into nodes of a Quorel graph. A test creates a material on a scene, edits its parameters,
 * textures, primvar bindings or node tree, builds it, then reads back the pins and the positions
 * of its node list. Sharing is settled by Update() and read afterwards through the reference
 * lookups. Builds take a rebuild flag, and the graph journal shows whether a call wrote anything.
 * The scene, the graph and the journal are shared state, so journal checks clear it just before
 * the call under test.
 */
#include "QuorelOutputScene/OutputSceneMaterial.h"

#include "OutputSceneBuildTest.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneTexture.h"

#include <gmock/gmock.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Quorel::ApiNode;
using testing::IsEmpty;
using Vec3 = QuorelVec::Vec3<float>;

TEST(OutputSceneMaterial, DefaultMaterialsAreUnfiledUnnamedItemsOfTheMaterialRegistry)
{
    // Materials are made with plain new and handed the scene. As the checks below show, the
    // constructor alone enters them in the scene's material registry, with no name, no path and no
    // Update() call.
    auto scene = std::make_unique<OutputScene>();
    auto* vertex = new OutputSceneColorVertexMaterial(scene.get(), "displayColor");
    auto* preview = new OutputSceneUSDPreviewSurfaceMaterial(scene.get(), {0.5f, 0.25f, 1});
    auto* medium = new OutputSceneDefaultVolumeMedium(scene.get());

    EXPECT_EQ(vertex->kind, 1);
    EXPECT_EQ(vertex->attributeName, "displayColor");
    EXPECT_EQ(preview->kind, 3);
    EXPECT_EQ(preview->parameters.diffuseColor, QuorelVec::Vec3<float>(0.5f, 0.25f, 1));
    EXPECT_EQ(preview->parameters.roughness, 0.5f);
    EXPECT_EQ(medium->kind, -1);
    // The casts give the braced list a single element type. Without them the three different
    // pointer types would leave the loop's initializer list impossible to deduce.
    for (OutputSceneMaterial* m : {static_cast<OutputSceneMaterial*>(vertex),
                                   static_cast<OutputSceneMaterial*>(preview),
                                   static_cast<OutputSceneMaterial*>(medium)}) {
        SceneItem* item = m;
        EXPECT_EQ(item->Registry(), scene->MaterialRegistry());
        // A null Reference() means the item stands for itself, which is why GetReference() a few
        // lines down returns the item and not null.
        EXPECT_EQ(item->Reference(), nullptr);
        EXPECT_TRUE(item->Name().empty());
        EXPECT_TRUE(item->Path().empty());
        EXPECT_EQ(SceneMaterial::GetReference(item), static_cast<SceneMaterial*>(m));
    }
    // The cast starts from the output side of the object and must reach the scene-side class, so
    // code that knows the scene classes can still recognise an output material. The medium, which
    // is no preview surface, gives null.
    EXPECT_NE(dynamic_cast<SceneColorVertexMaterial*>(static_cast<OutputSceneMaterial*>(vertex)), nullptr);
    EXPECT_EQ(dynamic_cast<SceneUSDPreviewSurfaceMaterial*>(static_cast<OutputSceneMaterial*>(medium)), nullptr);
}

// Sharing works across the two class families: an output material and a plain scene material
// compare by content, not by type. The plain one is built without a colour, so the match also ties
// its default diffuse colour to 0.18 grey.
TEST(OutputSceneMaterial, OutputAndSceneMaterialsOfEqualContentShare)
{
    auto scene = std::make_unique<OutputScene>();
    auto* output = new OutputSceneUSDPreviewSurfaceMaterial(scene.get(), {0.18f, 0.18f, 0.18f});
    auto* plain = new SceneUSDPreviewSurfaceMaterial(scene.get());
    // Both items need Update() before the lookup. The output material, created and updated first,
    // becomes the representative of the pair.
    output->Update();
    plain->Update();
    EXPECT_EQ(SceneMaterial::GetReference(plain), static_cast<SceneMaterial*>(output));
    // Removing the representative must not leave the other item pointing at it; the plain material
    // goes back to representing itself.
    output->RemoveItem();
    EXPECT_EQ(SceneMaterial::GetReference(plain), static_cast<SceneMaterial*>(plain));
}

/// Materials built as the render target builds them.
class OutputSceneMaterialBuildTest : public OutputSceneBuildTest {
protected:
    // Returns a preview surface on the fixture's scene. Two results have equal content until a
    // test edits one, so tests that need distinct materials must change a parameter. The name
    // matters too: the build copies it to the material node, where the table test looks for
    // "surface".
    OutputSceneUSDPreviewSurfaceMaterial* Preview()
    {
        auto* material = new OutputSceneUSDPreviewSurfaceMaterial(m_scene.get(), {0.18f, 0.18f, 0.18f});
        material->SetName("surface");
        return material;
    }

    /// The positions of the material's list that hold a node.
    static std::set<size_t> Filled(OutputSceneMaterial const& material)
    {
        // The node list is sparse. Each helper node has a fixed position by its role, and a null
        // entry means the current inputs don't call for that node. Comparing the whole set
        // therefore catches surplus nodes as well as absent ones.
        std::set<size_t> filled;
        for (size_t i = 0; i < material.Nodes().nodes.size(); ++i)
            if (material.Nodes().nodes[i] != nullptr) filled.insert(i);
        return filled;
    }
    // Null is a valid answer for a position inside the list that holds no node, so callers that
    // dereference the result should check it first. The call to at() makes a position beyond the
    // end an error instead of an undefined read.
    static ApiNode* At(OutputSceneMaterial const& material, size_t position)
    {
        return material.Nodes().nodes.at(position);
    }
};

// One pin to check on the node at a list position. The text is in the form PinText gives: the
// value for a constant, "-> " and the node type for a linked node, "-" for a pin with nothing on
// it.
struct PinExpectation {
    size_t position;
    Quorel::PinId pin;
    char const* text;
};

// One row of the table test. The fill function edits a material that otherwise has its defaults.
// The positions must match the filled ones exactly, while the pins are a selection, so a pin that
// isn't listed is not checked.
struct PreviewCase {
    char const* name;
    std::function<void(OutputSceneUSDPreviewSurfaceMaterial&)> fill;
    std::set<size_t> positions;
    std::vector<PinExpectation> pins;
};

TEST_F(OutputSceneMaterialBuildTest, PreviewSurfaceFoldsOpacityAndWorkflowIntoTheUniversalPins)
{
    using namespace Quorel;
    // Positions in these rows: 0 the universal material, 1 the diffuse primvar, 2 emission, 4 the
    // inverted opacity, 5 the opacity primvar, 6 the albedo product, 7 the specular product, 8 the
    // roughness product with 10 and 11 feeding it. With a bound diffuse primvar the specular pin
    // is a product although 7 is empty: in the metallic workflow it links the albedo's node.
    // Emission (2, 0, 0) becomes colour (1, 0, 0) at power 2, while (0.5, 0, 0) is not scaled up
    // and stays at power 1.
    const PreviewCase cases[] = {
        {"defaults build the material node alone",
         [](auto&) {},
         {0},
         {{0, P_ALBEDO, "0.18 0.18 0.18"},
          {0, P_SPECULAR, "0.18 0.18 0.18"},
          {0, P_ROUGHNESS, "0.5"},
          {0, P_METALLIC, "0"},
          {0, P_TRANSMISSION, "0"},
          {0, P_TRANSMISSION_TYPE, "0"},
          {0, P_OPACITY, "1"},
          {0, P_BRDF, "6"},
          {0, P_INDEX, "1.5"},
          {0, P_COATING, "0 0 0"},
          {0, P_EMISSION, "-"},
          {0, P_DISPLACEMENT, "-"}}},
        {"an index of refraction of 1 transmits without refraction",
         [](auto& m) { m.parameters.ior = 1.0f; },
         {0},
         {{0, P_TRANSMISSION_TYPE, "2"}, {0, P_INDEX, "1"}}},
        {"a bright emission is normalised into a power",
         [](auto& m) { m.parameters.emissiveColor = Vec3(2, 0, 0); },
         {0, 2},
         {{0, P_EMISSION, "-> NT_EMIS_TEXTURE"}, {2, P_TEX_OR_EFF, "1 0 0"}, {2, P_POWER, "2"},
          {2, P_LIGHT_PASS_ID, "1"}, {2, P_DOUBLE_SIDED, "true"}}},
        {"a dim emission keeps its colour at power 1",
         [](auto& m) { m.parameters.emissiveColor = Vec3(0.5f, 0, 0); },
         {0, 2},
         {{2, P_TEX_OR_EFF, "0.5 0 0"}, {2, P_POWER, "1"}}},
        {"a bound diffuse primvar feeds the albedo product",
         [](auto& m) { m.primvarInputs["diffuseColor"] = "displayColor"; },
         {0, 1, 6},
         {{0, P_ALBEDO, "-> NT_TEX_MULTIPLY"},
          {6, P_TEXTURE1, "-> NT_TEX_COLOUR_VERTEXATTRIBUTE"},
          {6, P_TEXTURE2, "1"},
          {1, P_NAME, "displayColor"},
          {0, P_SPECULAR, "-> NT_TEX_MULTIPLY"}}},
        {"a bound opacity in the specular workflow scales but does not transmit",
         [](auto& m) {
             // In this workflow specular gets its own product at position 7, and the roughness is
             // left at 0.5 instead of being scaled by opacity.
             m.parameters.useSpecularWorkflow = 1;
             // The constant still counts beside the binding: transmission is 1 - 0.25 = 0.75, a
             // plain value, whereas the albedo product takes its factor from the bound primvar.
             m.parameters.opacity = 0.25f;
             m.primvarInputs["opacity"] = "displayOpacity";
         },
         {0, 5, 6, 7},
         {{0, P_TRANSMISSION, "0.75"},
          {0, P_ALBEDO, "-> NT_TEX_MULTIPLY"},
          {6, P_TEXTURE2, "-> NT_TEX_FLOAT_VERTEXATTRIBUTE"},
          {0, P_SPECULAR, "-> NT_TEX_MULTIPLY"},
          {7, P_TEXTURE1, "0.18 0.18 0.18"},
          {0, P_METALLIC, "1"},
          {0, P_ROUGHNESS, "0.5"},
          {0, P_OPACITY, "1"}}},
        {"a bound opacity in the metallic workflow transmits one minus it",
         [](auto& m) { m.primvarInputs["opacity"] = "displayOpacity"; },
         {0, 4, 5, 6, 8, 10, 11},
         {{0, P_TRANSMISSION, "-> NT_TEX_INVERT"},
          {4, P_TEXTURE, "-> NT_TEX_FLOAT_VERTEXATTRIBUTE"},
          {0, P_ROUGHNESS, "-> NT_TEX_MULTIPLY"},
          {8, P_TEXTURE2, "-> NT_TEX_ADD"},
          {11, P_TEXTURE1, "0"},
          {10, P_TEXTURE1, "1"},
          {0, P_OPACITY, "-> NT_TEX_FLOAT_VERTEXATTRIBUTE"}}},
        {"metallic and opacity fold into the roughness value",
         [](auto& m) {
             // With constants alone the folding is done in numbers and no helper nodes appear.
             // Roughness is scaled by metallic + (1 - metallic) * opacity = 0.5 + 0.5 * 0.5 =
             // 0.75, so 0.4 becomes 0.3. Albedo is 0.18 * 0.5 = 0.09 and transmission 1 - 0.5 =
             // 0.5. When opacity is bound, positions 8, 10 and 11 do the same sum as nodes.
             m.parameters.metallic = 0.5f;
             m.parameters.opacity = 0.5f;
             m.parameters.roughness = 0.4f;
         },
         {0},
         {{0, P_ROUGHNESS, "0.3"}, {0, P_ALBEDO, "0.09 0.09 0.09"}, {0, P_TRANSMISSION, "0.5"},
          {0, P_METALLIC, "0.5"}}},
        {"a clear coat reads its roughness and the index",
         [](auto& m) {
             // The coating index has no setting of its own here: it takes the material's index of
             // refraction, 1.5 by default.
             m.parameters.clearcoat = Vec3(1, 1, 1);
             m.parameters.clearcoatRoughness = 0.2f;
         },
         {0},
         {{0, P_COATING, "1 1 1"}, {0, P_COATING_ROUGHNESS, "0.2"}, {0, P_COATING_INDEX, "1.5"}}},
    };
    for (PreviewCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new material for each row keeps one row's edits out of the next; it is removed at the
        // end of the loop body.
        OutputSceneUSDPreviewSurfaceMaterial* material = Preview();
        c.fill(*material);
        material->BuildMaterial(Graph(), true, false);
        EXPECT_EQ(Filled(*material), c.positions);
        // ASSERT rather than EXPECT, because the lines after it dereference the node.
        ASSERT_NE(material->GetMaterialNode(), nullptr);
        EXPECT_EQ(material->GetMaterialNode()->type(), Quorel::NT_MAT_UNIVERSAL);
        EXPECT_EQ(material->GetMaterialNode()->name(), "surface");
        for (PinExpectation const& e : c.pins) {
            SCOPED_TRACE(std::string("position ") + std::to_string(e.position) + " " + QuorelSDK::PinId(e.pin));
            EXPECT_EQ(PinText(At(*material, e.position), e.pin), e.text);
        }
        material->RemoveItem();
    }
}

// A rebuild edits the graph in place: the material node survives, so pointers and links to it stay
// good, while helper nodes come and go with the inputs that need them.
TEST_F(OutputSceneMaterialBuildTest, PreviewSurfaceKeepsItsNodesAcrossEditsAndDropsWhatIsNoLongerNeeded)
{
    OutputSceneUSDPreviewSurfaceMaterial* material = Preview();
    material->primvarInputs["diffuseColor"] = "displayColor";
    material->textures[SceneUSDPreviewSurfaceMaterial::kDisplacement] = Texture("height.png");
    material->BuildMaterial(Graph(), true, false);
    ApiNode* node = material->GetMaterialNode();
    ApiNode* displacement = At(*material, 3);
    ASSERT_NE(displacement, nullptr);
    EXPECT_EQ(Quorel::Testing::pin(node, Quorel::P_DISPLACEMENT)->node, displacement);
    EXPECT_EQ(PinText(displacement, Quorel::P_TEXTURE), "-> NT_TEX_IMAGE");
    EXPECT_EQ(PinText(displacement, Quorel::P_AMOUNT), "0.05");
    EXPECT_EQ(PinText(At(*material, 6), Quorel::P_TEXTURE1), "-> NT_TEX_COLOUR_VERTEXATTRIBUTE");

    // A diffuse texture takes over from the primvar; the displacement goes.
    material->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor] = Texture("albedo.png");
    // The texture is removed through the slot before the slot is set to null, since the slot holds
    // the test's only pointer to it.
    material->textures[SceneUSDPreviewSurfaceMaterial::kDisplacement]->RemoveItem();
    material->textures[SceneUSDPreviewSurfaceMaterial::kDisplacement] = nullptr;
    material->BuildMaterial(Graph(), true, false);
    EXPECT_EQ(material->GetMaterialNode(), node);
    // The diffuse primvar is still bound at this point. The texture takes precedence over it, so
    // the attribute node is dropped and the product at position 6 reads the image instead.
    EXPECT_EQ(At(*material, 1), nullptr);
    EXPECT_FALSE(Quorel::Testing::isLive(displacement));
    EXPECT_EQ(PinText(node, Quorel::P_DISPLACEMENT), "-");
    EXPECT_EQ(PinText(At(*material, 6), Quorel::P_TEXTURE1), "-> NT_TEX_IMAGE");

    // Back again: a new displacement node, linked again.
    material->textures[SceneUSDPreviewSurfaceMaterial::kDisplacement] = Texture("height.png");
    material->BuildMaterial(Graph(), true, false);
    ASSERT_NE(At(*material, 3), nullptr);
    EXPECT_EQ(Quorel::Testing::pin(node, Quorel::P_DISPLACEMENT)->node, At(*material, 3));

    // Without `rebuild` nothing is written.
    Quorel::Testing::clearGraphJournal();
    material->BuildMaterial(Graph(), false, false);
    EXPECT_THAT(Quorel::Testing::graphJournal(), IsEmpty());
}

TEST_F(OutputSceneMaterialBuildTest, AnEqualTextureThatTakesOverIsLinkedAgain)
{
    // Two different materials whose equal textures share one representative,
    // the first material's.
    OutputSceneUSDPreviewSurfaceMaterial* first = Preview();
    OutputSceneUSDPreviewSurfaceMaterial* second = Preview();
    // The differing roughness keeps the two materials from sharing with each other, so that only
    // their textures share.
    second->parameters.roughness = 0.25f;
    first->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor] = Texture("wood.png");
    second->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor] = Texture("wood.png");
    // Textures are updated before the materials that hold them, and both before the scene update.
    for (OutputSceneUSDPreviewSurfaceMaterial* material : {first, second}) {
        material->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor]->Update();
        material->Update();
    }
    m_scene->RenderUpdate(true);
    second->BuildMaterial(Graph(), true, false);
    auto* shared = OutputSceneTexture::GetReference(first->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor]);
    // The second material's product links the image node of the first material's texture, because
    // that texture represents both.
    EXPECT_EQ(At(*second, 6)->connectedNode(Quorel::P_TEXTURE1), shared->ColorImageNode());

    // The first goes with its texture; the second, unchanged, links its own.
    first->RemoveItem();
    m_scene->RenderUpdate(true);
    // Nothing in the second material changed and the rebuild flag is false, yet its link has to
    // move: the image node it used belonged to the representative that has gone.
    second->BuildMaterial(Graph(), false, false);
    auto* own = OutputSceneTexture::GetReference(second->textures[SceneUSDPreviewSurfaceMaterial::kDiffuseColor]);
    ASSERT_NE(own->ColorImageNode(), nullptr);
    EXPECT_EQ(At(*second, 6)->connectedNode(Quorel::P_TEXTURE1), own->ColorImageNode());
}

// Texture nodes are made on demand. With the default clear coat of (0, 0, 0) its roughness has no
// effect, so the bound texture gets no image node and the pin holds the constant 0.01.
TEST_F(OutputSceneMaterialBuildTest, ABlackClearCoatNeverBuildsItsRoughnessTexture)
{
    OutputSceneUSDPreviewSurfaceMaterial* material = Preview();
    auto* roughness = Texture("coat.png");
    material->textures[SceneUSDPreviewSurfaceMaterial::kClearcoatRoughness] = roughness;
    material->BuildMaterial(Graph(), true, false);
    EXPECT_EQ(roughness->ColorImageNode(), nullptr);
    EXPECT_EQ(PinText(material->GetMaterialNode(), Quorel::P_COATING_ROUGHNESS), "0.01");

    // Raising the coat from black is enough for the next rebuild to create the image node and link
    // it in place of the constant.
    material->parameters.clearcoat = Vec3(1, 1, 1);
    material->BuildMaterial(Graph(), true, false);
    EXPECT_NE(roughness->ColorImageNode(), nullptr);
    EXPECT_EQ(PinText(material->GetMaterialNode(), Quorel::P_COATING_ROUGHNESS), "-> NT_TEX_IMAGE");
}

TEST_F(OutputSceneMaterialBuildTest, FixedKindsBuildTheirMaterialNode)
{
    auto* color = new OutputSceneColorMaterial(m_scene.get(), {1, 0.5f, 0});
    auto* vertex = new OutputSceneColorVertexMaterial(m_scene.get(), "Cd");
    auto* standard = new OutputSceneMTXStandardSurfaceMaterial(m_scene.get(), {0.2f, 0.4f, 0.6f});
    auto* universal = new OutputSceneUniversalMaterial(m_scene.get(), {0.2f, 0.4f, 0.6f});
    // The vector's element type converts the four pointers to their common base. None has a
    // material node before its first build, and none of these kinds gains a medium node from it.
    for (OutputSceneMaterial* material : std::vector<OutputSceneMaterial*>{color, vertex, standard, universal}) {
        EXPECT_EQ(material->GetMaterialNode(), nullptr);
        material->BuildMaterial(Graph(), true, false);
        EXPECT_EQ(material->GetMediumNode(), nullptr);
    }
    EXPECT_EQ(color->kind, 0);
    EXPECT_EQ(PinText(color->GetMaterialNode(), Quorel::P_DIFFUSE), "1 0.5 0");
    EXPECT_EQ(PinText(vertex->GetMaterialNode(), Quorel::P_DIFFUSE), "NT_TEX_COLOUR_VERTEXATTRIBUTE");
    ApiNode* attribute = vertex->GetMaterialNode()->connectedNode(Quorel::P_DIFFUSE);
    EXPECT_EQ(PinText(attribute, Quorel::P_NAME), "Cd");

    EXPECT_EQ(standard->parameters.baseColor, Vec3(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(PinText(standard->GetMaterialNode(), Quorel::P_BRDF), "1");
    EXPECT_EQ(PinText(standard->GetMaterialNode(), Quorel::P_TRANSMISSION_TYPE), "0");
    EXPECT_EQ(PinText(standard->GetMaterialNode(), Quorel::P_OPACITY), "1");

    ApiNode* node = universal->GetMaterialNode();
    EXPECT_EQ(PinText(node, Quorel::P_ALBEDO), "0.2 0.4 0.6");
    // The single constructor colour fills both albedo and specular.
    EXPECT_EQ(PinText(node, Quorel::P_SPECULAR), "0.2 0.4 0.6");
    EXPECT_EQ(PinText(node, Quorel::P_BRDF), "6");
    EXPECT_EQ(PinText(node, Quorel::P_EMISSION), "-");
    EXPECT_EQ(PinText(node, Quorel::P_COATING_INDEX), "1");
    EXPECT_EQ(PinText(node, Quorel::P_TRANSMISSION_TYPE), "0");
    // A zero emission makes no node, which leaves the material node alone in the list.
    EXPECT_EQ(Filled(*universal), std::set<size_t>{0});

    // Edits rewrite the pins of the nodes there are.
    color->color = Vec3(0, 0, 1);
    color->BuildMaterial(Graph(), true, false);
    EXPECT_EQ(color->GetMaterialNode()->type(), Quorel::NT_MAT_DIFFUSE);
    EXPECT_EQ(PinText(color->GetMaterialNode(), Quorel::P_DIFFUSE), "0 0 1");
    // The length of (0, 3, 4) is 5, so the colour becomes (0, 0.6, 0.8) and the power 5. The
    // emission node sits at position 1 in this material, not at 2 as in the preview surface, so
    // positions can't be carried over between kinds.
    universal->parameters.emission = QuorelVec::Vec4<float>(0, 3, 4, 0);
    // As with the preview surface, an index of 1 switches the transmission type from 0 to 2.
    universal->parameters.index = 1.0f;
    universal->BuildMaterial(Graph(), true, false);
    EXPECT_EQ(universal->GetMaterialNode(), node);
    EXPECT_EQ(PinText(node, Quorel::P_TRANSMISSION_TYPE), "2");
    EXPECT_EQ(PinText(At(*universal, 1), Quorel::P_TEX_OR_EFF), "0 0.6 0.8");
    EXPECT_EQ(PinText(At(*universal, 1), Quorel::P_POWER), "5");
}

// Unlike the preview surface, this medium replaces its nodes on a rebuild. A pointer from
// GetMediumNode() is good only until then, so callers must fetch it again.
TEST_F(OutputSceneMaterialBuildTest, DefaultMediumMakesBothNodesAnewOnEveryBuild)
{
    auto* medium = new OutputSceneDefaultVolumeMedium(m_scene.get());
    medium->SetName("smoke volume medium");
    EXPECT_EQ(medium->GetMediumNode(), nullptr);
    medium->BuildMaterial(Graph(), true, false);
    ApiNode* volume = medium->GetMediumNode();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->type(), Quorel::NT_MED_VOLUME);
    EXPECT_EQ(volume->name(), "smoke volume medium");
    EXPECT_EQ(medium->GetMaterialNode()->type(), Quorel::NT_MAT_DIFFUSE);

    medium->BuildMaterial(Graph(), true, false);
    EXPECT_FALSE(Quorel::Testing::isLive(volume));
    EXPECT_EQ(medium->GetMediumNode()->type(), Quorel::NT_MED_VOLUME);
}

/// A network material: an image texture into a diffuse material, linked to
/// the root as its material.
OutputSceneNodeTreeMaterial* Network(OutputScene& scene, std::string const& texturePath)
{
    // Prototypes are added before they are linked, because a link is stated from the source:
    // AddNodeOutput names the consumer and the pin it feeds. SetRootMaterial then picks the
    // prototype whose built node GetMaterialNode() returns, here the diffuse one.
    auto* material = new OutputSceneNodeTreeMaterial(&scene);
    OutputSceneNodeTree& tree = material->Tree();
    OutputSceneNodePrototype* root = tree.SetRootNode("/mat/root", Quorel::NT_UNKNOWN);
    OutputSceneNodePrototype* diffuse = tree.AddNode("/mat/diffuse", Quorel::NT_MAT_DIFFUSE, false);
    OutputSceneNodePrototype* image = tree.AddNode(texturePath, Quorel::NT_TEX_IMAGE, false);
    image->AddNodeOutput(diffuse, Quorel::P_DIFFUSE);
    diffuse->AddNodeOutput(root, Quorel::P_MATERIAL1);
    tree.SetRootMaterial("material", diffuse);
    return material;
}

TEST_F(OutputSceneMaterialBuildTest, NodeTreeMaterialBuildsOnFirstUseAndThenOnlyWhenAsked)
{
    OutputSceneNodeTreeMaterial* material = Network(*m_scene, "/mat/wood");
    EXPECT_EQ(material->kind, 5);
    EXPECT_EQ(material->GetMaterialNode(), nullptr);
    // The rebuild flag is false, but a network that has no nodes yet is built anyway. The same
    // call further down writes nothing because the nodes now exist.
    material->BuildMaterial(Graph(), false, false);
    ApiNode* diffuse = material->GetMaterialNode();
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->type(), Quorel::NT_MAT_DIFFUSE);
    EXPECT_EQ(PinText(diffuse, Quorel::P_DIFFUSE), "-> NT_TEX_IMAGE");

    Quorel::Testing::clearGraphJournal();
    material->BuildMaterial(Graph(), false, false);
    EXPECT_THAT(Quorel::Testing::graphJournal(), IsEmpty());

    material->BuildMaterial(Graph(), true, false);
    // A rebuild replaces the network's nodes, so a node pointer kept from before it is dead.
    EXPECT_FALSE(Quorel::Testing::isLive(diffuse));
    EXPECT_NE(material->GetMaterialNode(), nullptr);

    // A private copy lives in its caller's list, beside the own nodes.
    NodeList copy;
    // The prototypes serve as a key into either list: GetNode with the copy finds the private
    // node, and without it the material's own.
    material->BuildMaterialNodes(copy, Graph(), true);
    ApiNode* copied = material->GetMaterialNode(copy);
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, material->GetMaterialNode());
    std::vector<OutputSceneNodePrototype*> images;
    material->FindNodes(images, Quorel::NT_TEX_IMAGE, "");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NE(material->GetNode(copy, images[0]), material->GetNode(images[0]));
}

TEST_F(OutputSceneMaterialBuildTest, EqualNetworksShareAndTheirHashFollowsTheTree)
{
    // The texture paths differ on purpose. The two still share, so a prototype's path is not part
    // of what makes networks equal.
    OutputSceneNodeTreeMaterial* a = Network(*m_scene, "/a/wood");
    OutputSceneNodeTreeMaterial* b = Network(*m_scene, "/b/wood");
    a->Update();
    b->Update();
    EXPECT_EQ(SceneItem::ReferenceItem(b), static_cast<SceneItem*>(a));

    // The order is mark, edit, update: the lookup below reads the outcome of the Update() that
    // follows the edit. The added value makes the content differ, so b stops sharing and
    // represents itself.
    b->SetDirty();
    const float red[] = {1, 0, 0};
    b->Tree().GetNodePrototype("/mat/diffuse")->AddValue(red, Quorel::P_DIFFUSE, Quorel::A_UNKNOWN,
                                                         Quorel::AT_FLOAT3, 1);
    b->Update();
    EXPECT_EQ(SceneItem::ReferenceItem(b), static_cast<SceneItem*>(b));

    // A cleared network releases its prototypes until the purge.
    b->Clear();
    // Lookups by path return null straight after Clear(), even before Purge() is called.
    EXPECT_EQ(b->Tree().GetNodePrototype("/mat/diffuse"), nullptr);
    b->Purge();
}

TEST_F(OutputSceneMaterialBuildTest, MaterialTextureLookupFindsTheBuiltTextureNodesOfNetworks)
{
    OutputSceneNodeTreeMaterial* material = Network(*m_scene, "/mat/wood");
    material->Update();
    m_scene->RenderUpdate(true); // collects the material
    EXPECT_EQ(m_scene->FindMaterialTextureNode("/mat/wood"), nullptr); // not built yet

    material->BuildMaterial(Graph(), true, false);
    std::vector<OutputSceneNodePrototype*> images;
    // The last argument narrows the search by path: "wood" matches "/mat/wood".
    material->FindNodes(images, Quorel::NT_TEX_IMAGE, "wood");
    ASSERT_EQ(images.size(), 1u);
    ApiNode* image = material->GetNode(images[0]);
    ASSERT_NE(image, nullptr);
    // The lookup goes from a prototype's path to its built node, so it answers null until the
    // material has been built, even though the scene already knows the material.
    EXPECT_EQ(m_scene->FindMaterialTextureNode("/mat/wood"), image);
    EXPECT_EQ(m_scene->FindTextureNode("/mat/wood", false), image);
    // Prototypes of other kinds, other paths and the empty name find nothing.
    EXPECT_EQ(m_scene->FindMaterialTextureNode("/mat/diffuse"), nullptr);
    EXPECT_EQ(m_scene->FindMaterialTextureNode("/mat/oak"), nullptr);
    EXPECT_EQ(m_scene->FindMaterialTextureNode(""), nullptr);
}

TEST_F(OutputSceneMaterialBuildTest, RenderTargetMaterialSuppliesTheTargetThatPassesAndExportsUse)
{
    auto* material = new OutputSceneRenderTargetMaterial(m_scene.get());
    EXPECT_EQ(material->kind, 6);
    // The root prototype itself is the render target here, so no further node has to be added.
    material->Tree().SetRootNode("/rt/target", Quorel::NT_RENDERTARGET);
    material->Update();
    // Update() settles content but builds nothing; the node appears with the scene's
    // RenderUpdate().
    EXPECT_EQ(material->GetRenderTargetNode(), nullptr);

    m_scene->RenderUpdate(true);
    ApiNode* target = material->GetRenderTargetNode();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type(), Quorel::NT_RENDERTARGET);
    EXPECT_EQ(Quorel::ApiRenderEngine::getRenderTargetNode(), target);
    // The scene makes no target node of its own while the material supplies one, and TargetInUse()
    // returns the material's. Code that needs the active target should ask for that one, as
    // TargetNode() is null in this state.
    EXPECT_EQ(m_scene->RenderTarget().TargetNode(), nullptr);
    EXPECT_EQ(m_scene->RenderTarget().TargetInUse(), target);

    // Built again only when asked, or when its target is missing.
    Quorel::Testing::clearGraphJournal();
    material->BuildMaterial(Graph(), false, false);
    EXPECT_THAT(Quorel::Testing::graphJournal(), IsEmpty());

    // Clearing the passes empties the AOV group of the target in use.
    ApiNode* group = target->connectedNode(Quorel::P_RENDER_PASSES);
    ASSERT_NE(group, nullptr);
    m_scene->ClearRenderPasses();
    const auto count = Quorel::Testing::attribute(group, Quorel::A_AOV_COUNT);
    // The attribute may be absent, so it is tested before being dereferenced.
    ASSERT_TRUE(count);
    EXPECT_EQ(count->get<int>(), 0);
}

} // namespace
