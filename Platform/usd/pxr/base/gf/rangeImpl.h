/*
 * Holds two corners and works on them one dimension at a time, so the same loops serve plain
 * scalars and vectors. A derived class passes itself in as R, which lets the mutating methods
 * return the derived type and the static and friend forms build on them. Emptiness has no flag: it
 * is simply a min above its max, and no constructor or setter checks the order of the bounds.
 */
#ifndef PXR_BASE_GF_RANGE_IMPL_H
#define PXR_BASE_GF_RANGE_IMPL_H

/// \file gf/rangeImpl.h
/// The one implementation behind the GfRange classes: an axis-aligned
/// interval of scalars or vectors, empty when any min exceeds its max.

#include "pxr/pxr.h"
#include "pxr/base/gf/traits.h"

#include <cfloat>
#include <cstddef>
#include <functional>
#include <algorithm>
#include <limits>
#include <ostream>
#include <type_traits>

PXR_NAMESPACE_OPEN_SCOPE

template <class R, class T, class S, size_t N>
class Gf_RangeImpl {
public:
    using MinMaxType = T;
    using ScalarType = S;
    static const size_t dimension = N;

    /// An empty range: [FLT_MAX, -FLT_MAX] in every dimension, for double
    /// ranges too.
    Gf_RangeImpl() { SetEmpty(); }
    Gf_RangeImpl(const T& min, const T& max) : _min(min), _max(max) {}

    void SetEmpty()
    {
        // Using FLT_MAX for double as well means that an empty float range, once widened, equals a
        // default double one.
        _min = _Fill(static_cast<S>(FLT_MAX));
        _max = _Fill(static_cast<S>(-FLT_MAX));
    }
    const T& GetMin() const { return _min; }
    const T& GetMax() const { return _max; }
    void SetMin(const T& min) { _min = min; }
    void SetMax(const T& max) { _max = max; }

    bool IsEmpty() const
    {
        // One inverted dimension is enough; min equal to max is a single point and not empty.
        for (size_t i = 0; i < N; ++i) {
            if (_At(_min, i) > _At(_max, i)) {
                return true;
            }
        }
        return false;
    }
    /// max - min (meaningless for an empty range).
    T GetSize() const { return _max - _min; }
    // Halving before adding keeps the sum from overflowing for large bounds; [2, 6] gives 1 + 3 =
    // 4.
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
    /// Both corners of \p range lie inside (so an empty range is inside no range).
    bool Contains(const R& range) const { return Contains(range._min) && Contains(range._max); }
    /// No point of \p range lies inside.
    bool IsOutside(const R& range) const
    {
        for (size_t i = 0; i < N; ++i) {
            // The comparisons are strict: [0, 1] and [1, 2] share the point 1, so neither is
            // outside the other.
            if (_At(range._max, i) < _At(_min, i) || _At(range._min, i) > _At(_max, i)) {
                return true;
            }
        }
        return false;
    }

    R& UnionWith(const T& point)
    {
        for (size_t i = 0; i < N; ++i) {
            // Starting from an empty range, the point 5 gives min(FLT_MAX, 5) and max(-FLT_MAX,
            // 5), hence [5, 5].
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
            // Disjoint inputs come out inverted: [0, 2] with [5, 7] gives [5, 2], which IsEmpty
            // reports as empty.
            _At(_min, i) = std::max(_At(_min, i), _At(range._min, i));
            _At(_max, i) = std::min(_At(_max, i), _At(range._max, i));
        }
        return static_cast<R&>(*this);
    }
    // The first argument is a copy, so the in-place method leaves the caller's range alone.
    static R GetUnion(R a, const R& b) { return a.UnionWith(b); }
    static R GetIntersection(R a, const R& b) { return a.IntersectWith(b); }

    bool operator==(const R& o) const { return _min == o._min && _max == o._max; }
    bool operator!=(const R& o) const { return !(*this == o); }
    /// Equality with the range of the other precision, compared in this one's.
    template <class O, std::enable_if_t<GfIsGfRange<O>::value && !std::is_same_v<O, R> && O::dimension == N, int> = 0>
    bool operator==(const O& o) const
    {
        // The explicit T(...) is needed because narrowing a double vector to float has no implicit
        // conversion.
        return _min == T(o.GetMin()) && _max == T(o.GetMax());
    }
    template <class O, std::enable_if_t<GfIsGfRange<O>::value && !std::is_same_v<O, R> && O::dimension == N, int> = 0>
    bool operator!=(const O& o) const
    {
        return !(*this == o);
    }

    /// Interval arithmetic: a sum adds the bounds, a difference subtracts the
    /// opposite bounds, a negative factor swaps them.
    R& operator+=(const R& b)
    {
        _min += b._min;
        _max += b._max;
        return static_cast<R&>(*this);
    }
    R& operator-=(const R& b)
    {
        // The new min waits in a local because b may be this very range: [1, 3] minus itself must
        // still read the old min to reach [-2, 2].
        const T min = _min - b._max;
        _max = _max - b._min;
        _min = min;
        return static_cast<R&>(*this);
    }
    R& operator*=(double m)
    {
        const T lo = _min * static_cast<S>(m);
        const T hi = _max * static_cast<S>(m);
        // For [1, 3] times -2, lo is -2 and hi is -6, so swapping gives [-6, -2] rather than an
        // inverted, empty range.
        _min = m > 0 ? lo : hi;
        _max = m > 0 ? hi : lo;
        return static_cast<R&>(*this);
    }
    R& operator/=(double m) { return *this *= (1.0 / m); }
    friend R operator+(R a, const R& b) { return a += b; }
    friend R operator-(R a, const R& b) { return a -= b; }
    friend R operator*(R r, double m) { return r *= m; }
    friend R operator*(double m, R r) { return r *= m; }
    friend R operator/(R r, double m) { return r /= m; }

    friend size_t hash_value(const R& r)
    {
        size_t h = 0;
        for (size_t i = 0; i < N; ++i) {
            // Bounds are hashed as double, so float and double ranges holding the same values hash
            // alike.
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
        // A plain scalar has no operator[], so the branch must be chosen at compile time.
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
