#pragma once

#include <algorithm>
#include <cmath>

namespace Quorel::Internal {

/// The sRGB encoding of a linear value, limited to 0..1.
inline float encodeSrgb(float linear)
{
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

} // namespace Quorel::Internal
