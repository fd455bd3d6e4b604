/*
 * Loads texture images and looks colours up in them. `readSampler` gathers a node's settings and
 * gets its pixels through `ImageCache`, which takes them from the node's buffer or from image
 * files and carries them over from one snapshot to the next while the node's attributes stay the
 * same. `ImageSampler::colour` then picks the image, lets `sampleImage` find the nearest texel
 * under the border modes, and applies channel choice, gamma, inversion and power in that order. A
 * missing image is a null pointer throughout, and lookups check for it.
 */
#include "CasterImage.h"

#include "GraphReader.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Quorel::Internal {
namespace {

/// Bytes and float channels a texel takes in each A_TYPE format the caster
/// reads: 0 8-bit RGBA, 2 RGBA floats, 3 one float, 5 two floats.
bool bufferFormat(int type, size_t& bytes, int& floatChannels)
{
    switch (type) {
    case 0: bytes = 4, floatChannels = 0; return true;
    case 2: bytes = 16, floatChannels = 4; return true;
    case 3: bytes = 4, floatChannels = 1; return true;
    case 5: bytes = 8, floatChannels = 2; return true;
    default: return false;
    }
}

std::shared_ptr<const CasterImage> readBuffer(const GraphReader& graph, const ItemState& node)
{
    const GraphReader::Values buffer = graph.values(&node, A_BUFFER);
    const GraphReader::Values size = graph.values(&node, A_SIZE);
    if (!buffer.bytes || buffer.type != AT_BYTE || !size.bytes || size.type != AT_INT2 || size.count < 1)
        return nullptr;
    int extent[2];
    std::memcpy(extent, size.bytes, sizeof extent);
    int type = 0;
    const GraphReader::Values format = graph.values(&node, A_TYPE);
    // Without a readable A_TYPE the format stays 0, 8-bit RGBA.
    if (format.bytes && format.type == AT_INT && format.count >= 1) std::memcpy(&type, format.bytes, sizeof type);
    size_t texelBytes = 0;
    int channels = 0;
    if (extent[0] < 1 || extent[1] < 1 || !bufferFormat(type, texelBytes, channels)) return nullptr;
    const size_t texels = size_t(extent[0]) * size_t(extent[1]);
    // Divides instead of multiplying, so a huge extent cannot overflow the test. 4 × 4 RGBA floats
    // need 16 texels of 16 bytes, a count of at least 256; bytes beyond that are ignored.
    if (texels > buffer.count / texelBytes) return nullptr;
    auto image = std::make_shared<CasterImage>();
    image->width = uint32_t(extent[0]);
    image->height = uint32_t(extent[1]);
    image->floatChannels = channels;
    if (channels == 0) {
        image->bytes.assign(buffer.bytes, buffer.bytes + texels * texelBytes);
    } else {
        image->floats.resize(texels * size_t(channels));
        // The sizes agree because each float format takes four bytes per channel.
        std::memcpy(image->floats.data(), buffer.bytes, texels * texelBytes);
    }
    return image;
}

/// The texts of a text or file-name attribute: all of an array's, the file
/// name alone of a file path.
std::vector<std::string> texts(const GraphReader& graph, const ItemState& node, AttributeId id)
{
    std::vector<std::string> out;
    const GraphReader::Values v = graph.values(&node, id);
    if (!v.bytes || (v.type != AT_STRING && v.type != AT_FILENAME)) return out;
    const size_t size = node.attrs.at(id).bytes.size();
    const char* at = reinterpret_cast<const char*>(v.bytes);
    const char* end = reinterpret_cast<const char*>(node.attrs.at(id).bytes.data()) + size;
    // The texts lie end to end, each closed by a NUL. `strnlen` stops at the end of the data, so a
    // last text without its NUL is still read within bounds. Empty texts are kept, which preserves
    // the positions of those after them.
    for (size_t i = 0; i < v.count && at < end; ++i) {
        const size_t length = strnlen(at, size_t(end - at));
        out.emplace_back(at, length);
        at += length + 1;
    }
    return out;
}

/// A texel coordinate past the edge, brought back by the border mode; false
/// where the border is black.
bool wrap(float t, uint32_t size, Border border, uint32_t& out)
{
    if (!std::isfinite(t)) t = 0.0f;
    const double scaled = std::floor(double(t) * size);
    const double n = double(size);
    // Keeps the value in the range where doubles hold whole numbers exactly, so the border
    // arithmetic below stays exact for huge coordinates.
    double i = std::clamp(scaled, -1e15, 1e15);
    switch (border) {
    // Floor, unlike truncation, also wraps negatives: at size 4, t = -0.25 gives -1, which becomes
    // 3.
    case Border::Repeat: i -= std::floor(i / n) * n; break;
    case Border::Mirror: {
        // The period is twice the size and its second half runs backwards: at size 4, t = 1.25
        // gives 5, which becomes 8 - 1 - 5 = 2. Both edge texels therefore appear twice in a row.
        i -= std::floor(i / (2 * n)) * (2 * n);
        if (i >= n) i = 2 * n - 1 - i;
        break;
    }
    case Border::Clamp: i = std::clamp(i, 0.0, n - 1); break;
    case Border::Black:
        if (i < 0 || i >= n) return false;
        break;
    }
    out = std::min(uint32_t(i), size - 1);
    return true;
}

} // namespace

Vec4f CasterImage::texel(size_t index) const
{
    Vec4f out;
    if (index >= size_t(width) * height) return out;
    if (eightBit()) {
        const uint8_t* p = bytes.data() + index * 4;
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
    const float* p = floats.data() + index * size_t(floatChannels);
    // Channels the format lacks read as 0 and a lacking alpha as 1, so a one-float texel f becomes
    // (f, 0, 0, 1).
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    std::copy(p, p + floatChannels, c);
    return {c[0], c[1], c[2], c[3]};
}

Border borderOf(int mode)
{
    switch (mode) {
    case 0: return Border::Repeat;
    case 3: return Border::Clamp;
    case 4: return Border::Mirror;
    default: return Border::Black;
    }
}

Vec4f sampleImage(const CasterImage& image, float u, float v, Border borderU, Border borderV)
{
    uint32_t x = 0, y = 0;
    if (image.width == 0 || !wrap(u, image.width, borderU, x) || !wrap(v, image.height, borderV, y)) return Vec4f();
    return image.texel(size_t(y) * image.width + x);
}

std::shared_ptr<const CasterImage> loadImageFile(const std::string& path)
{
    int width = 0, height = 0, own = 0;
    // The last argument makes stb deliver four channels whatever the file has, so the copy below
    // can count on 4 bytes a texel.
    stbi_uc* pixels = path.empty() ? nullptr : stbi_load(path.c_str(), &width, &height, &own, 4);
    if (!pixels) return nullptr;
    auto image = std::make_shared<CasterImage>();
    image->width = uint32_t(width);
    image->height = uint32_t(height);
    image->bytes.resize(size_t(width) * size_t(height) * 4);
    // Files run top down.
    const size_t stride = size_t(width) * 4;
    // Reverses the rows so that v = 0 reads the bottom of the picture: with three rows, file row 0
    // lands in row 2.
    for (int row = 0; row < height; ++row)
        std::memcpy(image->bytes.data() + size_t(height - 1 - row) * stride, pixels + size_t(row) * stride, stride);
    stbi_image_free(pixels);
    return image;
}

Vec3f ImageSampler::colour(float u, float v) const
{
    Vec4f t;
    const CasterImage* image = nullptr;
    if (tiled) {
        if (!std::isfinite(u) || !std::isfinite(v)) return Vec3f();
        const float column = std::floor(u), row = std::floor(v);
        // Tested before the casts below, because converting a negative float to an unsigned type
        // is undefined.
        if (column < 0 || row < 0 || column >= float(columns) || row >= float(rows)) return Vec3f();
        const size_t tile = size_t(row) * columns + size_t(column);
        if (tile >= images.size() || !images[tile]) return Vec3f();
        image = images[tile].get();
        // The whole part of the coordinate chose the tile and the fraction is the place in it:
        // with two columns, (1.25, 0.5) reads tile 1 at (0.25, 0.5). Clamping keeps the lookup
        // inside that tile.
        t = sampleImage(*image, u - column, v - row, Border::Clamp, Border::Clamp);
    } else if (!images.empty() && images.front()) {
        image = images.front().get();
        t = sampleImage(*image, u, v, borderU, borderV);
    }
    // A black border or a missing untiled image still passes through inversion and power from here
    // on; the early returns for tiles skip both.
    Vec3f c = channels == Channels::Colour ? Vec3f(t.x, t.y, t.z) : Vec3f(channels == Channels::First ? t.x : t.w);
    // Gamma applies to 8-bit colour alone; float images and alpha are used as stored. With gamma
    // 2, inversion and power 2, a stored 0.5 becomes 0.25, then 0.75, then 1.5.
    if (image && image->eightBit() && channels != Channels::Alpha && gamma != 1.0f && gamma > 0.0f)
        c = Vec3f(std::pow(c.x, gamma), std::pow(c.y, gamma), std::pow(c.z, gamma));
    if (invert) c = Vec3f(1.0f) - c;
    return c * power;
}

// Reads by position in the first image, bypassing borders, channel choice, gamma, inversion and
// power.
Vec3f ImageSampler::texelColour(size_t index) const
{
    if (images.empty() || !images.front()) return Vec3f();
    const Vec4f t = images.front()->texel(index);
    return Vec3f(t.x, t.y, t.z);
}

ImageSampler readSampler(const GraphReader& graph, const ItemState& node, ImageCache* images)
{
    // Serves callers without a cache. The sampler shares ownership of its images, so they outlive
    // this local one.
    ImageCache fresh;
    ImageCache& cache = images ? *images : fresh;
    ImageSampler s;
    if (node.type == NT_TEX_IMAGE_TILES) {
        s.tiled = true;
        s.images = cache.tiles(graph, node);
        const GraphReader::Values grid = graph.values(&node, A_GRID_SIZE);
        int extent[2] = {0, 0};
        if (grid.bytes && grid.type == AT_INT2 && grid.count >= 1) std::memcpy(extent, grid.bytes, sizeof extent);
        // A negative or missing grid size becomes 0, which puts every coordinate outside the grid.
        s.columns = uint32_t(std::max(extent[0], 0));
        s.rows = uint32_t(std::max(extent[1], 0));
    } else {
        s.images.push_back(cache.image(graph, node));
    }
    s.channels = node.type == NT_TEX_ALPHAIMAGE    ? ImageSampler::Channels::Alpha
                 : node.type == NT_TEX_FLOATIMAGE ? ImageSampler::Channels::First
                                                  : ImageSampler::Channels::Colour;
    // The border mode pin wins. Only without it does the wrap attribute decide, and an absent
    // attribute means repeat.
    const auto border = [&](PinId pin, AttributeId canWrap) {
        int mode = 0;
        if (graph.ints(&node, pin, &mode, 1)) return borderOf(mode);
        const GraphReader::Values wraps = graph.values(&node, canWrap);
        const bool no = wraps.bytes && wraps.type == AT_BOOL && wraps.count >= 1 && wraps.bytes[0] == 0;
        return no ? Border::Black : Border::Repeat;
    };
    s.borderU = border(P_BORDER_MODE_U, A_CAN_WRAP_X);
    s.borderV = border(P_BORDER_MODE_V, A_CAN_WRAP_Y);
    graph.floats(&node, P_GAMMA, &s.gamma, 1);
    graph.boolean(&node, P_INVERT, s.invert);
    float power[4];
    // One value scales all three channels alike, three or more scale them separately; any other
    // width leaves the default power.
    const int width = graph.valueFloats(graph.at(&node, P_POWER), power);
    if (width == 1) s.power = Vec3f(power[0]);
    else if (width >= 3) s.power = Vec3f(power[0], power[1], power[2]);
    return s;
}

ImageCache::Entry& ImageCache::entry(const GraphReader& graph, const ItemState& node, bool tiled)
{
    // Within a snapshot the first answer for a serial stands, without another look at the
    // attributes.
    auto current = mCurrent.find(node.serial);
    if (current != mCurrent.end()) return current->second;
    Entry entry;
    auto previous = mPrevious.find(node.serial);
    // An unchanged attribute level means the pixels can be shared with the last snapshot. Images
    // that failed to load are carried over as null too, so they are not tried again until the
    // level changes.
    if (previous != mPrevious.end() && previous->second.attributeLevel == node.attributeLevel) {
        entry = previous->second;
    } else {
        entry.attributeLevel = node.attributeLevel;
        if (tiled) {
            // A file that fails leaves a null in its place, because `colour` finds tiles by
            // position.
            for (const std::string& file : texts(graph, node, A_FILENAME)) entry.images.push_back(loadImageFile(file));
        } else {
            std::shared_ptr<const CasterImage> image = readBuffer(graph, node);
            // The file is only a fallback for a node without a usable buffer.
            if (!image) {
                const std::vector<std::string> file = texts(graph, node, A_FILENAME);
                if (!file.empty()) image = loadImageFile(file.front());
            }
            entry.images.push_back(std::move(image));
        }
    }
    return mCurrent.emplace(node.serial, std::move(entry)).first->second;
}

std::shared_ptr<const CasterImage> ImageCache::image(const GraphReader& graph, const ItemState& node)
{
    const Entry& found = entry(graph, node, false);
    return found.images.empty() ? nullptr : found.images.front();
}

const std::vector<std::shared_ptr<const CasterImage>>& ImageCache::tiles(const GraphReader& graph,
                                                                          const ItemState& node)
{
    return entry(graph, node, true).images;
}

void ImageCache::endSnapshot()
{
    // Drops whatever was not asked for since the last call: an image used in snapshot 1 but not in
    // 2 is loaded afresh in 3. Call it once the snapshot's samplers have been read.
    mPrevious = std::move(mCurrent);
    mCurrent.clear();
}

void ImageCache::clear()
{
    mPrevious.clear();
    mCurrent.clear();
}

} // namespace Quorel::Internal
