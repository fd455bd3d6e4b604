#pragma once

#include "CasterMath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The images the ray caster's textures read. A commit reads each image node
// into a `CasterImage`: the node's own buffer (A_BUFFER of A_SIZE texels in
// the format A_TYPE names, rows bottom up) or, without one, the file its
// A_FILENAME names, decoded; a tiled node reads one image per tile of its
// grid. Images are shared with earlier snapshots while their node's
// attributes stay as they were (`ImageCache`), so a commit decodes a file
// once. Texels are read at the nearest texel, with the node's border modes.

namespace Quorel::Internal {

class GraphReader;
struct ItemState;

struct Vec4f
{
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

struct CasterImage
{
    uint32_t width = 0, height = 0;
    /// 8-bit RGBA texels, or `floatChannels` floats a texel; rows bottom up.
    std::vector<uint8_t> bytes;
    std::vector<float> floats;
    int floatChannels = 0;

    bool eightBit() const { return floatChannels == 0; }
    /// Texel `index` in row-major order (row 0 the bottom one) as RGBA; 8-bit
    /// channels as value ÷ 255; channels a format lacks as 0 (alpha as 1).
    Vec4f texel(size_t index) const;
};

/// What happens past an image's edge: the image repeats, stays black,
/// holds its edge texel or repeats mirrored.
enum class Border : uint8_t
{
    Repeat,
    Black,
    Clamp,
    Mirror,
};

/// The border mode of a border-mode pin value: 0 repeat, 3 clamp, 4 mirror,
/// any other black.
Border borderOf(int mode);

/// The texel at texture coordinates (u, v), (0, 0) the bottom left corner;
/// black past an edge with `Border::Black`.
Vec4f sampleImage(const CasterImage& image, float u, float v, Border borderU, Border borderV);

/// A file's image as 8-bit RGBA, rows bottom up; null when it cannot be read.
std::shared_ptr<const CasterImage> loadImageFile(const std::string& path);

class ImageCache;

/// How a texture reads one image node: the images, the channels it takes
/// and what it does with them (gamma, invert, power, in that order).
struct ImageSampler
{
    enum class Channels : uint8_t
    {
        Colour, ///< red, green and blue
        First,  ///< red, as a grey (a float image)
        Alpha,  ///< alpha, as a grey
    };

    /// One image, or `columns` × `rows` tiles, row after row (the UDIM
    /// tile 1001 + column + 10 × row covers u in [column, column + 1) and v
    /// in [row, row + 1)).
    std::vector<std::shared_ptr<const CasterImage>> images;
    bool tiled = false;
    uint32_t columns = 0, rows = 0;
    Channels channels = Channels::Colour;
    Border borderU = Border::Repeat, borderV = Border::Repeat;
    float gamma = 1.0f; ///< applied to 8-bit colours
    bool invert = false;
    Vec3f power{1.0f};

    /// The colour at texture coordinates (u, v).
    Vec3f colour(float u, float v) const;
    /// The colour of texel `index` of the image, row-major: an instance's
    /// colour by its index. Black past the image's last texel.
    Vec3f texelColour(size_t index) const;
};

/// The sampler of an image node (NT_TEX_IMAGE, NT_TEX_FLOATIMAGE,
/// NT_TEX_ALPHAIMAGE, NT_TEX_IMAGE_TILES, NT_TEX_INSTANCE_COLOR). The border
/// modes come from P_BORDER_MODE_U and _V, else from A_CAN_WRAP_X and _Y
/// (unset: repeat); `images` may be null (the images are then read afresh).
ImageSampler readSampler(const GraphReader& graph, const ItemState& node, ImageCache* images);

/// The images of the last snapshot by node, so that a commit reads again
/// only the images whose node attributes changed. One commit at a time uses
/// it.
class ImageCache final
{
public:
    /// The node's image: its buffer, else its file; null without either
    /// (or when the file does not decode).
    std::shared_ptr<const CasterImage> image(const GraphReader& graph, const ItemState& node);
    /// A tiled node's images, one per A_FILENAME entry of its grid (null
    /// where a tile has no file that decodes).
    const std::vector<std::shared_ptr<const CasterImage>>& tiles(const GraphReader& graph, const ItemState& node);
    /// Forgets the images no snapshot since the last call used.
    void endSnapshot();
    void clear();

private:
    struct Entry
    {
        uint64_t attributeLevel = 0;
        std::vector<std::shared_ptr<const CasterImage>> images;
    };
    Entry& entry(const GraphReader& graph, const ItemState& node, bool tiled);

    std::unordered_map<uint64_t, Entry> mPrevious; ///< by node serial
    std::unordered_map<uint64_t, Entry> mCurrent;
};

} // namespace Quorel::Internal
