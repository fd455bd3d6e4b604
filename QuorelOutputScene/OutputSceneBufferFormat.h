#pragma once

#include <cstdint>

/// Pixel format of a render-pass buffer. 0 to 27 are the host's render-buffer
/// format numbers, passed through unchanged; the formats after them are the
/// renderer's id and depth passes.
enum OutputSceneBufferFormat : int32_t {
    OutputSceneBufferFormatPrimitiveId = 28,
    OutputSceneBufferFormatInstanceId = 29,
    OutputSceneBufferFormatElementId = 30,
    OutputSceneBufferFormatDepth = 31,
    OutputSceneBufferFormatCameraDepth = 32,
};
