/*
 * Sorts, evaluates and samples a colour ramp held in the public `stops` vector. Interpolate relies
 * on ascending, distinct positions, so Sort has to run after the stops are filled and before
 * BuildGradient, which calls Interpolate once per output colour and hands the search index on from
 * sample to sample.
 */
#include "Scene/SceneGradient.h"

#include <utility>

SceneHashValue SceneGradient::hash() const
{
    SceneHashValue value;
    if (!stops.empty()) value.Hash(stops.data(), stops.size() * sizeof(SceneGradientStop));
    return value;
}

void SceneGradient::Sort()
{
    size_t place = 0;
    while (place < stops.size()) {
        size_t smallest = place;
        for (size_t i = place + 1; i < stops.size(); ++i)
            if (stops[i].position < stops[smallest].position) smallest = i;
        // Stops at 0, 0.5 and 0.5 end as two: the second 0.5 overwrites the first and is erased,
        // and `place` stays at 2.
        if (place > 0 && stops[smallest].position == stops[place - 1].position) {
            stops[place - 1] = stops[smallest];
            stops.erase(stops.begin() + static_cast<std::ptrdiff_t>(smallest));
            continue;
        }
        std::swap(stops[place], stops[smallest]);
        ++place;
    }
}

QuorelVec::Vec4<float> SceneGradient::Interpolate(float x, size_t& position) const
{
    const size_t n = stops.size();
    if (n == 0) return {};
    if (position >= n || x >= stops[n - 1].position) return stops[n - 1].color;
    size_t k = position;
    if (x <= stops[k].position || n == 1) return stops[k].color;
    while (k + 1 < n && !(x < stops[k + 1].position)) ++k;
    // A NaN `x` fails the comparisons above and ends here with the last colour.
    if (k + 1 >= n) {
        position = n - 1;
        return stops[n - 1].color;
    }
    position = k;
    SceneGradientStop const& a = stops[k];
    if (a.interpolate == 0) return a.color;
    SceneGradientStop const& b = stops[k + 1];
    // Here a lies left of `x` and b right of it, so the divisor is positive.
    const float t = (x - a.position) / (b.position - a.position);
    return {a.color.x + (b.color.x - a.color.x) * t, a.color.y + (b.color.y - a.color.y) * t,
            a.color.z + (b.color.z - a.color.z) * t, a.color.w + (b.color.w - a.color.w) * t};
}

void SceneGradient::BuildGradient(QuorelVec::Vec4<float>* out, size_t count, float from, float to) const
{
    if (count == 0 || out == nullptr) return;
    const float step = count > 1 ? (to - from) / static_cast<float>(count - 1) : 0.0f;
    float x = from;
    size_t position = 0;
    for (size_t k = 0; k < count; ++k, x += step) out[k] = Interpolate(x, position);
}
