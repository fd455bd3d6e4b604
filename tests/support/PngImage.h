#pragma once

// PNG images made by tests, with the system's stb library.

#include <stb/stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

/// The bytes of a PNG file of `width` × `height` RGBA texels, rows top down.
inline std::string PngBytes(int width, int height, std::vector<uint8_t> const& rgba)
{
    std::string bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<char const*>(data), size_t(size));
        },
        &bytes, width, height, 4, rgba.data(), width * 4);
    return bytes;
}
