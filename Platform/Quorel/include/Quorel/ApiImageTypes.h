#pragma once

#include <cstdint>

// Colour spaces, alpha and file formats of the images the SDK delivers and saves.

namespace Quorel {

/// Colour spaces the SDK knows by name.
enum NamedColorSpace : int32_t
{
    NAMED_COLOR_SPACE_OTHER       = 0,
    NAMED_COLOR_SPACE_SRGB        = 1,    ///< sRGB primaries, sRGB transfer curve
    NAMED_COLOR_SPACE_LINEAR_SRGB = 2,    ///< sRGB primaries, linear
    NAMED_COLOR_SPACE_ACES2065_1  = 3,
    NAMED_COLOR_SPACE_ACESCG      = 4,
    NAMED_COLOR_SPACE_XYZ_E       = 5,    ///< CIE XYZ, equal-energy white
    NAMED_COLOR_SPACE_OCIO        = 1000, ///< a colour space of the OCIO configuration
};

/// Whether colour channels are multiplied by alpha.
enum PremultipliedAlphaType : int32_t
{
    PREMULTIPLIED_ALPHA_TYPE_NONE          = 0,
    PREMULTIPLIED_ALPHA_TYPE_PREMULTIPLIED = 1,
};

/// File format of saved images.
enum ImageSaveFormat : int32_t
{
    IMAGE_SAVE_FORMAT_PNG_8   = 0,
    IMAGE_SAVE_FORMAT_PNG_16  = 1,
    IMAGE_SAVE_FORMAT_EXR_16  = 2, ///< half-float channels
    IMAGE_SAVE_FORMAT_EXR_32  = 3, ///< float channels
};

/// Compression of saved EXR files.
enum ExrCompressionType : int32_t
{
    EXR_COMPRESSION_NONE  = 0,
    EXR_COMPRESSION_ZIP   = 1, ///< zip, 16 scanlines per block
    EXR_COMPRESSION_ZIPS  = 2, ///< zip, one scanline per block
    EXR_COMPRESSION_PIZ   = 3,
    EXR_COMPRESSION_RLE   = 4,
    EXR_COMPRESSION_PXR24 = 5,
    EXR_COMPRESSION_B44   = 6,
    EXR_COMPRESSION_B44A  = 7,
    EXR_COMPRESSION_DWAA  = 8,
    EXR_COMPRESSION_DWAB  = 9,
};

} // namespace Quorel
