/*
 * Builds the renderer nodes for a scene texture's colour and alpha outputs. BuildTexture turns the
 * item's dirty flag into one stale flag per output, and BuildOutput clears only the flag of the
 * output it refreshes. BuildOutput settles scale, bias and node type, sets the sampling pins, then
 * attaches the pixels: by file name for files and tile sets, through LoadTextureDataFromAsset and
 * AssetToBuffer for other paths. Decoding such an asset for the colour output also sets
 * alphaState, which the alpha output depends on.
 */
#include "QuorelOutputScene/OutputSceneTexture.h"

#include "QuorelOutputScene/OutputSceneAsset.h"
#include "QuorelOutputScene/OutputSceneNodeTree.h"
#include "QuorelSDK/QuorelSession.h"
#include "Scene/SceneUDIM.h"

#include "Quorel/ApiNodeGraph.h"

#include <stb/stb_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

// A failed stat counts as no file, and the short circuit keeps the unfilled status from being
// read. BuildOutput sends an untiled path that fails this test to the asset decoder.
bool IsExistingFile(std::string const& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool Wraps(int wrap) { return wrap == SceneTexture::kWrapRepeat || wrap == SceneTexture::kWrapMirror; }

// The image node's border mode for a wrap mode: clamp 3, repeat 0, mirror 4,
// black and unset 1.
int BorderMode(int wrap)
{
    switch (wrap) {
    case SceneTexture::kWrapClamp: return 3;
    case SceneTexture::kWrapRepeat: return 0;
    case SceneTexture::kWrapMirror: return 4;
    default: return 1;
    }
}

Vec3 Splat(float v) { return Vec3(v, v, v); }

// The hasAttr test lets callers clear the same attributes on different image node types without
// knowing which of them each type has.
void ClearAttribute(ApiNode* node, Quorel::AttributeId attribute, bool evaluate)
{
    if (node->hasAttr(attribute)) node->clearAttr(attribute, evaluate);
}

} // namespace

OutputSceneTexture::OutputSceneTexture(OutputScene* scene) : SceneTexture(scene) {}

OutputSceneTexture::~OutputSceneTexture()
{
    Destroy(m_color);
    Destroy(m_alpha);
}

OutputSceneTexture* OutputSceneTexture::GetReference(SceneItem* item)
{
    return dynamic_cast<OutputSceneTexture*>(SceneItem::ReferenceItem(item));
}

void OutputSceneTexture::Destroy(Output& output)
{
    // A wrapper owns its image node: it goes with it.
    if (output.node != nullptr && QuorelSession::QuorelSDKStarted()) output.node->destroy();
    // Both pointers are dropped even when the SDK is not started and nothing was destroyed; a null
    // node makes the next stale build create the output afresh.
    output.node = nullptr;
    output.image = nullptr;
}

Quorel::ApiNode* OutputSceneTexture::BuildTexture(Quorel::ApiNodeGraph& graph, bool evaluate, bool alpha)
{
    if (!QuorelSession::QuorelSDKStarted()) return nullptr;
    // The dirty flag is read once for both outputs: the render target asks
    // for the colour output before any material asks for the alpha output.
    if (Dirty()) m_color.stale = m_alpha.stale = true;
    return BuildOutput(alpha ? m_alpha : m_color, graph, evaluate, alpha);
}

Quorel::ApiNode* OutputSceneTexture::BuildOutput(Output& output, Quorel::ApiNodeGraph& graph, bool evaluate,
                                                 bool alpha)
{
    // One component of scale and bias for every colour of a single channel
    // (and for the alpha output), red, green and blue for the others.
    int component = -1;
    if (alpha) {
        if (alphaState != 1) {
            // An image decoded again without alpha has no alpha output.
            Destroy(output);
            return nullptr;
        }
        component = 3;
    } else if (channel >= kChannelRed && channel <= kChannelAlpha) {
        // Relies on the channel constants being consecutive in the order red, green, blue, alpha,
        // matching the arrays below: green gives 1 and so picks scale.y and bias.y.
        component = channel - kChannelRed;
    }
    Vec3 factor = Vec3(scale.x, scale.y, scale.z);
    Vec3 offset = Vec3(bias.x, bias.y, bias.z);
    if (component >= 0) {
        float const scales[] = {scale.x, scale.y, scale.z, scale.w};
        float const biases[] = {bias.x, bias.y, bias.z, bias.w};
        factor = Splat(scales[component]);
        offset = Splat(biases[component]);
    }
    // A negative scale is an inverted image with the opposite bias.
    bool inverted = invert;
    if (factor.x < 0 || factor.y < 0 || factor.z < 0) {
        inverted = !inverted;
        factor = Vec3(std::fabs(factor.x), std::fabs(factor.y), std::fabs(factor.z));
        offset = Vec3(1 - offset.x, 1 - offset.y, 1 - offset.z);
    }
    // Scale 1 with bias 0 needs no arithmetic, so the image node stands alone; a scale of 2 or a
    // bias of 0.5 in one component is enough to need the wrapper.
    const bool wrapper = !(factor == Splat(1) && offset == Splat(0));
    if (output.node != nullptr && (output.node->type() == Quorel::NT_TEX_ADD) != wrapper) Destroy(output);
    // A texture that failed stays absent until it changes.
    if (!output.stale) return output.node;
    output.stale = false;

    if (filePath.empty()) {
        Destroy(output);
        return nullptr;
    }
    const SceneUDIM udim(filePath);
    const bool tiled = !udim.tiles.empty();
    Quorel::NodeType type = Quorel::NT_TEX_IMAGE;
    // The alpha test comes first, so a tile set read for its alpha gets an alpha image node rather
    // than a tiles node. Tiles in turn win over a single colour channel.
    if (alpha || channel == kChannelAlpha)
        type = Quorel::NT_TEX_ALPHAIMAGE;
    else if (tiled)
        type = Quorel::NT_TEX_IMAGE_TILES;
    else if (channel == kChannelRed || channel == kChannelGreen || channel == kChannelBlue)
        type = Quorel::NT_TEX_FLOATIMAGE;
    // A kept image node must already have the wanted type; otherwise the whole output goes,
    // wrapper included, and is created again below.
    if (output.image != nullptr && output.image->type() != type) Destroy(output);

    if (output.node == nullptr) {
        if (wrapper) {
            output.node = ApiNode::create(Quorel::NT_TEX_ADD, graph, true);
            // The tree is add(multiply(image, factor), offset), with the two constants held in RGB
            // nodes. If a step fails, output.image stays null and the check after this block
            // removes the partial tree.
            ApiNode* multiply = output.node != nullptr
                                    ? output.node->createInternal(Quorel::P_TEXTURE1, Quorel::NT_TEX_MULTIPLY, true,
                                                                  evaluate)
                                    : nullptr;
            if (multiply != nullptr) {
                output.node->createInternal(Quorel::P_TEXTURE2, Quorel::NT_TEX_RGB, true, evaluate);
                output.node->setPinValue(Quorel::P_TEXTURE2, offset, evaluate);
                output.image = multiply->createInternal(Quorel::P_TEXTURE1, type, true, evaluate);
                multiply->createInternal(Quorel::P_TEXTURE2, Quorel::NT_TEX_RGB, true, evaluate);
                multiply->setPinValue(Quorel::P_TEXTURE2, factor, evaluate);
            }
        } else {
            // Without a wrapper both pointers name the same node, which the evaluation at the end
            // relies on to avoid evaluating it twice.
            output.node = output.image = ApiNode::create(type, graph, true);
        }
    } else if (wrapper) {
        // A kept wrapper only needs its two constants rewritten; its structure is unchanged.
        output.node->setPinValue(Quorel::P_TEXTURE2, offset, evaluate);
        if (ApiNode* multiply = output.node->connectedNode(Quorel::P_TEXTURE1))
            multiply->setPinValue(Quorel::P_TEXTURE2, factor, evaluate);
    }
    if (output.image == nullptr) {
        Destroy(output);
        return nullptr;
    }

    if (!Name().empty()) output.node->setName(Name());
    SetImagePins(output.image, inverted, evaluate);

    if (!tiled && !IsExistingFile(filePath)) {
        const int channels = LoadTextureDataFromAsset(output.image, filePath);
        if (channels == 0) {
            PrintOutputLine("Unable to load texture: " + filePath);
            Destroy(output);
            return nullptr;
        }
        // The file's own channel count decides: 4 sets alphaState to 1, 3 sets it to 0. For a
        // decoded asset the colour output must therefore be built before an alpha request can
        // succeed.
        if (!alpha) alphaState = channels == 4 ? 1 : 0;
    } else {
        ApiNode* image = output.image;
        image->setName(fileNameFromFilePath(filePath));
        std::string file;
        std::string package;
        ApiFilePathFromString(filePath, file, package);
        if (!package.empty() && image->hasAttr(Quorel::A_PACKAGE)) image->set(Quorel::A_PACKAGE, package, evaluate);
        // A node kept from an earlier asset load still holds decoded pixels with their size and
        // type; they are removed so that the node describes only the file.
        ClearAttribute(image, Quorel::A_SIZE, evaluate);
        ClearAttribute(image, Quorel::A_TYPE, evaluate);
        ClearAttribute(image, Quorel::A_BUFFER, evaluate);
        if (tiled) {
            std::vector<char const*> tiles;
            tiles.reserve(udim.tiles.size());
            // A null tile is passed as an empty string rather than skipped, so the tiles after it
            // keep their index in the grid.
            for (char const* tile : udim.tiles) tiles.push_back(tile != nullptr ? tile : "");
            if (image->hasAttr(Quorel::A_GRID_SIZE))
                image->set(Quorel::A_GRID_SIZE, QuorelVec::Vec2<int>(udim.columns, udim.rows), evaluate);
            image->set(Quorel::A_FILENAME, tiles.data(), tiles.size(), evaluate);
        } else {
            image->set(Quorel::A_FILENAME, file, evaluate);
        }
        // With evaluate false the writes above are still pending, so the inner image is evaluated
        // before the wrapper around it. The asset branch needs no such step because
        // LoadTextureDataFromAsset evaluates the image itself.
        if (!evaluate && image != output.node) image->evaluate();
    }
    if (!evaluate) output.node->evaluate();
    return output.node;
}

void OutputSceneTexture::SetImagePins(Quorel::ApiNode* image, bool inverted, bool evaluate) const
{
    // Wrap and border settings are left untouched on a tiles node; the pins after this block are
    // set for every image type.
    if (image->type() != Quorel::NT_TEX_IMAGE_TILES) {
        image->set(Quorel::A_CAN_WRAP_X, Wraps(wrapS), evaluate);
        image->set(Quorel::A_CAN_WRAP_Y, Wraps(wrapT), evaluate);
        image->setPinValue(Quorel::P_BORDER_MODE_U, BorderMode(wrapS), evaluate);
        image->setPinValue(Quorel::P_BORDER_MODE_V, BorderMode(wrapT), evaluate);
    }
    image->setPinValue(Quorel::P_INVERT, inverted, evaluate);
    image->setPinValue(Quorel::P_LINEAR_SPACE_INVERT, false, evaluate);
    // Equal components go in as a single float, so (2, 2, 2) is written as 2; only differing ones
    // need a vector.
    if (power.x == power.y && power.y == power.z)
        image->setPinValue(Quorel::P_POWER, power.x, evaluate);
    else
        image->setPinValue(Quorel::P_POWER, Vec3(power.x, power.y, power.z), evaluate);
    image->setPinValue(Quorel::P_GAMMA, gamma, evaluate);
}

int OutputSceneTexture::LoadTextureDataFromAsset(Quorel::ApiNode* image, std::string const& path)
{
    QuorelVec::Vec2<int> size;
    int channels = 0;
    unsigned char* pixels = AssetToBuffer(path, size, channels);
    if (pixels == nullptr) {
        ClearAttribute(image, Quorel::A_SIZE, false);
        ClearAttribute(image, Quorel::A_TYPE, false);
        ClearAttribute(image, Quorel::A_BUFFER, false);
        return 0;
    }
    // The reverse of the file branch in BuildOutput: a file name left from an earlier build must
    // not stay beside the buffer.
    ClearAttribute(image, Quorel::A_FILENAME, false);
    image->set(Quorel::A_SIZE, size, false);
    image->set(Quorel::A_TYPE, 0, false);
    // Widening each factor first keeps the byte count from overflowing int: 32768 × 32768 × 4 is
    // 4294967296. The 4 holds for every image, since AssetToBuffer expands to RGBA.
    image->set(Quorel::A_BUFFER, pixels, size_t(size.x) * size_t(size.y) * 4, false);
    image->evaluate();
    // Released only after the evaluation, so the pixels stay valid while the node takes them in.
    std::free(pixels);
    return channels;
}

unsigned char* OutputSceneTexture::AssetToBuffer(std::string const& path, QuorelVec::Vec2<int>& size, int& channels)
{
    size_t bytes = 0;
    const std::shared_ptr<const char> data = ReadAsset(path, bytes);
    // The decoder takes its length as an int, so a larger asset is refused rather than truncated
    // by the cast below.
    if (!data || bytes > size_t(INT_MAX)) return nullptr;
    int width = 0;
    int height = 0;
    int own = 0;
    // The last argument forces four channels in the result, while own still receives the file's
    // count: an RGB image yields 4 bytes per pixel and channels 3.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<stbi_uc const*>(data.get()), static_cast<int>(bytes),
                                            &width, &height, &own, 4);
    if (pixels == nullptr) return nullptr;
    // The renderer's rows run bottom up. Flipped here rather than by the
    // decoder's flip switch, which is process-wide: two scenes may decode at
    // once.
    const size_t stride = size_t(width) * 4;
    // Rows are swapped in pairs towards the middle: with height 5, rows 0 and 4, then 1 and 3,
    // while row 2 stays. A single row is left alone.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + top * stride, pixels + (top + 1) * stride, pixels + bottom * stride);
    size = QuorelVec::Vec2<int>(width, height);
    channels = own;
    return pixels;
}
