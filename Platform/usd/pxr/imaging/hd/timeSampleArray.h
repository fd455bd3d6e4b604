#ifndef PXR_IMAGING_HD_TIME_SAMPLE_ARRAY_H
#define PXR_IMAGING_HD_TIME_SAMPLE_ARRAY_H

/// \file hd/timeSampleArray.h
/// Time-sampled values and their resampling.

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/smallVector.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/value.h"

#include <cstddef>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

/// The value at \p alpha between \p v0 (0) and \p v1 (1).
template <typename T>
inline T HdResampleNeighbors(float alpha, const T& v0, const T& v1)
{
    return GfLerp(alpha, v0, v1);
}

/// Only float quaternions are slerped, as in Hydra: half and double ones
/// blend linearly, unnormalised, through the template above.
inline GfQuatf HdResampleNeighbors(float alpha, const GfQuatf& v0, const GfQuatf& v1)
{
    return GfSlerp(double(alpha), v0, v1);
}

/// Element by element. Arrays of different lengths cannot be blended: a
/// coding error, and \p v0 is returned (Hydra reads past the shorter one).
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

/// Blends the value types USD interpolates linearly (reals, half, float and
/// double vectors, 3x3 and 4x4 double matrices, quaternions and arrays of
/// these); any other value gives \p v0, and values of two different types
/// also post a coding error.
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
    HdTimeSampleArray()
    {
        times.resize(CAPACITY);
        values.resize(CAPACITY);
        count = 0;
    }
    virtual ~HdTimeSampleArray() = default;

    HdTimeSampleArray(const HdTimeSampleArray&) = default;
    HdTimeSampleArray& operator=(const HdTimeSampleArray&) = default;

    /// Exactly \p newSize samples; count becomes newSize.
    virtual void Resize(unsigned int newSize)
    {
        times.resize(newSize);
        values.resize(newSize);
        count = newSize;
    }

    /// The value at time \p u.
    TYPE Resample(float u) const { return HdResampleRawTimeSamples(u, count, times.data(), values.data()); }

    /// Takes the samples of \p box, keeping its count. As in Hydra, a value
    /// is taken only when it holds TYPE and is a non-empty array; any other
    /// gives TYPE() and makes the result false.
    bool UnboxFrom(const HdTimeSampleArray<VtValue, CAPACITY>& box)
    {
        bool taken = true;
        Resize(static_cast<unsigned int>(box.count));
        times = box.times;
        for (size_t i = 0; i < box.count; ++i) {
            if (box.values[i].template IsHolding<TYPE>() && box.values[i].GetArraySize() > 0) {
                values[i] = box.values[i].template UncheckedGet<TYPE>();
            } else {
                values[i] = TYPE();
                taken = false;
            }
        }
        return taken;
    }

    size_t count;
    TfSmallVector<float, CAPACITY> times;
    TfSmallVector<TYPE, CAPACITY> values;
};

/// Time samples of an indexed primvar: each value with its indices.
template <typename TYPE, unsigned int CAPACITY>
struct HdIndexedTimeSampleArray : public HdTimeSampleArray<TYPE, CAPACITY> {
    HdIndexedTimeSampleArray() : HdTimeSampleArray<TYPE, CAPACITY>() { indices.resize(CAPACITY); }

    void Resize(unsigned int newSize) override
    {
        HdTimeSampleArray<TYPE, CAPACITY>::Resize(newSize);
        indices.resize(newSize);
    }

    std::pair<TYPE, VtIntArray> ResampleIndexed(float u) const
    {
        return HdResampleRawTimeSamples(u, this->count, this->times.data(), this->values.data(), indices.data());
    }

    /// As HdTimeSampleArray::UnboxFrom, with the indices.
    bool UnboxFrom(const HdIndexedTimeSampleArray<VtValue, CAPACITY>& box)
    {
        const bool taken = HdTimeSampleArray<TYPE, CAPACITY>::UnboxFrom(box);
        indices = box.indices;
        return taken;
    }

    TfSmallVector<VtIntArray, CAPACITY> indices;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
