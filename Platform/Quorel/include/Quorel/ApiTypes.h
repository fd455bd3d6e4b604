#pragma once

#include "Quorel/ApiArray.h"
#include "Quorel/ApiImageTypes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

// Value types of the renderer SDK that cross its interface by value: file
// paths, time samplings and spans. Borrowed arrays are in ApiArray.h, the
// colour spaces and save formats of images in ApiImageTypes.h.

namespace Quorel {

/// A file, optionally inside a package. Both texts are borrowed: they must
/// stay valid for the call that receives the path; the SDK copies them.
struct ApiFilePath
{
    const char* package = nullptr;  ///< package file, null or "" for a plain file
    const char* fileName = nullptr; ///< file, or the entry inside the package

    constexpr ApiFilePath() = default;
    constexpr ApiFilePath(const char* package_, const char* fileName_) : package(package_), fileName(fileName_) {}
};

/// How an animation continues outside its sampled range.
enum AnimationType : int
{
    ANIMATION_TYPE_NONE = 0,
    ANIMATION_TYPE_LOOP = 1,
    ANIMATION_TYPE_PINGPONG = 2,
    ANIMATION_TYPE_ONCE = 3,
};

/// The sample times of an animated attribute: either regular (one sample
/// every `period` from time 0 to the end time) or an explicit list of times.
/// A regular sampling of period 0 has one sample; with the automatic end
/// time it spans one period, so it has two samples (start and end) unless the
/// period is 0.
class ApiTimeSampling final
{
public:
    /// The end time that lets the sampling end after one period.
    static double endTimeAuto() { return std::numeric_limits<double>::infinity(); }

    /// A regular sampling.
    ApiTimeSampling(double period, double endTime, AnimationType type)
        : mPeriod(period), mEndTime(endTime), mType(type)
    {
    }

    /// Explicit sample times (copied); `period` and `endTime` describe the
    /// span the times cover.
    ApiTimeSampling(const float* times, size_t count, double period, double endTime, AnimationType type)
        : mExplicit(true), mPeriod(period), mEndTime(endTime), mType(type)
    {
        if (times)
            mTimes.assign(times, times + count);
    }

    /// Most samples a regular sampling may have.
    static constexpr size_t maxSampleCount() { return size_t(1) << 24; }

    /// Number of samples every animated value must provide; 0 (nothing can
    /// be animated over it) for a regular sampling of more than
    /// `maxSampleCount()` samples.
    size_t sampleCount() const
    {
        if (mExplicit)
            return mTimes.size();
        if (!(mPeriod > 0.0))
            return 1;
        if (isEndTimeAuto())
            return 2;
        if (!(mEndTime >= 0.0))
            return 1;
        const double steps = std::floor(mEndTime / mPeriod + 1e-9);
        return steps < double(maxSampleCount()) ? static_cast<size_t>(steps) + 1 : 0;
    }

    /// Time of sample `i` (`i` below `sampleCount()`), 0 beyond.
    double sampleTime(size_t i) const
    {
        if (i >= sampleCount())
            return 0.0;
        return mExplicit ? static_cast<double>(mTimes[i]) : mPeriod * static_cast<double>(i);
    }

    bool isExplicit() const { return mExplicit; }
    bool isEndTimeAuto() const { return std::isinf(mEndTime); }
    double period() const { return mPeriod; }
    double endTime() const { return mEndTime; }
    AnimationType animationType() const { return mType; }

private:
    std::vector<float> mTimes;
    bool mExplicit = false;
    double mPeriod = 0.0;
    double mEndTime = 0.0;
    AnimationType mType = ANIMATION_TYPE_NONE;
};

/// A span of time in seconds, `begin` to `end`.
struct TimeSpanT
{
    double begin = 0.0;
    double end = 0.0;

    constexpr TimeSpanT() = default;
    constexpr TimeSpanT(double begin_, double end_) : begin(begin_), end(end_) {}
    constexpr bool operator==(const TimeSpanT& o) const { return begin == o.begin && end == o.end; }
};

} // namespace Quorel
