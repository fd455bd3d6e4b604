#pragma once

// A colour ramp: stops of position and colour, sorted, evaluated and sampled
// into the colours of a gradient texture.

#include "Scene/SceneHash.h"

#include "Quorel/QuorelVec.h"

#include <cstddef>
#include <vector>

/// One stop; its 24 bytes are hashed as they lie, so the layout is fixed.
struct SceneGradientStop {
    float position = 0.0f;
    int interpolate = 0; ///< 0: the colour holds until the next stop; else it blends linearly
    QuorelVec::Vec4<float> color;
};
static_assert(sizeof(SceneGradientStop) == 24, "gradient stops are hashed as 24 bytes");

class SceneGradient final {
public:
    /// No stops.
    SceneGradient() = default;

    /// (0, 0) without stops, else the hash of all stops' bytes in list order.
    SceneHashValue hash() const;

    /// Orders the stops by ascending position; stops at one position merge
    /// into the one selected last, so each position occurs once.
    void Sort();

    /// The colour at `x` of the sorted stops; (0, 0, 0, 0) without stops.
    /// `position` is the stop index where the search starts: pass 0 first,
    /// then what the previous call left, for increasing `x`.
    QuorelVec::Vec4<float> Interpolate(float x, size_t& position) const;

    /// Writes `count` colours evenly spaced from `from` to `to`.
    void BuildGradient(QuorelVec::Vec4<float>* out, size_t count, float from, float to) const;

    std::vector<SceneGradientStop> stops;
};
