#ifndef PXR_IMAGING_HD_TIME_SAMPLE_ARRAY_H
#define PXR_IMAGING_HD_TIME_SAMPLE_ARRAY_H

/// \file hd/timeSampleArray.h
/// Time-sampled values and their resampling.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/quath.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/types.h"
#include "pxr/base/vt/value.h"

#include <algorithm>
#include <cstddef>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// The value at \p alpha between \p v0 (0) and \p v1 (1).
template <typename T>
inline T HdResampleNeighbors(float alpha, const T& v0, const T& v1)
{
    return GfLerp(alpha, v0, v1);
}

inline GfQuatd HdResampleNeighbors(float alpha, const GfQuatd& v0, const GfQuatd& v1)
{
    return GfSlerp(double(alpha), v0, v1);
}
inline GfQuatf HdResampleNeighbors(float alpha, const GfQuatf& v0, const GfQuatf& v1)
{
    return GfSlerp(double(alpha), v0, v1);
}
inline GfQuath HdResampleNeighbors(float alpha, const GfQuath& v0, const GfQuath& v1)
{
    return GfSlerp(double(alpha), v0, v1);
}

/// Element by element; arrays of different lengths cannot be blended, so
/// that is a coding error and \p v0 is returned.
template <typename T>
inline VtArray<T> HdResampleNeighbors(float alpha, const VtArray<T>& v0, const VtArray<T>& v1)
{
    if (v0.size() != v1.size()) {
        TF_CODING_ERROR("HdResampleNeighbors: mismatched array sizes %zu and %zu", v0.size(), v1.size());
        return v0;
    }
    VtArray<T> r(v0.size());
    for (size_t i = 0; i < r.size(); ++i) {
        r[i] = HdResampleNeighbors(alpha, v0[i], v1[i]);
    }
    return r;
}

/// Blends the value types Hydra interpolates; other values (and values of
/// two different types) are held: \p v0 before \p v1, \p v1 from alpha 1 on.
HD_API
VtValue HdResampleNeighbors(float alpha, const VtValue& v0, const VtValue& v1);

/// The value at time \p u of \p numSamples samples at increasing times
/// \p us: clamped outside the sampled range, blended between neighbours.
template <typename T>
T HdResampleRawTimeSamples(float u, size_t numSamples, const float* us, const T* vs)
{
    if (numSamples == 0) {
        TF_CODING_ERROR("HdResampleRawTimeSamples: Zero samples provided");
        return T();
    }
    size_t i = 0;
    for (; i < numSamples; ++i) {
        if (us[i] == u) {
            return vs[i];
        }
        if (u < us[i]) {
            break;
        }
    }
    if (i == 0) {
        return vs[0];
    }
    if (i == numSamples) {
        return vs[numSamples - 1];
    }
    if (us[i] == us[i - 1]) {
        TF_WARN("HdResampleRawTimeSamples: overlapping samples at %f; using first sample", us[i]);
        return vs[i - 1];
    }
    const float alpha = (u - us[i - 1]) / (us[i] - us[i - 1]);
    return HdResampleNeighbors(alpha, vs[i - 1], vs[i]);
}

/// The same for indexed values: the indices of the earlier neighbour are
/// kept (indexed values are not blended across index changes).
template <typename T>
std::pair<T, VtIntArray> HdResampleRawTimeSamples(float u, size_t numSamples, const float* us, const T* vs,
                                                  const VtIntArray* is)
{
    if (numSamples == 0) {
        TF_CODING_ERROR("HdResampleRawTimeSamples: Zero samples provided");
        return std::pair<T, VtIntArray>(T(), VtIntArray());
    }
    size_t i = 0;
    for (; i < numSamples; ++i) {
        if (us[i] == u) {
            return std::pair<T, VtIntArray>(vs[i], is[i]);
        }
        if (u < us[i]) {
            break;
        }
    }
    if (i == 0) {
        return std::pair<T, VtIntArray>(vs[0], is[0]);
    }
    if (i == numSamples) {
        return std::pair<T, VtIntArray>(vs[numSamples - 1], is[numSamples - 1]);
    }
    if (us[i] == us[i - 1]) {
        TF_WARN("HdResampleRawTimeSamples: overlapping samples at %f; using first sample", us[i]);
        return std::pair<T, VtIntArray>(vs[i - 1], is[i - 1]);
    }
    const float alpha = (u - us[i - 1]) / (us[i] - us[i - 1]);
    return std::pair<T, VtIntArray>(HdResampleNeighbors(alpha, vs[i - 1], vs[i]), is[i - 1]);
}

/// Up to CAPACITY samples kept in place (more allocate): times, values and
/// the number in use.
template <typename TYPE, unsigned int CAPACITY>
struct HdTimeSampleArray {
    HdTimeSampleArray() : times(CAPACITY), values(CAPACITY), count(0) {}
    virtual ~HdTimeSampleArray() = default;

    HdTimeSampleArray(const HdTimeSampleArray&) = default;
    HdTimeSampleArray& operator=(const HdTimeSampleArray&) = default;

    /// Room for \p newSize samples; count becomes newSize. The storage
    /// never shrinks below CAPACITY, so the sampling calls may always fill
    /// CAPACITY samples; read the first count of them.
    virtual void Resize(unsigned int newSize)
    {
        const size_t room = std::max<size_t>(newSize, CAPACITY);
        times.resize(room);
        values.resize(room);
        count = newSize;
    }

    /// The value at time \p u.
    TYPE Resample(float u) const { return HdResampleRawTimeSamples(u, count, times.data(), values.data()); }

    /// Takes the samples of \p box whose values hold TYPE (or cast to it);
    /// false, leaving this array empty, when one does not.
    bool UnboxFrom(const HdTimeSampleArray<VtValue, CAPACITY>& box)
    {
        Resize(static_cast<unsigned int>(box.count));
        std::copy(box.times.begin(), box.times.begin() + box.count, times.begin());
        for (size_t i = 0; i < box.count; ++i) {
            const VtValue v = VtValue::Cast<TYPE>(box.values[i]);
            if (!v.IsHolding<TYPE>()) {
                Resize(0);
                return false;
            }
            values[i] = v.UncheckedGet<TYPE>();
        }
        return true;
    }

    std::vector<float> times;
    std::vector<TYPE> values;
    size_t count;
};

/// Time samples of an indexed primvar: each value with its indices.
template <typename TYPE, unsigned int CAPACITY>
struct HdIndexedTimeSampleArray : public HdTimeSampleArray<TYPE, CAPACITY> {
    HdIndexedTimeSampleArray() : HdTimeSampleArray<TYPE, CAPACITY>(), indices(CAPACITY) {}

    void Resize(unsigned int newSize) override
    {
        HdTimeSampleArray<TYPE, CAPACITY>::Resize(newSize);
        indices.resize(std::max<size_t>(newSize, CAPACITY));
    }

    std::pair<TYPE, VtIntArray> ResampleIndexed(float u) const
    {
        return HdResampleRawTimeSamples(u, this->count, this->times.data(), this->values.data(), indices.data());
    }

    bool UnboxFrom(const HdIndexedTimeSampleArray<VtValue, CAPACITY>& box)
    {
        if (!HdTimeSampleArray<TYPE, CAPACITY>::UnboxFrom(box)) {
            return false;
        }
        std::copy(box.indices.begin(), box.indices.begin() + box.count, indices.begin());
        return true;
    }

    std::vector<VtIntArray> indices;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
