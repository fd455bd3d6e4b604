#ifndef PXR_BASE_GF_RANGE_IMPL_H
#define PXR_BASE_GF_RANGE_IMPL_H

/// \file gf/rangeImpl.h
/// The one implementation behind the GfRange classes: an axis-aligned
/// interval of scalars or vectors, empty when any min exceeds its max.

#include "pxr/pxr.h"
#include "pxr/base/gf/traits.h"

#include <cstddef>
#include <functional>
#include <algorithm>
#include <limits>
#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

template <class R, class T, class S, size_t N>
class Gf_RangeImpl {
public:
    using MinMaxType = T;
    using ScalarType = S;
    static const size_t dimension = N;

    /// An empty range: min at the largest value, max at the lowest.
    Gf_RangeImpl() { SetEmpty(); }
    Gf_RangeImpl(const T& min, const T& max) : _min(min), _max(max) {}

    void SetEmpty()
    {
        _min = _Fill(std::numeric_limits<S>::max());
        _max = _Fill(-std::numeric_limits<S>::max());
    }
    const T& GetMin() const { return _min; }
    const T& GetMax() const { return _max; }
    void SetMin(const T& min) { _min = min; }
    void SetMax(const T& max) { _max = max; }

    bool IsEmpty() const
    {
        for (size_t i = 0; i < N; ++i) {
            if (_At(_min, i) > _At(_max, i)) {
                return true;
            }
        }
        return false;
    }
    /// max - min (meaningless for an empty range).
    T GetSize() const { return _max - _min; }
    T GetMidpoint() const { return static_cast<S>(0.5) * _min + static_cast<S>(0.5) * _max; }

    bool Contains(const T& point) const
    {
        for (size_t i = 0; i < N; ++i) {
            if (_At(point, i) < _At(_min, i) || _At(point, i) > _At(_max, i)) {
                return false;
            }
        }
        return true;
    }
    bool Contains(const R& range) const { return range.IsEmpty() || (Contains(range._min) && Contains(range._max)); }

    R& UnionWith(const T& point)
    {
        for (size_t i = 0; i < N; ++i) {
            _At(_min, i) = std::min(_At(_min, i), _At(point, i));
            _At(_max, i) = std::max(_At(_max, i), _At(point, i));
        }
        return static_cast<R&>(*this);
    }
    R& UnionWith(const R& range)
    {
        for (size_t i = 0; i < N; ++i) {
            _At(_min, i) = std::min(_At(_min, i), _At(range._min, i));
            _At(_max, i) = std::max(_At(_max, i), _At(range._max, i));
        }
        return static_cast<R&>(*this);
    }
    R& IntersectWith(const R& range)
    {
        for (size_t i = 0; i < N; ++i) {
            _At(_min, i) = std::max(_At(_min, i), _At(range._min, i));
            _At(_max, i) = std::min(_At(_max, i), _At(range._max, i));
        }
        return static_cast<R&>(*this);
    }
    static R GetUnion(R a, const R& b) { return a.UnionWith(b); }
    static R GetIntersection(R a, const R& b) { return a.IntersectWith(b); }

    bool operator==(const R& o) const { return _min == o._min && _max == o._max; }
    bool operator!=(const R& o) const { return !(*this == o); }

    friend size_t hash_value(const R& r)
    {
        size_t h = 0;
        for (size_t i = 0; i < N; ++i) {
            h = h * 31 + std::hash<double>()(_At(r._min, i));
            h = h * 31 + std::hash<double>()(_At(r._max, i));
        }
        return h;
    }
    /// Prints "[min...max]".
    friend std::ostream& operator<<(std::ostream& out, const R& r) { return out << '[' << r._min << "..." << r._max << ']'; }

protected:
    T _min;
    T _max;

private:
    template <class X>
    static auto& _At(X& v, size_t i)
    {
        if constexpr (N == 1) {
            (void)i;
            return v;
        } else {
            return v[i];
        }
    }
    static T _Fill(S s)
    {
        if constexpr (N == 1) {
            return s;
        } else {
            return T(s);
        }
    }
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
