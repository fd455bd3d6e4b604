/*
 * Turns raw render buffers into 8-bit RGB pictures. Each writer maps its texels to three bytes,
 * still in the buffer's row order, and hands them to WriteRgb, which turns the rows over and
 * writes the PNG. The input must hold width x height texels, as nothing here checks its length.
 * The result is false when the file cannot be written.
 */
#include "RenderImages.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool WriteRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb)
{
    // Hydra's buffers start at the bottom row, PNG files at the top one.
    const int stride = width * 3;
    std::vector<uint8_t> flipped(rgb.size());
    // With a height of 48, output row 0 is copied from buffer row 47.
    for (int y = 0; y < height; ++y)
        std::copy_n(rgb.data() + size_t(height - 1 - y) * stride, stride, flipped.data() + size_t(y) * stride);
    return stbi_write_png(path.c_str(), width, height, 3, flipped.data(), stride) != 0;
}

uint8_t SrgbByte(float linear)
{
    // Values that are not finite are replaced before the clamp, so infinity becomes black rather
    // than white, and a NaN never reaches the cast to a byte. As an example, 0.5 encodes to about
    // 0.735 and gives byte 188.
    const float v = std::clamp(std::isfinite(linear) ? linear : 0.0f, 0.0f, 1.0f);
    const float encoded = v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<uint8_t>(encoded * 255.0f + 0.5f);
}

} // namespace

bool WriteBeauty(const std::string& path, int width, int height, const float* rgba)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height; ++i)
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = SrgbByte(rgba[i * 4 + c]);
    return WriteRgb(path, width, height, rgb);
}

bool WriteDepth(const std::string& path, int width, int height, const float* depth)
{
    const size_t count = size_t(width) * height;
    // The limits start reversed so that the first finite depth replaces both. If there is none,
    // `range` is meaningless but also unused, since every texel then stays black.
    float lowest = std::numeric_limits<float>::max();
    float highest = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < count; ++i)
        if (std::isfinite(depth[i])) {
            lowest = std::min(lowest, depth[i]);
            highest = std::max(highest, depth[i]);
        }
    const float range = highest - lowest;
    std::vector<uint8_t> rgb(count * 3);
    for (size_t i = 0; i < count; ++i) {
        uint8_t grey = 0;
        if (std::isfinite(depth[i]))
            grey = range > 0.0f ? static_cast<uint8_t>((depth[i] - lowest) / range * 255.0f + 0.5f) : 255;
        std::fill_n(rgb.data() + i * 3, 3, grey);
    }
    return WriteRgb(path, width, height, rgb);
}

bool WritePrimIds(const std::string& path, int width, int height, const int32_t* ids)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (size_t i = 0; i < size_t(width) * height; ++i) {
        if (ids[i] == -1)
            continue;
        // An integer hash spreads neighbouring ids over the colours; each
        // channel stays at 64 or more, away from the black of nothing.
        uint32_t h = static_cast<uint32_t>(ids[i]) * 2654435761u;
        // Folds the high bits into the low ones, as the channels use only the lower 24 bits. Id 1
        // ends as the colour 95, 133, 118. Different ids can still share a colour.
        h ^= h >> 15;
        for (int c = 0; c < 3; ++c)
            rgb[i * 3 + c] = static_cast<uint8_t>(64 + ((h >> (8 * c)) & 0xff) % 192);
    }
    return WriteRgb(path, width, height, rgb);
}
