/*
 * Builds texture items into render graph nodes and reads back the pins and attributes of the
 * result. A test fills in a texture's fields, asks for its colour or its alpha output, and
 * inspects the image node that the texture keeps for that output. Before a built texture is
 * changed it is marked with SetDirty; the next build then writes into the nodes it has or replaces
 * them. A file on disk reaches the image node as a file name, an image inside a package as decoded
 * pixels. The last test looks nodes up across the whole scene.
 */
#include "QuorelOutputScene/OutputSceneTexture.h"

#include "OutputSceneBuildTest.h"

#include "QuorelOutputScene/OutputScene.h"
#include "support/PngImage.h"
#include "support/ZipArchive.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

using Quorel::ApiNode;
using testing::ElementsAre;
using testing::IsEmpty;
using Vec4 = QuorelVec::Vec4<float>;

TEST(OutputSceneTexture, GetReferenceIsTheRepresentativeTexture)
{
    auto scene = std::make_unique<OutputScene>();
    auto* first = new OutputSceneTexture(scene.get());
    auto* second = new OutputSceneTexture(scene.get());
    first->filePath = second->filePath = "a.png";
    EXPECT_EQ(OutputSceneTexture::GetReference(first), first); // no group yet: itself
    // The order of these two updates decides the result: both textures have the same path, so the
    // one updated first stands for the other.
    first->Update();
    second->Update();
    EXPECT_EQ(OutputSceneTexture::GetReference(second), first);
    EXPECT_EQ(OutputSceneTexture::GetReference(nullptr), nullptr);

    // This item sits in the texture registry but is no texture, so being registered there is not
    // enough to count as a reference.
    auto* other = new SceneItem(scene->TextureRegistry());
    other->Update();
    EXPECT_EQ(OutputSceneTexture::GetReference(other), nullptr);
}

/// Top row red and green, bottom row blue and half-transparent white.
const std::vector<uint8_t> kTopDown = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
/// The same rows bottom up, as the renderer's buffers run.
const std::vector<uint8_t> kBottomUp = {0, 0, 255, 255, 255, 255, 255, 128, 255, 0, 0, 255, 0, 255, 0, 255};

/// Textures built as the render target and the materials build them.
class OutputSceneTextureBuildTest : public OutputSceneBuildTest {
protected:
    /// A texture of an image inside the package "pkg.usdz".
    OutputSceneTexture* Packaged(std::vector<std::pair<std::string, std::string>> const& files,
                                 std::string const& name)
    {
        // The archive name is fixed, so a test that needs two images passes both in one call. For
        // the entry tex.png the path ends in pkg.usdz[tex.png]: the package, then the entry in
        // brackets.
        EXPECT_TRUE(zip_archive::Write(m_folder.Path() + "/pkg.usdz", files));
        return Texture("pkg.usdz[" + name + "]", false);
    }

    // Returns the outermost node of the asked output: the add node if scale or bias needs a
    // wrapper, otherwise the bare image. Tests that want the image itself take it from
    // ColorImageNode or AlphaImageNode. Null means the texture gave no output.
    static ApiNode* Build(OutputSceneTexture* texture, bool alpha = false)
    {
        return texture->BuildTexture(Graph(), false, alpha);
    }
    // An image node without a buffer attribute yields an empty vector, so comparing it with
    // expected pixels fails as an ordinary mismatch and no missing value is dereferenced.
    static std::vector<uint8_t> Buffer(ApiNode const* image)
    {
        const auto value = Quorel::Testing::attribute(image, Quorel::A_BUFFER);
        return value ? value->bytes : std::vector<uint8_t>();
    }
};

// One row of the wrapper test: the texture fields to set, then what the built nodes must show.
// Expected pin values are text because they are compared with what PinText returns.
struct WrapperCase {
    char const* name;
    Vec4 scale;
    Vec4 bias;
    int channel;
    bool invert;
    // Expected: the multiply and add values ("" without a wrapper), the
    // image's invert pin and its type.
    char const* multiply;
    // Only `multiply` is tested for being empty; this value is read just when a wrapper is
    // expected.
    char const* add;
    // The invert pin of the image node, which can differ from the `invert` field above because a
    // negative scale flips it.
    char const* inverted;
    Quorel::NodeType image;
};

TEST_F(OutputSceneTextureBuildTest, ScaleBiasAndChannelChooseTheWrapperAndTheImageType)
{
    using Quorel::NT_TEX_ALPHAIMAGE;
    using Quorel::NT_TEX_FLOATIMAGE;
    using Quorel::NT_TEX_IMAGE;
    const Vec4 one(1, 1, 1, 1);
    const Vec4 zero(0, 0, 0, 0);
    // Only the components of the chosen channel count. Green with scale {1, 2, 3, 4} multiplies by
    // its own 2, spread to "2 2 2"; red with scale {1, 3, 3, 3} and bias {0, 1, 1, 1} sees 1 and
    // 0, so it needs no wrapper. A scale of -1 goes to the multiply pin as 1 and toggles the
    // invert pin, so an image that was already inverted ends at "false". A bias alone still brings
    // both nodes, with a multiply of "1 1 1".
    const WrapperCase cases[] = {
        {"plain colour", one, zero, SceneTexture::kChannelColor, false, "", "", "false", NT_TEX_IMAGE},
        {"all four channels", one, zero, SceneTexture::kChannelAll, false, "", "", "false", NT_TEX_IMAGE},
        {"negative scale inverts", {-1, -1, -1, 1}, zero, SceneTexture::kChannelColor, false, "1 1 1", "1 1 1",
         "true", NT_TEX_IMAGE},
        {"negative scale of an inverted image", {-1, -1, -1, 1}, zero, SceneTexture::kChannelColor, true, "1 1 1",
         "1 1 1", "false", NT_TEX_IMAGE},
        {"green takes its own scale", {1, 2, 3, 4}, zero, SceneTexture::kChannelGreen, false, "2 2 2", "0 0 0",
         "false", NT_TEX_FLOATIMAGE},
        {"alpha takes the fourth", {1, 1, 1, 0.5f}, {0, 0, 0, 0.25f}, SceneTexture::kChannelAlpha, false,
         "0.5 0.5 0.5", "0.25 0.25 0.25", "false", NT_TEX_ALPHAIMAGE},
        {"red alone without a scale", {1, 3, 3, 3}, {0, 1, 1, 1}, SceneTexture::kChannelRed, false, "", "", "false",
         NT_TEX_FLOATIMAGE},
        {"a bias alone", one, {0.5f, 0.25f, 0, 0}, SceneTexture::kChannelColor, false, "1 1 1", "0.5 0.25 0",
         "false", NT_TEX_IMAGE},
    };
    for (WrapperCase const& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSceneTexture* texture = Texture("wood.png");
        texture->SetName("wood");
        texture->scale = c.scale;
        texture->bias = c.bias;
        texture->channel = c.channel;
        texture->invert = c.invert;
        ApiNode* output = Build(texture);
        ApiNode* image = texture->ColorImageNode();
        ASSERT_NE(output, nullptr);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->type(), c.image);
        EXPECT_EQ(image->name(), "wood.png"); // a file's image is named after the file
        EXPECT_EQ(PinText(image, Quorel::P_INVERT), c.inverted);
        // Without a wrapper the output and the image must be the very same node, not merely two of
        // the same type.
        if (*c.multiply == '\0') {
            EXPECT_EQ(output, image);
        } else {
            // The chain runs from the add node to the multiply node to the image, so the scale is
            // applied before the bias. For the alpha row a texel of 1 becomes 1 * 0.5 + 0.25 =
            // 0.75.
            EXPECT_EQ(output->type(), Quorel::NT_TEX_ADD);
            ApiNode* multiply = output->connectedNode(Quorel::P_TEXTURE1);
            ASSERT_NE(multiply, nullptr);
            EXPECT_EQ(multiply->type(), Quorel::NT_TEX_MULTIPLY);
            EXPECT_EQ(multiply->connectedNode(Quorel::P_TEXTURE1), image);
            EXPECT_EQ(PinText(multiply, Quorel::P_TEXTURE2), c.multiply);
            EXPECT_EQ(PinText(output, Quorel::P_TEXTURE2), c.add);
            // The wrapper carries the item's name and the image the file's, which keeps the two
            // apart in the graph.
            EXPECT_EQ(output->name(), "wood");
        }
        EXPECT_EQ(Quorel::Testing::attribute(image, Quorel::A_FILENAME)->text(), texture->filePath);
        texture->RemoveItem();
    }
}

TEST_F(OutputSceneTextureBuildTest, WrapModesBecomeWrapFlagsAndBorderModes)
{
    // The flag and the border mode are expected together because neither tells all modes apart:
    // repeat and mirror both wrap and differ in the border, while not set and black give the same
    // pair.
    const struct {
        int wrap;
        bool wraps;
        char const* border;
    } cases[] = {{SceneTexture::kWrapNotSet, false, "1"},
                 {SceneTexture::kWrapBlack, false, "1"},
                 {SceneTexture::kWrapClamp, false, "3"},
                 {SceneTexture::kWrapRepeat, true, "0"},
                 {SceneTexture::kWrapMirror, true, "4"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.wrap);
        OutputSceneTexture* texture = Texture("tile.png");
        texture->wrapS = c.wrap;
        // The other axis stays at clamp in every row, so a mode that leaked from one axis to the
        // other would show up in the checks on Y and V.
        texture->wrapT = SceneTexture::kWrapClamp;
        Build(texture);
        ApiNode* image = texture->ColorImageNode();
        EXPECT_EQ(Attribute<bool>(image, Quorel::A_CAN_WRAP_X), c.wraps);
        EXPECT_FALSE(Attribute<bool>(image, Quorel::A_CAN_WRAP_Y));
        EXPECT_EQ(PinText(image, Quorel::P_BORDER_MODE_U), c.border);
        EXPECT_EQ(PinText(image, Quorel::P_BORDER_MODE_V), "3");
        texture->RemoveItem();
    }

    OutputSceneTexture* texture = Texture("tile.png");
    texture->gamma = 1.0f;
    // Three equal components arrive at the pin as the single number 2, while the unequal 1, 2, 3
    // below arrive as three. The fourth component appears in neither.
    texture->power = Vec4(2, 2, 2, 1);
    Build(texture);
    EXPECT_EQ(PinText(texture->ColorImageNode(), Quorel::P_GAMMA), "1");
    EXPECT_EQ(PinText(texture->ColorImageNode(), Quorel::P_POWER), "2");
    // An unchanged texture is not written again, so without this mark the second power would not
    // reach the pin.
    texture->SetDirty();
    texture->power = Vec4(1, 2, 3, 1);
    Build(texture);
    EXPECT_EQ(PinText(texture->ColorImageNode(), Quorel::P_POWER), "1 2 3");
}

// The pixels of a packaged image go into the node's buffer, and the file name attribute stays
// unset. Rows are swapped on the way: the PNG starts with red and green, the buffer with blue and
// white.
TEST_F(OutputSceneTextureBuildTest, AnImageInsideAPackageIsDecodedBottomUpIntoTheImageNode)
{
    OutputSceneTexture* texture = Packaged({{"tex.png", PngBytes(2, 2, kTopDown)}}, "tex.png");
    ApiNode* output = Build(texture);
    ASSERT_NE(output, nullptr);
    ApiNode* image = texture->ColorImageNode();
    EXPECT_EQ(image->type(), Quorel::NT_TEX_IMAGE);
    EXPECT_EQ(Attribute<int>(image, Quorel::A_TYPE), 0);
    EXPECT_EQ(Attribute<int>(image, Quorel::A_SIZE, 0), 2);
    EXPECT_EQ(Attribute<int>(image, Quorel::A_SIZE, 1), 2);
    EXPECT_EQ(Buffer(image), kBottomUp);
    EXPECT_FALSE(Quorel::Testing::attribute(image, Quorel::A_FILENAME));
    EXPECT_EQ(texture->alphaState, 1); // four channels of its own

    // The alpha output is a node of its own and a different type, yet it holds the same
    // four-channel buffer as the colour image.
    ApiNode* alpha = Build(texture, true);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha, texture->AlphaImageNode());
    EXPECT_EQ(alpha->type(), Quorel::NT_TEX_ALPHAIMAGE);
    EXPECT_EQ(Buffer(alpha), kBottomUp);

    // A single pixel has no row order, so the decoded bytes can be compared with the source
    // directly.
    const std::vector<uint8_t> pixels = {1, 2, 3, 255};
    QuorelVec::Vec2<int> size;
    int channels = 0;
    m_folder.WriteFile("one.png", PngBytes(1, 1, pixels));
    unsigned char* decoded = OutputSceneTexture::AssetToBuffer(m_folder.Path() + "/one.png", size, channels);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(decoded, decoded + 4), pixels);
    // The decoded buffer belongs to the caller and is released with free, not delete.
    std::free(decoded);
}

TEST_F(OutputSceneTextureBuildTest, AnAssetThatDoesNotDecodeIsAbsentUntilItChanges)
{
    OutputSceneTexture* texture = Packaged({{"broken.png", "no image at all"}}, "broken.png");
    // Each build gets its own capture, so the message can be pinned to the first attempt and its
    // absence to the second.
    testing::internal::CaptureStdout();
    EXPECT_EQ(Build(texture), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Unable to load texture: " + texture->filePath + "\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(Build(texture), nullptr); // not decoded again
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(Build(texture, true), nullptr); // no alpha known

    texture->SetDirty();
    texture->filePath = "";
    EXPECT_EQ(Build(texture), nullptr);
    EXPECT_EQ(texture->ColorImageNode(), nullptr);
}

TEST_F(OutputSceneTextureBuildTest, AWrapperAppearsAndGoesWithItsImage)
{
    OutputSceneTexture* texture = Texture("wood.png");
    ApiNode* plain = Build(texture);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->type(), Quorel::NT_TEX_IMAGE);

    // Going from a bare image to a wrapped one does not reuse the old image node, so `plain` must
    // not be dereferenced after the next build.
    texture->SetDirty();
    texture->scale = Vec4(2, 2, 2, 1);
    ApiNode* wrapper = Build(texture);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_EQ(wrapper->type(), Quorel::NT_TEX_ADD);
    EXPECT_FALSE(Quorel::Testing::isLive(plain));
    // Kept for the end of the test, where the wrapper and the image beneath it must both be gone.
    ApiNode* wrapped = texture->ColorImageNode();

    // A new scale is written into the wrapper there is.
    texture->SetDirty();
    texture->scale = Vec4(3, 3, 3, 1);
    EXPECT_EQ(Build(texture), wrapper);
    // The scale sits on the multiply node, one step below the wrapper that was returned.
    EXPECT_EQ(PinText(wrapper->connectedNode(Quorel::P_TEXTURE1), Quorel::P_TEXTURE2), "3 3 3");

    texture->SetDirty();
    texture->scale = Vec4(1, 1, 1, 1);
    ApiNode* again = Build(texture);
    EXPECT_EQ(again->type(), Quorel::NT_TEX_IMAGE);
    EXPECT_FALSE(Quorel::Testing::isLive(wrapper));
    EXPECT_FALSE(Quorel::Testing::isLive(wrapped));
}

TEST_F(OutputSceneTextureBuildTest, AChannelOrTileChangeMakesTheImageNodeAnew)
{
    OutputSceneTexture* texture = Texture("wood.png");
    ApiNode* colour = Build(texture);
    // A single channel needs a float image instead of a colour image, so the old node is replaced
    // and not rewritten.
    texture->SetDirty();
    texture->channel = SceneTexture::kChannelRed;
    ApiNode* red = Build(texture);
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->type(), Quorel::NT_TEX_FLOATIMAGE);
    EXPECT_FALSE(Quorel::Testing::isLive(colour));

    // The contents are not images; for tiles on disk only the file names reach the node.
    m_folder.WriteFile("tile.1001.png", "a");
    m_folder.WriteFile("tile.1002.png", "b");
    texture->SetDirty();
    texture->channel = SceneTexture::kChannelColor;
    // UDIM numbers start at 1001 and rise by one per column, so 1001 and 1002 make a grid two wide
    // and one high.
    texture->filePath = m_folder.Path() + "/tile.<UDIM>.png";
    ApiNode* tiles = Build(texture);
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(tiles->type(), Quorel::NT_TEX_IMAGE_TILES);
    EXPECT_EQ(Attribute<int>(tiles, Quorel::A_GRID_SIZE, 0), 2);
    EXPECT_EQ(Attribute<int>(tiles, Quorel::A_GRID_SIZE, 1), 1);
    EXPECT_THAT(Quorel::Testing::attribute(tiles, Quorel::A_FILENAME)->texts(),
                ElementsAre(m_folder.Path() + "/tile.1001.png", m_folder.Path() + "/tile.1002.png"));

    texture->SetDirty();
    // Naming one tile outright gives a plain image, even though its neighbour is still in the
    // folder.
    texture->filePath = m_folder.Path() + "/tile.1001.png";
    ApiNode* single = Build(texture);
    EXPECT_EQ(single->type(), Quorel::NT_TEX_IMAGE);
    EXPECT_FALSE(Quorel::Testing::isLive(tiles));
}

TEST_F(OutputSceneTextureBuildTest, AChangedTextureRefreshesBothOutputsInOneUpdate)
{
    // The second image is stored with its rows already swapped, so decoding it bottom up yields
    // kTopDown. That makes the two images distinguishable in the buffer.
    OutputSceneTexture* texture = Packaged({{"a.png", PngBytes(2, 2, kTopDown)}, {"b.png", PngBytes(2, 2, kBottomUp)}},
                                           "a.png");
    Build(texture);
    ApiNode* alpha = Build(texture, true);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(Buffer(alpha), kBottomUp);

    // The render target asks for the colour output first; the material's
    // alpha request later in the same update still sees the change.
    texture->SetDirty();
    texture->filePath = m_folder.Path() + "/pkg.usdz[b.png]";
    Build(texture);
    // The alpha node stays the same and only its buffer is rewritten, so materials connected to it
    // keep a valid input.
    EXPECT_EQ(Build(texture, true), alpha);
    EXPECT_EQ(Buffer(alpha), kTopDown);
    EXPECT_EQ(Buffer(texture->ColorImageNode()), kTopDown);

    // Unchanged, neither output is written.
    Quorel::Testing::clearGraphJournal();
    Build(texture);
    Build(texture, true);
    EXPECT_THAT(Quorel::Testing::graphJournal(), IsEmpty());
}

TEST_F(OutputSceneTextureBuildTest, TextureLookupMatchesAPathPartInAnyCaseAndPrefersTheAskedImageType)
{
    // The name fixes the place in the build order and the channel fixes the image type, the two
    // things that the lookup results below depend on.
    const auto named = [](OutputSceneTexture* texture, char const* name, int channel) {
        texture->SetName(name);
        texture->channel = channel;
        texture->Update();
        return texture;
    };
    OutputSceneTexture* rough = named(Texture("wood_rough.png"), "a", SceneTexture::kChannelRed);
    OutputSceneTexture* diffuse = named(Texture("Wood_Diffuse.png"), "b", SceneTexture::kChannelColor);
    OutputSceneTexture* mask = named(Texture("leaf_mask.png"), "c", SceneTexture::kChannelAlpha);
    OutputSceneTexture* vein = named(Texture("leaf_vein.png"), "d", SceneTexture::kChannelGreen);
    OutputSceneTexture* cutout =
        named(Packaged({{"cut.png", PngBytes(2, 2, kTopDown)}}, "cut.png"), "e", SceneTexture::kChannelColor);
    m_scene->RenderUpdate(true); // builds every colour output, in name order
    // The scene update covers colour outputs only, so the alpha image has to be asked for
    // separately.
    Build(cutout, true);

    // A colour image wins at once; a float image is the best of the rest.
    EXPECT_EQ(m_scene->FindTextureNode("WOOD", false), diffuse->ColorImageNode());
    EXPECT_EQ(m_scene->FindTextureNode("rough", false), rough->ColorImageNode());
    // Neither leaf texture is a colour image, so the float image of the vein is preferred to the
    // alpha image of the mask, although the mask comes earlier.
    EXPECT_EQ(m_scene->FindTextureNode("Leaf", false), vein->ColorImageNode());
    EXPECT_EQ(m_scene->FindTextureNode("mask", false), mask->ColorImageNode());
    EXPECT_EQ(m_scene->FindTextureNode("CUT", true), cutout->AlphaImageNode());
    // The mask was built through its colour output only. Its node is of the alpha type but does
    // not count as an alpha output, so nothing is found.
    EXPECT_EQ(m_scene->FindTextureNode("leaf", true), nullptr);
    EXPECT_EQ(m_scene->FindTextureNode("stone", false), nullptr);
    EXPECT_EQ(m_scene->FindTextureNode("", false), nullptr);
}

} // namespace
