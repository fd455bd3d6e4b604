#pragma once

#include <cstdint>

/// Pixel format of a render-pass buffer. 0 to 27 are the host's render-buffer
/// format numbers, passed through unchanged (of those, the named ones are
/// produced and converted); the formats after them are the renderer's id and
/// depth passes, and 33 a five-byte format only the bytes-per-pixel table
/// knows.
enum OutputSceneBufferFormat : int32_t {
    OutputSceneBufferFormatUNorm8Vec4 = 3,
    OutputSceneBufferFormatFloat32 = 12,
    OutputSceneBufferFormatFloat32Vec2 = 13,
    OutputSceneBufferFormatFloat32Vec3 = 14,
    OutputSceneBufferFormatFloat32Vec4 = 15,
    OutputSceneBufferFormatInt32 = 24,
    OutputSceneBufferFormatPrimitiveId = 28,
    OutputSceneBufferFormatInstanceId = 29,
    OutputSceneBufferFormatElementId = 30,
    /// The host's depth: clip-space z remapped to [0, 1], 1 where nothing was hit.
    OutputSceneBufferFormatDepth = 31,
    /// The projection's z over w of the distance the renderer delivers.
    OutputSceneBufferFormatCameraDepth = 32,
};
