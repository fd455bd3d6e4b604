#pragma once

// What the render tool writes: the three buffers as PNG files, row 0 of a
// Hydra buffer being the bottom of the picture.

#include <cstdint>
#include <string>
#include <vector>

/// Float RGBA, linear: written as sRGB bytes without alpha.
bool WriteBeauty(const std::string& path, int width, int height, const float* rgba);
/// Float depth: grey from black at the nearest to white at the farthest
/// finite value (white when all are equal); values that are not finite are
/// black.
bool WriteDepth(const std::string& path, int width, int height, const float* depth);
/// Int32 ids: one colour per id, -1 (nothing) black.
bool WritePrimIds(const std::string& path, int width, int height, const int32_t* ids);
