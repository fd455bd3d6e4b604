#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Quorel::Internal {

/// The sRGB encoding of a linear value, limited to 0..1.
inline float encodeSrgb(float linear)
{
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

/// The 8-bit sRGB code of a linear value, exactly as lround(encodeSrgb(v) ×
/// 255) gives it, without a power function per call: a table gives the
/// code at the start of the value's 1/4096 interval and the code steps at
/// most once inside one (the curve's steepest slope is 12.92 × 255 codes
/// per unit).
inline uint8_t srgbByte(float linear)
{
    constexpr int kIntervals = 4096;
    struct Table
    {
        float steps[256];         ///< steps[i]: the least value whose code is above i (1 beyond 254)
        uint8_t start[kIntervals]; ///< the code at each interval's start
    };
    static const Table table = [] {
        const auto code = [](float v) { return std::lround(encodeSrgb(v) * 255.0f); };
        Table t{};
        for (long i = 0; i < 255; ++i) {
            // Positive floats order as their bits do.
            uint32_t lo = 0, hi = 0x3F800000u; // 0 and 1
            while (lo < hi) {
                const uint32_t mid = lo + (hi - lo) / 2;
                float v;
                std::memcpy(&v, &mid, sizeof v);
                if (code(v) > i) hi = mid;
                else lo = mid + 1;
            }
            std::memcpy(&t.steps[i], &lo, sizeof lo);
        }
        t.steps[255] = 2.0f;
        for (int k = 0; k < kIntervals; ++k) t.start[k] = uint8_t(code(float(k) / kIntervals));
        return t;
    }();
    if (!(linear > 0.0f)) return 0;
    if (linear >= 1.0f) return 255;
    const uint8_t start = table.start[int(linear * kIntervals)];
    return uint8_t(start + (linear >= table.steps[start]));
}

} // namespace Quorel::Internal
