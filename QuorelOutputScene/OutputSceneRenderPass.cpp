// Render passes: binding buffers, converting delivered images into them and
// building each pass's AOV node.
//
// Pixel conversion runs for every delivered image, for every buffer of its
// pass, on a renderer thread that holds the scene mutex, so it is built for
// speed: the buffer's format and the image's type pick one pixel converter
// once per image, a template walks the pixels with it inlined, integer
// accumulators map destination pixels to source pixels (no division and no
// floating-point scaling per pixel), rows of the same layout are copied
// whole, and nothing is allocated.

#include "QuorelOutputScene/OutputSceneRenderPass.h"

#include "QuorelOutputScene/OutputScene.h"
#include "Scene/SceneMatrix.h"

#include "Quorel/ApiNodeGraph.h"

#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// Bytes per channel and channels of the renderer's image types 0 to 5.
constexpr uint32_t kBytesPerChannel[] = {1, 1, 4, 4, 1, 4};
constexpr uint32_t kChannels[] = {4, 4, 4, 1, 4, 2};
// The float nearest 1/255.
constexpr float kByteToFloat = 0.003921569f;

bool ConvertedType(Quorel::ImageType type)
{
    return type == Quorel::IMAGE_TYPE_RGBA8 || type == Quorel::IMAGE_TYPE_RGBA32F || type == Quorel::IMAGE_TYPE_R32F ||
           type == Quorel::IMAGE_TYPE_RG32F;
}

float LoadFloat(unsigned char const* source)
{
    float value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

void StoreFloat(unsigned char* destination, float value)
{
    std::memcpy(destination, &value, sizeof value);
}

/// One image and one buffer: what the walk over the pixels needs.
struct Walk {
    unsigned char const* image;
    uint32_t imageWidth;
    uint32_t imageHeight;
    size_t sourcePixelBytes;
    unsigned char* pixels;
    uint32_t width;
    uint32_t height;
    uint32_t bytesPerPixel;
    bool flip;
};

/// Whether a converted pixel depends on where it lies in the buffer; such
/// rows cannot be copied from the row above.
enum class Placement { Free, Dependent };

/// Calls row(destination row, source row, byte offset of the row in the
/// buffer) for every destination row. An image with fewer rows repeats them
/// (copying the row above where the placement is free); with as many or
/// more, row y reads row y (counted from the end when flipped). The offset
/// wraps at 32 bits, as the dither reads it.
template <class Row>
void WalkRows(Walk const& walk, Placement placement, Row const& row)
{
    const size_t sourceRowBytes = walk.sourcePixelBytes * walk.imageWidth;
    const size_t rowBytes = size_t(walk.bytesPerPixel) * walk.width;
    const bool repeatRows = walk.imageHeight < walk.height;
    uint64_t accumulator = 0;
    uint32_t sourceRow = 0;
    uint32_t previousRow = ~0u;
    for (uint32_t y = 0; y < walk.height; ++y) {
        unsigned char* destination = walk.pixels + size_t(y) * rowBytes;
        if (sourceRow == previousRow && placement == Placement::Free) {
            std::memcpy(destination, destination - rowBytes, rowBytes);
        } else {
            const uint32_t imageRow = walk.flip ? walk.imageHeight - 1 - sourceRow : sourceRow;
            row(destination, walk.image + size_t(imageRow) * sourceRowBytes,
                static_cast<uint32_t>(size_t(y) * rowBytes));
            previousRow = sourceRow;
        }
        if (!repeatRows) {
            ++sourceRow;
            continue;
        }
        accumulator += walk.imageHeight;
        if (accumulator >= walk.height) {
            ++sourceRow;
            accumulator -= walk.height;
        }
    }
}

/// Calls pixel(destination, source, byte offset in the buffer) for every
/// destination pixel, with the rows' scheme applied to the columns. The pixel
/// sizes are constants, so that the compiler can unroll and vectorise.
template <size_t DestinationBytes, size_t SourceBytes, Placement placement = Placement::Free, class Pixel>
void WalkPixels(Walk const& walk, Pixel const& pixel)
{
    const bool repeatColumns = walk.imageWidth < walk.width;
    const uint32_t width = walk.width;
    WalkRows(walk, placement, [&](unsigned char* destination, unsigned char const* source, uint32_t offset) {
        if (!repeatColumns) {
            for (uint32_t x = 0; x < width; ++x)
                pixel(destination + size_t(x) * DestinationBytes, source + size_t(x) * SourceBytes,
                      offset + x * uint32_t(DestinationBytes));
            return;
        }
        uint64_t accumulator = 0;
        size_t column = 0;
        for (uint32_t x = 0; x < width; ++x) {
            pixel(destination + size_t(x) * DestinationBytes, source + column * SourceBytes,
                  offset + x * uint32_t(DestinationBytes));
            accumulator += walk.imageWidth;
            if (accumulator >= width) {
                ++column;
                accumulator -= width;
            }
        }
    });
}

/// The first `Bytes` bytes of the source pixel.
template <size_t Bytes>
struct CopyPrefix {
    void operator()(unsigned char* destination, unsigned char const* source, uint32_t) const
    {
        std::memcpy(destination, source, Bytes);
    }
};

/// Source and destination pixels of one layout: whole rows where no column
/// repeats.
template <size_t Bytes>
void CopyPixels(Walk const& walk)
{
    if (walk.imageWidth < walk.width) {
        WalkPixels<Bytes, Bytes>(walk, CopyPrefix<Bytes>{});
        return;
    }
    const size_t rowBytes = Bytes * walk.width;
    WalkRows(walk, Placement::Free, [rowBytes](unsigned char* destination, unsigned char const* source, uint32_t) {
        std::memcpy(destination, source, rowBytes);
    });
}

/// The first `Channels` bytes as floats of 0 to 1.
template <int Channels>
struct BytesToFloats {
    void operator()(unsigned char* destination, unsigned char const* source, uint32_t) const
    {
        for (int c = 0; c < Channels; ++c) StoreFloat(destination + 4 * c, float(source[c]) * kByteToFloat);
    }
};

/// Float RGBA into bytes with a position-dependent noise below one step, so
/// that smooth gradients do not band; transparent pixels become zero.
struct Dither {
    void operator()(unsigned char* destination, unsigned char const* source, uint32_t offset) const
    {
        float rgba[4];
        std::memcpy(rgba, source, sizeof rgba);
        if (!(rgba[3] > 0.0f)) {
            std::memset(destination, 0, 4);
            return;
        }
        // An integer hash of the byte offset: the noise is fixed per pixel.
        uint32_t h = (offset ^ (offset >> 16)) ^ 61u;
        h *= 9u;
        h ^= h >> 4;
        h *= 668265261u;
        h ^= h >> 15;
        const float noise = float(h) * 0x1p-32f;
        for (int c = 0; c < 4; ++c) {
            const float v = rgba[c] * 255.0f + noise;
            destination[c] = v > 0.0f ? (v < 255.0f ? static_cast<unsigned char>(v) : 255) : 0;
        }
    }
};

/// For each channel value, its bits from the most significant down placed
/// three apart: bit 0x80 >> k becomes bit 3k.
constexpr std::array<uint32_t, 256> MakeIdBits()
{
    std::array<uint32_t, 256> bits{};
    for (uint32_t value = 0; value < 256; ++value)
        for (uint32_t k = 0; k < 8; ++k)
            if (value & (0x80u >> k)) bits[value] |= 1u << (3 * k);
    return bits;
}
constexpr std::array<uint32_t, 256> kIdBits = MakeIdBits();

/// The renderer's colour-coded ids: the channels' bits interleaved, most
/// significant first, give a 1-based index into the id snapshot.
struct IdDecode {
    int32_t const* ids;
    size_t count;

    int32_t operator()(uint32_t r, uint32_t g, uint32_t b) const
    {
        const uint32_t index = kIdBits[r] | kIdBits[g] << 1 | kIdBits[b] << 2;
        return index >= 1 && index <= count ? ids[index - 1] : -1;
    }
    void Store(unsigned char* destination, uint32_t r, uint32_t g, uint32_t b) const
    {
        const int32_t id = (*this)(r, g, b);
        std::memcpy(destination, &id, sizeof id);
    }
};

struct IdFromBytes {
    IdDecode decode;
    void operator()(unsigned char* destination, unsigned char const* source, uint32_t) const
    {
        decode.Store(destination, source[0], source[1], source[2]);
    }
};

/// A float channel as the byte it stands for: rounded, limited to 0 to 255,
/// a NaN as 0, so the decode reads eight bits a channel.
uint32_t IdChannel(float value)
{
    const float v = value * 255.0f + 0.5f;
    return v > 0.0f ? (v < 255.0f ? static_cast<uint32_t>(v) : 255u) : 0u;
}

struct IdFromFloats {
    IdDecode decode;
    void operator()(unsigned char* destination, unsigned char const* source, uint32_t) const
    {
        decode.Store(destination, IdChannel(LoadFloat(source)), IdChannel(LoadFloat(source + 4)),
                     IdChannel(LoadFloat(source + 8)));
    }
};

/// The projection terms that take a view distance z to clip-space z over w,
/// in `Real` arithmetic.
template <class Real>
struct Projection {
    Real p22 = 0, p23 = 0, p32 = 0, p33 = 0;
    /// The distance the projection maps to clip-space 1: the far clip it
    /// was made from (not positive for a matrix that is no projection).
    Real far = 0;

    explicit Projection(SceneMatrix const& m)
        : p22(Real(m(2, 2))), p23(Real(m(2, 3))), p32(Real(m(3, 2))), p33(Real(m(3, 3)))
    {
        far = (p33 - p32) / (p23 - p22);
    }
    Real ClipDepth(Real z) const { return (p32 - p22 * z) / (p33 - p23 * z); }
};

/// The renderer delivers Z depth as the view distance over its Z-depth
/// maximum: 5 unless the pass's node settings give another.
constexpr float kZDepthMax = 5.0f;

/// The host's depth: clip-space z of the view distance remapped to 0 (near)
/// to 1 (far); a miss (nothing in front, no distance, at or beyond the far
/// plane) is exactly 1. Without a projection nothing is known: every pixel
/// is far. In double: with the far plane a million times the near one, as
/// hosts' defaults have it, float terms put the far plane 5 % beyond itself,
/// so misses at the far clip would read a little under 1.
struct Depth {
    Projection<double> const* projection;
    double zDepthMax;
    void operator()(unsigned char* destination, unsigned char const* source, uint32_t) const
    {
        const double z = zDepthMax * LoadFloat(source);
        float depth = 1.0f;
        if (projection != nullptr && z > 0.0 && std::isfinite(z) &&
            !(projection->far > 0.0 && z >= projection->far)) {
            const double d = (projection->ClipDepth(z) + 1.0) * 0.5;
            depth = d > 0.0 ? (d < 1.0 ? float(d) : 1.0f) : 0.0f;
        }
        StoreFloat(destination, depth);
    }
};

/// Clip-space z over w of the distance; without a projection, `fallback`
/// times the distance.
struct CameraDepth {
    Projection<float> const* projection;
    float fallback;
    void operator()(unsigned char* destination, unsigned char const* source, uint32_t) const
    {
        const float z = LoadFloat(source);
        StoreFloat(destination, projection != nullptr ? projection->ClipDepth(z) : z * fallback);
    }
};

void ConvertImage(SceneRenderPassBuffer const& buffer, unsigned char const* image, uint32_t imageWidth,
                  uint32_t imageHeight, Quorel::ImageType type, float zDepthMax)
{
    if (buffer.Pixels() == nullptr || image == nullptr || buffer.Width() == 0 || buffer.Height() == 0 ||
        imageWidth == 0 || imageHeight == 0 || !ConvertedType(type))
        return;
    const Walk walk{image,           imageWidth,     imageHeight,
                    size_t(kBytesPerChannel[type]) * kChannels[type],
                    buffer.Pixels(), buffer.Width(), buffer.Height(),
                    buffer.BytesPerPixel(),           buffer.Flip()};
    const bool rgba8 = type == Quorel::IMAGE_TYPE_RGBA8;
    const bool rgba32 = type == Quorel::IMAGE_TYPE_RGBA32F;
    const bool r32 = type == Quorel::IMAGE_TYPE_R32F;
    const bool rg32 = type == Quorel::IMAGE_TYPE_RG32F;

    switch (buffer.Format()) {
    case OutputSceneBufferFormatUNorm8Vec4:
        if (rgba8) CopyPixels<4>(walk);
        else if (rgba32) WalkPixels<4, 16, Placement::Dependent>(walk, Dither{});
        return;
    case OutputSceneBufferFormatFloat32:
        if (r32) CopyPixels<4>(walk);
        else if (rg32) WalkPixels<4, 8>(walk, CopyPrefix<4>{});
        return;
    case OutputSceneBufferFormatFloat32Vec2:
        if (rg32) CopyPixels<8>(walk);
        return;
    case OutputSceneBufferFormatFloat32Vec3:
        if (rgba8) WalkPixels<12, 4>(walk, BytesToFloats<3>{});
        else if (rgba32) WalkPixels<12, 16>(walk, CopyPrefix<12>{});
        return;
    case OutputSceneBufferFormatFloat32Vec4:
        if (rgba8) WalkPixels<16, 4>(walk, BytesToFloats<4>{});
        else if (rgba32) CopyPixels<16>(walk);
        return;
    case OutputSceneBufferFormatPrimitiveId: {
        if (!rgba8 && !rgba32) return;
        OutputScene const* scene = buffer.Scene();
        const IdDecode decode{scene ? scene->IdSnapshot().data() : nullptr, scene ? scene->IdSnapshot().size() : 0};
        if (rgba8) WalkPixels<4, 4>(walk, IdFromBytes{decode});
        else WalkPixels<4, 16>(walk, IdFromFloats{decode});
        return;
    }
    case OutputSceneBufferFormatDepth:
    case OutputSceneBufferFormatCameraDepth: {
        if (!r32 && !rg32) return;
        // Read once per image; the snapshot stays while the scene mutex is held.
        SceneMatrix const* matrix = buffer.Scene() ? buffer.Scene()->ProjectionSnapshot() : nullptr;
        if (buffer.Format() == OutputSceneBufferFormatDepth) {
            std::optional<Projection<double>> projection;
            if (matrix != nullptr) projection.emplace(*matrix);
            const Depth depth{projection ? &*projection : nullptr, zDepthMax};
            if (r32) WalkPixels<4, 4>(walk, depth);
            else WalkPixels<4, 8>(walk, depth);
        } else {
            std::optional<Projection<float>> projection;
            if (matrix != nullptr) projection.emplace(*matrix);
            Projection<float> const* known = projection ? &*projection : nullptr;
            if (r32) WalkPixels<4, 4>(walk, CameraDepth{known, 0.0f});
            else WalkPixels<4, 8>(walk, CameraDepth{known, 5.0f});
        }
        return;
    }
    default:
        // Instance and element ids, 24 and the host formats the delivery
        // never produces keep what they hold.
        return;
    }
}

} // namespace

// ---- buffers ---------------------------------------------------------------------

void OutputSceneRenderPassBuffer::UpdatePixels(unsigned char const* image, uint32_t imageWidth, uint32_t imageHeight,
                                               Quorel::ImageType type)
{
    ConvertImage(*this, image, imageWidth, imageHeight, type, kZDepthMax);
}

// ---- passes ----------------------------------------------------------------------

OutputSceneRenderPass::OutputSceneRenderPass(OutputScene* scene, unsigned long index, unsigned int width,
                                             unsigned int height, Quorel::RenderPassId id, Quorel::PinId pin,
                                             Quorel::NodeType aovNodeType, int subType)
    : SceneRenderPass(scene, index, width, height), m_nodeSettings(scene, Quorel::NT_UNKNOWN), m_passId(id),
      m_pin(pin), m_aovNodeType(aovNodeType), m_subType(subType)
{
}

OutputSceneRenderPassBuffer* OutputSceneRenderPass::SetPassBuffer(OutputScene* scene, unsigned char* pixels,
                                                                  OutputSceneBufferFormat format, unsigned int width,
                                                                  unsigned int height, bool flip,
                                                                  std::string const& name, void const* key)
{
    if (OutputSceneRenderPassBuffer* found = FindPassBuffer(key)) {
        found->Repoint(pixels, format, width, height, flip);
        return found;
    }
    auto* buffer = new OutputSceneRenderPassBuffer(scene, pixels, format, width, height, flip, name, key);
    Append(buffer);
    return buffer;
}

OutputSceneRenderPassBuffer* OutputSceneRenderPass::FindPassBuffer(void const* key) const
{
    for (SceneRenderPassBuffer* buffer : Buffers()) {
        auto* own = dynamic_cast<OutputSceneRenderPassBuffer*>(buffer);
        if (own != nullptr && own->Key() == key)
            return own;
    }
    return nullptr;
}

bool OutputSceneRenderPass::DeleteRenderPassBuffer(void const* key)
{
    if (OutputSceneRenderPassBuffer* found = FindPassBuffer(key))
        Remove(found);
    return Buffers().empty();
}

void OutputSceneRenderPass::UpdatePixels(unsigned char const* image, uint32_t imageWidth, uint32_t imageHeight,
                                         Quorel::ImageType type)
{
    float zDepthMax = kZDepthMax;
    if (m_nodeSettings.GetNodeSetting("P_Z_DEPTH_MAX", zDepthMax) && !(zDepthMax > 0.0f && std::isfinite(zDepthMax)))
        zDepthMax = kZDepthMax;
    for (SceneRenderPassBuffer const* buffer : Buffers())
        if (buffer != nullptr)
            ConvertImage(*buffer, image, imageWidth, imageHeight, type, zDepthMax);
    RaiseUpdateCounter();
}

void OutputSceneRenderPass::BuildRenderPass(Quorel::ApiNode* aovGroup, uint32_t& nextPinIndex, bool evaluate)
{
    if (m_aovNodeType == Quorel::NT_UNKNOWN || aovGroup == nullptr)
        return;
    Quorel::ApiNode* node = aovGroup->createInternalIx(nextPinIndex++, m_aovNodeType, true, true);
    if (node == nullptr)
        return;
    if (m_subType != -1)
        node->setPinValue(Quorel::P_SUB_TYPE, m_subType, true);
    m_nodeSettings.BuildSceneNodeSettings(node, evaluate);
}
