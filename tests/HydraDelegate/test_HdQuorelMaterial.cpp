/*
 * Syncs material networks, each written out as nodes and links, through the test host and checks
 * the material item that results. Sync returns the text printed on the way, so the messages can be
 * checked too. Output, Surface and SlotTexture read the item as the last sync left it; the
 * renderer's nodes follow in Build, which therefore comes after a sync and before a look at the
 * nodes. Many tests sync one prim repeatedly, so that pointers kept from an earlier sync tell a
 * refilled item from a replaced one. The last test translates on several threads at once, past
 * Sync.
 */
#include "MaterialTest.h"

#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/usd/sdf/assetPath.h"

#include <atomic>
#include <thread>

using namespace testing;
using Slot = SceneUSDPreviewSurfaceMaterial::Slot;
using Vec3 = QuorelVec::Vec3<float>;
using Vec4 = QuorelVec::Vec4<float>;

namespace {

const std::string kSurface = "/Looks/Mat/Surface";
const std::string kTexture = "/Looks/Mat/Texture1";

std::vector<float> Floats(Vec3 v)
{
    return {v.x, v.y, v.z};
}
std::vector<float> Floats(Vec4 v)
{
    return {v.x, v.y, v.z, v.w};
}

} // namespace

// ---- surface nodes ------------------------------------------------------------

struct SurfaceCase {
    const char* name;
    const char* identifier;
    std::map<TfToken, VtValue> parameters;
    Vec3 diffuse;
    Vec3 specular;
    float metallic;
    float roughness;
    std::string printed; ///< "*" prefix: the printed text starts so
};

// Each row syncs one surface node into a material of its own. Where no specular colour is
// authored, the specular follows the diffuse, also when that is a single float spread over three
// channels. The specular workflow breaks this: its missing colour is black and metallic becomes 1,
// whatever the authored 0.3 says. A text for a colour gives black, not the default grey. The rows
// with mixed names show that both nodes take either naming, but metalness is reported and leaves
// metallic at 0.
TEST_F(MaterialTest, SurfaceNodesFillEveryFieldFromTheirParametersOrTheDefaults)
{
    const Vec3 grey{0.18f, 0.18f, 0.18f};
    const SurfaceCase cases[] = {
        {"bare preview surface", "UsdPreviewSurface", {}, grey, grey, 0.0f, 0.5f, ""},
        {"specular workflow without a colour",
         "UsdPreviewSurface",
         {{TfToken("useSpecularWorkflow"), VtValue(1)}, {TfToken("metallic"), VtValue(0.3f)}},
         grey,
         {0, 0, 0},
         1.0f,
         0.5f,
         ""},
        {"MaterialX standard surface",
         "ND_standard_surface_surfaceshader",
         {{TfToken("base_color"), VtValue(GfVec3f(1, 0, 0))},
          {TfToken("specular_roughness"), VtValue(0.2f)},
          {TfToken("metalness"), VtValue(1.0f)}},
         {1, 0, 0},
         {1, 0, 0},
         0.0f,
         0.2f,
         "MTLX Standard Surface parameter: base_color  type: GfVec3f\n"
         "MTLX Standard Surface parameter: metalness  type: float\n"
         "Unhandled USD preview surface node parameter: metalness\n"
         "MTLX Standard Surface parameter: specular_roughness  type: float\n"},
        {"a float for a colour", "UsdPreviewSurface", {{TfToken("diffuseColor"), VtValue(0.5f)}},
         {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, 0.0f, 0.5f, ""},
        {"a text for a colour", "UsdPreviewSurface", {{TfToken("diffuseColor"), VtValue(std::string("red"))}},
         {0, 0, 0}, {0, 0, 0}, 0.0f, 0.5f, "*Incorrect parameter type (GfVec4f): "},
        {"preview names in a MaterialX node",
         "ND_standard_surface_surfaceshader",
         {{TfToken("diffuseColor"), VtValue(GfVec3f(0, 1, 0))}, {TfToken("roughness"), VtValue(0.7f)}},
         {0, 1, 0},
         {0, 1, 0},
         0.0f,
         0.7f,
         "*MTLX Standard Surface parameter: diffuseColor"},
        {"MaterialX names in a preview node", "UsdPreviewSurface",
         {{TfToken("base_color"), VtValue(GfVec4f(0, 0, 1, 1))}, {TfToken("specular_IOR"), VtValue(1.2f)}},
         {0, 0, 1}, {0, 0, 1}, 0.0f, 0.5f, ""},
    };
    for (const SurfaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // c has to be a reference into the array for this subtraction to give the row's index, 0
        // for the first.
        m_id = SdfPath("/Looks/Case" + std::to_string(&c - cases));
        // Goes with the new id: the next Sync has to add a prim for it instead of using the last
        // row's.
        m_added = false;
        const std::string printed = Sync(Network({Node(kSurface, c.identifier, c.parameters)}));
        if (!c.printed.empty() && c.printed[0] == '*') {
            EXPECT_THAT(printed, StartsWith(c.printed.substr(1)));
            // The text after the prefix is free, so the number of lines is checked instead: one
            // for each parameter of a MaterialX node, 2 for the row with preview names, and a
            // single one for the text given as a colour.
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.printed.find("MTLX") != std::string::npos
                                                                              ? long(c.parameters.size())
                                                                              : 1L);
        } else {
            EXPECT_EQ(printed, c.printed);
        }
        OutputSceneUSDPreviewSurfaceMaterial* surface = Surface();
        ASSERT_NE(surface, nullptr);
        const SceneUSDPreviewSurfaceMaterial::Parameters& p = surface->parameters;
        EXPECT_EQ(Floats(p.diffuseColor), Floats(c.diffuse));
        EXPECT_EQ(Floats(p.specularColor), Floats(c.specular));
        EXPECT_EQ(p.metallic, c.metallic);
        EXPECT_EQ(p.roughness, c.roughness);
        EXPECT_EQ(surface->Name(), m_id.GetName());
        EXPECT_EQ(surface->Path(), m_id.GetString());
    }
    // The defaults beyond the ones the table varies.
    const SceneUSDPreviewSurfaceMaterial::Parameters& p = Surface()->parameters;
    EXPECT_EQ(p.ior, 1.2f);
    EXPECT_EQ(p.clearcoatRoughness, 0.001f);
    EXPECT_EQ(p.opacity, 1.0f);
    EXPECT_EQ(p.occlusion, 1.0f);
    EXPECT_EQ(Floats(p.normal), (std::vector<float>{0, 0, 1}));
}

TEST_F(MaterialTest, ABarePreviewSurfaceBuildsTheRenderersDefaultUniversalMaterial)
{
    Sync(Network({Node(kSurface, "UsdPreviewSurface")}));
    // Build makes the node that GetMaterialNode returns, so it has to come first.
    Build(Output());
    const Quorel::ApiNode* node = Output()->GetMaterialNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type(), Quorel::NT_MAT_UNIVERSAL);
    EXPECT_EQ(node->name(), "Mat");
    EXPECT_EQ(PinFloats(node, Quorel::P_ALBEDO), (std::vector<float>{0.18f, 0.18f, 0.18f}));
    EXPECT_EQ(PinFloats(node, Quorel::P_ROUGHNESS), std::vector<float>{0.5f});
    EXPECT_EQ(PinFloats(node, Quorel::P_METALLIC), std::vector<float>{0.0f});
    EXPECT_EQ(PinFloats(node, Quorel::P_TRANSMISSION), std::vector<float>{0.0f});
}

// ---- dispatch ---------------------------------------------------------------------

TEST_F(MaterialTest, ResourcesThatAreNoNetworkOrHoldNoSurfaceLeaveOrRemoveTheMaterial)
{
    // This first material has to exist before the resources that follow, or there would be nothing
    // to keep or to take away.
    EXPECT_EQ(Sync(Network({Node(kSurface, "UsdPreviewSurface")})), "");
    OutputSceneMaterial* first = Output();
    ASSERT_NE(first, nullptr);
    const int changes = SceneChanges();

    // A renderer node alone in a surface terminal is part of a renderer
    // network: nothing to say, nothing changes.
    EXPECT_EQ(Sync(Network({Node("/Looks/Mat/Diffuse", "quorel::NT_MAT_DIFFUSE")})), "");
    EXPECT_EQ(Output(), first);
    // The sync is counted although the material stayed as it was.
    EXPECT_EQ(SceneChanges(), changes + 1);

    EXPECT_EQ(Sync(Network({Node("/Looks/Mat/Lambert", "Lambert")})),
              "Unhandled surface  network node: /Looks/Mat/Lambert  identifier: Lambert\n");
    // An unknown surface node is reported, and the material from before stays in use.
    EXPECT_EQ(Output(), first);

    // A resource that is no network map takes the material away.
    EXPECT_EQ(Sync(VtValue(42)), "");
    EXPECT_EQ(Output(), nullptr);
}

TEST_F(MaterialTest, SyncTranslatesOnlyForParameterOrResourceBitsAndNeedsASceneDelegate)
{
    Sync(Network({Node(kSurface, "UsdPreviewSurface")}));
    OutputSceneMaterial* first = Output();
    HdRenderParam* param = m_delegate->GetRenderParam();
    const int changes = SceneChanges();

    // Visibility is no bit this prim translates for: the bit stays set and no change is counted.
    HdDirtyBits bits = HdChangeTracker::DirtyVisibility;
    Prim()->Sync(&Scene(), param, &bits);
    EXPECT_EQ(bits, HdDirtyBits(HdChangeTracker::DirtyVisibility));
    EXPECT_EQ(SceneChanges(), changes);

    bits = HdMaterial::DirtyParams;
    {
        TfErrorMark mark;
        // Without a delegate the sync posts an error and leaves the bits set, so the work is still
        // due and the next sync with a delegate does it.
        Prim()->Sync(nullptr, param, &bits);
        EXPECT_FALSE(mark.IsClean());
        mark.Clear();
    }
    EXPECT_EQ(bits, HdDirtyBits(HdMaterial::DirtyParams));
    EXPECT_EQ(SceneChanges(), changes);

    Prim()->Sync(&Scene(), param, &bits);
    EXPECT_EQ(bits, HdDirtyBits(HdChangeTracker::Clean));
    EXPECT_EQ(SceneChanges(), changes + 1);
    EXPECT_EQ(Output(), first);
}

// The item is kept as long as the new network gives the same kind, so a pointer to it stays good
// across a parameter change. A change of kind gives the prim a new item and deactivates the old
// one.
TEST_F(MaterialTest, AMaterialOfAnotherKindIsReplacedAndTheSameKindRefilledInPlace)
{
    Sync(Network({Node(kSurface, "UsdPreviewSurface", {{TfToken("roughness"), VtValue(0.1f)}})}));
    OutputSceneMaterial* surface = Output();
    Sync(Network({Node(kSurface, "UsdPreviewSurface", {{TfToken("roughness"), VtValue(0.9f)}})}));
    EXPECT_EQ(Output(), surface);
    EXPECT_EQ(Surface()->parameters.roughness, 0.9f);

    Sync(Network({Node("/Looks/Mat/Diffuse", "quorel::NT_MAT_DIFFUSE"), Node("/Looks/Mat/Root", "quorel_material")},
                 {Link("/Looks/Mat/Diffuse", "out", "/Looks/Mat/Root", "material")}));
    EXPECT_NE(dynamic_cast<OutputSceneNodeTreeMaterial*>(Output()), nullptr);
    EXPECT_FALSE(surface->Active());
}

// ---- textures ---------------------------------------------------------------------

struct GammaCase {
    const char* name;
    const char* file;
    const char* input;
    const char* colorSpace; ///< null: not authored
    float gamma;
};

// An authored colour space goes before the extension: a PNG marked raw gives 1.0 and an EXR marked
// sRGB 2.2. With auto, or nothing authored, an EXR gives 1.0 even in capitals, and so does a PNG
// linked to normal; a PNG or a bare name on diffuseColor gives 2.2. Inside a package the inner
// file's extension counts: p.exr[t.png] is a PNG and gets 2.2.
TEST_F(MaterialTest, TextureGammaFollowsTheColourSpaceTheExtensionAndTheInput)
{
    const GammaCase cases[] = {
        {"EXR in capitals", "a.EXR", "diffuseColor", nullptr, 1.0f},
        {"PNG", "a.png", "diffuseColor", nullptr, 2.2f},
        {"no extension", "a", "diffuseColor", nullptr, 2.2f},
        {"a normal map", "a.png", "normal", nullptr, 1.0f},
        {"raw PNG", "a.png", "roughness", "raw", 1.0f},
        {"sRGB EXR", "a.exr", "diffuseColor", "sRGB", 2.2f},
        {"another colour space", "a.exr", "diffuseColor", "auto", 1.0f},
        {"EXR inside a package", "p.usdz[t.exr]", "diffuseColor", nullptr, 1.0f},
        {"PNG inside a package named .exr", "p.exr[t.png]", "diffuseColor", nullptr, 2.2f},
    };
    for (const GammaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The name is given both as authored and as resolved path, so no such file has to exist.
        std::map<TfToken, VtValue> parameters{{TfToken("file"), VtValue(SdfAssetPath(c.file, c.file))}};
        if (c.colorSpace != nullptr)
            parameters[TfToken("sourceColorSpace")] = VtValue(TfToken(c.colorSpace));
        Sync(Network({Node(kTexture, "UsdUVTexture", parameters), Node(kSurface, "UsdPreviewSurface")},
                     {Link(kTexture, "rgb", kSurface, c.input)}));
        ASSERT_NE(Surface(), nullptr);
        // Wrapping one side in std::string makes this compare the texts; two const char pointers
        // would compare addresses.
        const int slot = c.input == std::string("normal")      ? Slot::kNormal
                         : c.input == std::string("roughness") ? Slot::kRoughness
                                                               : Slot::kDiffuseColor;
        const OutputSceneTexture* texture = SlotTexture(Slot(slot));
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->gamma, c.gamma);
        EXPECT_EQ(texture->filePath, c.file);
    }
}

TEST_F(MaterialTest, TextureParametersReachTheTextureItem)
{
    const std::string printed = Sync(Network(
        {Node(kTexture, "UsdUVTexture",
              {{TfToken("file"), VtValue(File("mask.png"))},
               {TfToken("wrapS"), VtValue(TfToken("mirror"))},
               {TfToken("wrapT"), VtValue(TfToken("tile"))},
               {TfToken("fallback"), VtValue(GfVec3f(0.5f, 0.5f, 0.5f))},
               {TfToken("scale"), VtValue(2.0f)},
               {TfToken("st"), VtValue(GfVec3f(0, 0, 0))}}),
         Node(kSurface, "UsdPreviewSurface")},
        {Link(kTexture, "r", kSurface, "opacity")}));
    // The parameters are visited in the order of their tokens, so st is reported before wrapT
    // although wrapT is written first above.
    EXPECT_EQ(printed, "Unhandled texture parameter: st \nUnhandled texture wrap mode: tile\n");
    const OutputSceneTexture* texture = SlotTexture(Slot::kOpacity);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Name(), "opacity:Texture1");
    EXPECT_EQ(texture->Path(), kTexture);
    EXPECT_EQ(texture->wrapS, SceneTexture::kWrapMirror);
    // The unknown mode tile leaves this axis not set; the mirror on the other axis is still taken.
    EXPECT_EQ(texture->wrapT, SceneTexture::kWrapNotSet);
    EXPECT_EQ(Floats(texture->fallback), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
    // One number fills the three colour components and leaves the fourth at 1: 2 becomes (2, 2, 2,
    // 1). The three-component fallback also gets 1 as its fourth.
    EXPECT_EQ(Floats(texture->scale), (std::vector<float>{2, 2, 2, 1}));
    EXPECT_EQ(texture->channel, SceneTexture::kChannelRed);
    EXPECT_TRUE(texture->invert);
}

// Scale 2 and bias -1 spread stored values of 0 to 1 over -1 to 1, so that 0.5 becomes 0. On the
// normal input this pair does not reach the item, which holds scale 1 and bias 0 instead.
TEST_F(MaterialTest, ASignedNormalMapIsReadUnwrapped)
{
    Sync(Network({Node(kTexture, "UsdUVTexture",
                       {{TfToken("file"), VtValue(File("normal.png"))},
                        {TfToken("scale"), VtValue(GfVec4f(2, 2, 2, 1))},
                        {TfToken("bias"), VtValue(GfVec4f(-1, -1, -1, 0))}}),
                  Node(kSurface, "UsdPreviewSurface")},
                 {Link(kTexture, "rgb", kSurface, "normal")}));
    OutputSceneTexture* texture = SlotTexture(Slot::kNormal);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Floats(texture->scale), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(Floats(texture->bias), (std::vector<float>{0, 0, 0, 0}));
    Build(Output());
    const Quorel::ApiNode* node = texture->BuildTexture(Graph(), false, false);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type(), Quorel::NT_TEX_IMAGE); // no scale-and-bias wrapper
}

TEST_F(MaterialTest, AUdimPatternWithoutAResolvedPathKeepsItsAuthoredPathAndReadsTiles)
{
    m_folder.WriteFile("wood.1001.png", "tile");
    m_folder.WriteFile("wood.1002.png", "tile");
    const std::string pattern = m_folder.Path() + "/wood.<UDIM>.png";
    // SdfAssetPath gets one argument here, so its resolved path is empty and the authored pattern
    // is what is left to use.
    Sync(Network({Node(kTexture, "UsdUVTexture", {{TfToken("file"), VtValue(SdfAssetPath(pattern))}}),
                  Node(kSurface, "UsdPreviewSurface")},
                 {Link(kTexture, "rgb", kSurface, "diffuseColor")}));
    OutputSceneTexture* texture = SlotTexture(Slot::kDiffuseColor);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->filePath, pattern);
    Build(Output());
    const Quorel::ApiNode* node = texture->ColorImageNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type(), Quorel::NT_TEX_IMAGE_TILES);
}

TEST_F(MaterialTest, ATextureChangesItsImageOnlyWhenItsContentChangesAndLeavesWhenDisconnected)
{
    const SdfAssetPath first = File("first.png");
    const SdfAssetPath second = File("second.png");
    // The colour is authored in each of these networks; while the texture is linked it has no say,
    // and it comes back when the link goes.
    const auto textured = [&](const SdfAssetPath& file) {
        return Network({Node(kTexture, "UsdUVTexture", {{TfToken("file"), VtValue(file)}}),
                        Node(kSurface, "UsdPreviewSurface",
                             {{TfToken("diffuseColor"), VtValue(GfVec3f(0.25f, 0.5f, 0.75f))}})},
                       {Link(kTexture, "rgb", kSurface, "diffuseColor")});
    };
    // The albedo is the diffuse source times the opacity.
    const auto diffuseSource = [this]() -> const Quorel::ApiNode* {
        const Quorel::ApiNode* albedo = Output()->GetMaterialNode()->connectedNode(Quorel::P_ALBEDO);
        return albedo ? albedo->connectedNode(Quorel::P_TEXTURE1) : nullptr;
    };
    Sync(textured(first));
    Build(Output());
    const Quorel::ApiNode* image = SlotTexture(Slot::kDiffuseColor)->ColorImageNode();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(diffuseSource(), image);

    // The same file again: the network is translated anew, yet the built image node must survive.
    Sync(textured(first));
    Build(Output());
    EXPECT_EQ(SlotTexture(Slot::kDiffuseColor)->ColorImageNode(), image);
    EXPECT_TRUE(Quorel::Testing::isLive(image));

    Sync(textured(second));
    Build(Output());
    const Quorel::ApiNode* replaced = SlotTexture(Slot::kDiffuseColor)->ColorImageNode();
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(replaced, image);
    // The old node is gone by now, so its pointer is handed to isLive but not read through.
    EXPECT_FALSE(Quorel::Testing::isLive(image));
    EXPECT_EQ(diffuseSource(), replaced);

    // Without the texture the authored colour is back.
    Sync(Network({Node(kSurface, "UsdPreviewSurface",
                       {{TfToken("diffuseColor"), VtValue(GfVec3f(0.25f, 0.5f, 0.75f))}})}));
    EXPECT_EQ(SlotTexture(Slot::kDiffuseColor), nullptr);
    Build(Output());
    EXPECT_FALSE(Quorel::Testing::isLive(replaced));
    EXPECT_EQ(PinFloats(Output()->GetMaterialNode(), Quorel::P_ALBEDO),
              (std::vector<float>{0.25f, 0.5f, 0.75f}));
}

// Three textures and one message: the link to sheen is refused aloud, the link to occlusion is
// dropped without a word, and the texture linked to nothing is not mentioned either. None of them
// may end in a slot.
TEST_F(MaterialTest, TexturesOutsideTheSlotsAreRefusedAndOcclusionIsIgnored)
{
    const std::string printed =
        Sync(Network({Node(kTexture, "UsdUVTexture", {{TfToken("file"), VtValue(File("a.png"))}}),
                      Node("/Looks/Mat/Occlusion", "UsdUVTexture", {{TfToken("file"), VtValue(File("b.png"))}}),
                      Node("/Looks/Mat/Lonely", "UsdUVTexture", {{TfToken("file"), VtValue(File("c.png"))}}),
                      Node(kSurface, "UsdPreviewSurface")},
                     {Link(kTexture, "rgb", kSurface, "sheen"),
                      Link("/Looks/Mat/Occlusion", "r", kSurface, "occlusion")}));
    EXPECT_EQ(printed, "Unhandled texture channel: sheen\n");
    for (SceneItem* texture : Surface()->textures)
        EXPECT_EQ(texture, nullptr);
}

// ---- primvar readers ----------------------------------------------------------------

TEST_F(MaterialTest, TheFirstPrimvarReaderOfAnInputIsBoundAndItsFallbackUsed)
{
    // The first two readers are both linked to diffuseColor; the first binds displayColor and the
    // second is passed over without a message. The third shows what a reader takes: varname and
    // fallback go through, scale is reported.
    const std::string printed = Sync(Network(
        {Node("/Looks/Mat/Reader1", "UsdPrimvarReader_float3",
              {{TfToken("varname"), VtValue(TfToken("displayColor"))}}),
         Node("/Looks/Mat/Reader2", "UsdPrimvarReader_float3",
              {{TfToken("varname"), VtValue(std::string("tint"))}}),
         Node("/Looks/Mat/Reader3", "UsdPrimvarReader_float",
              {{TfToken("fallback"), VtValue(0.5f)}, {TfToken("varname"), VtValue(TfToken("displayOpacity"))},
               {TfToken("scale"), VtValue(1.0f)}}),
         Node(kSurface, "UsdPreviewSurface")},
        {Link("/Looks/Mat/Reader1", "result", kSurface, "diffuseColor"),
         Link("/Looks/Mat/Reader2", "result", kSurface, "diffuseColor"),
         Link("/Looks/Mat/Reader3", "result", kSurface, "opacity")}));
    EXPECT_EQ(printed, "Unhandled primvar: scale output: opacity  channel: result  type: float\n");
    EXPECT_EQ(Surface()->primvarInputs,
              (std::map<std::string, std::string>{{"diffuseColor", "displayColor"}, {"opacity", "displayOpacity"}}));

    // The next translation starts its bindings afresh.
    Sync(Network({Node("/Looks/Mat/Reader2", "UsdPrimvarReader_float3",
                       {{TfToken("varname"), VtValue(std::string("tint"))}}),
                  Node(kSurface, "UsdPreviewSurface")},
                 {Link("/Looks/Mat/Reader2", "result", kSurface, "diffuseColor")}));
    // Reader2's name is taken now that no other reader comes before it, from a string as well as
    // from a token, and opacity, no longer linked, is gone from the map.
    EXPECT_EQ(Surface()->primvarInputs, (std::map<std::string, std::string>{{"diffuseColor", "tint"}}));
}

// ---- threads ------------------------------------------------------------------------

TEST_F(MaterialTest, ConcurrentTranslationsIntoEmptyPointersLeaveThePrimsMaterialAlone)
{
    // Translating once first gives the prim a material and a texture that the threads' work could
    // disturb.
    Sync(Network({Node(kTexture, "UsdUVTexture", {{TfToken("file"), VtValue(File("a.png"))}}),
                  Node(kSurface, "UsdPreviewSurface")},
                 {Link(kTexture, "rgb", kSurface, "diffuseColor")}));
    OutputSceneUSDPreviewSurfaceMaterial* own = Surface();
    ASSERT_NE(own, nullptr);
    SceneItem* ownTexture = own->textures[Slot::kDiffuseColor];
    ASSERT_NE(ownTexture, nullptr);

    constexpr int kThreads = 8;
    // One place for each thread, sized beforehand, so no two threads write the same pointer and
    // the vector does not move under them.
    std::vector<OutputSceneMaterial*> results(kThreads, nullptr);
    std::vector<std::thread> threads;
    // Holds the threads back until all are started, so that their translations can overlap.
    std::atomic<bool> go{false};
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            while (!go.load())
                std::this_thread::yield();
            // Called with an empty pointer of the thread's own, so the translation makes a new
            // item instead of refilling the prim's, as a sync would.
            Prim()->ProcessMaterial(&Scene(), results[i]);
        });
    go = true;
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(Output(), own);
    EXPECT_EQ(own->textures[Slot::kDiffuseColor], ownTexture);
    for (OutputSceneMaterial* result : results) {
        auto* surface = dynamic_cast<OutputSceneUSDPreviewSurfaceMaterial*>(result);
        ASSERT_NE(surface, nullptr);
        EXPECT_NE(surface, own);
        ASSERT_NE(surface->textures[Slot::kDiffuseColor], nullptr);
        // Equal content: every copy joins the prim's material and texture.
        EXPECT_EQ(surface->Reference(), own->Reference());
        EXPECT_EQ(surface->textures[Slot::kDiffuseColor]->Reference(), ownTexture->Reference());
    }
    // These items belong to no prim, so the test has to release them itself.
    for (OutputSceneMaterial* result : results)
        result->RemoveItem();
    // Purged after the release: the copies shared their references with the prim's material and
    // texture, and both must still be active once the copies are gone.
    SceneOf()->PurgeHash();
    EXPECT_TRUE(own->Active());
    EXPECT_TRUE(ownTexture->Active());
}
