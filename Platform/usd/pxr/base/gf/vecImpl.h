#ifndef PXR_BASE_GF_VEC_IMPL_H
#define PXR_BASE_GF_VEC_IMPL_H

/// \file gf/vecImpl.h
/// The one implementation behind every GfVec class: storage, arithmetic,
/// comparison, length and printing. Each GfVec<N><s> class derives from it
/// and adds only its constructors and conversions, so the classes stay
/// distinct types (they can be forward-declared) with one body of code.

#include "pxr/pxr.h"
#include "pxr/base/gf/limits.h"
#include "pxr/base/gf/traits.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

template <class V, class S, size_t N>
class Gf_VecImpl {
public:
    using ScalarType = S;
    static const size_t dimension = N;

    /// Pointer to the N contiguous components.
    S* data() { return _data; }
    const S* data() const { return _data; }
    const S* GetArray() const { return _data; }

    S& operator[](size_t i) { return _data[i]; }
    const S& operator[](size_t i) const { return _data[i]; }

    /// The unit vector along axis \p i (zero when i >= N).
    static V Axis(size_t i)
    {
        V v;
        if (i < N) {
            v[i] = S(1);
        }
        return v;
    }
    static V XAxis() { return Axis(0); }
    static V YAxis() { return Axis(1); }

    bool operator==(const V& o) const
    {
        for (size_t i = 0; i < N; ++i) {
            if (!(_data[i] == o[i])) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const V& o) const { return !(*this == o); }

    V operator-() const
    {
        V r;
        for (size_t i = 0; i < N; ++i) {
            r[i] = static_cast<S>(-_data[i]);
        }
        return r;
    }
    V& operator+=(const V& o)
    {
        for (size_t i = 0; i < N; ++i) {
            _data[i] = static_cast<S>(_data[i] + o[i]);
        }
        return _Self();
    }
    V& operator-=(const V& o)
    {
        for (size_t i = 0; i < N; ++i) {
            _data[i] = static_cast<S>(_data[i] - o[i]);
        }
        return _Self();
    }
    V& operator*=(double s)
    {
        for (size_t i = 0; i < N; ++i) {
            _data[i] = static_cast<S>(_data[i] * s);
        }
        return _Self();
    }
    V& operator/=(double s)
    {
        for (size_t i = 0; i < N; ++i) {
            _data[i] = static_cast<S>(_data[i] / s);
        }
        return _Self();
    }

    friend V operator+(V a, const V& b) { return a += b; }
    friend V operator-(V a, const V& b) { return a -= b; }
    friend V operator*(V a, double s) { return a *= s; }
    friend V operator*(double s, V a) { return a *= s; }
    friend V operator/(V a, double s) { return a /= s; }

    /// Dot product.
    friend S operator*(const V& a, const V& b)
    {
        S sum = S(0);
        for (size_t i = 0; i < N; ++i) {
            sum = static_cast<S>(sum + a[i] * b[i]);
        }
        return sum;
    }

    S GetLengthSq() const { return _Self() * _Self(); }
    S GetLength() const { return static_cast<S>(std::sqrt(static_cast<double>(GetLengthSq()))); }

    /// Scales the vector to unit length and returns its former length; a
    /// vector shorter than \p eps becomes that vector divided by eps.
    S Normalize(S eps = static_cast<S>(GF_MIN_VECTOR_LENGTH))
    {
        const S length = GetLength();
        *this /= static_cast<double>(length > eps ? length : eps);
        return length;
    }
    V GetNormalized(S eps = static_cast<S>(GF_MIN_VECTOR_LENGTH)) const
    {
        V r = _Self();
        r.Normalize(eps);
        return r;
    }
    /// Component of this vector along the unit vector \p v.
    V GetProjection(const V& v) const { return v * static_cast<double>(_Self() * v); }
    V GetComplement(const V& b) const { return _Self() - GetProjection(b); }

    friend size_t hash_value(const V& v)
    {
        size_t h = 0;
        for (size_t i = 0; i < N; ++i) {
            h ^= std::hash<double>()(static_cast<double>(v[i])) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h;
    }

    /// Prints "(x, y, ...)".
    friend std::ostream& operator<<(std::ostream& out, const V& v)
    {
        out << '(';
        for (size_t i = 0; i < N; ++i) {
            out << (i ? ", " : "") << static_cast<double>(v[i]);
        }
        return out << ')';
    }

protected:
    template <class From>
    void _ConvertFrom(const From* p)
    {
        for (size_t i = 0; i < N; ++i) {
            _data[i] = static_cast<S>(p[i]);
        }
    }
    void _Fill(S value)
    {
        for (size_t i = 0; i < N; ++i) {
            _data[i] = value;
        }
    }

    S _data[N] = {};

private:
    V& _Self() { return static_cast<V&>(*this); }
    const V& _Self() const { return static_cast<const V&>(*this); }
};

/// Component-wise product.
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline V GfCompMult(const V& a, const V& b)
{
    V r;
    for (size_t i = 0; i < V::dimension; ++i) {
        r[i] = static_cast<typename V::ScalarType>(a[i] * b[i]);
    }
    return r;
}
/// Component-wise quotient.
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline V GfCompDiv(const V& a, const V& b)
{
    V r;
    for (size_t i = 0; i < V::dimension; ++i) {
        r[i] = static_cast<typename V::ScalarType>(a[i] / b[i]);
    }
    return r;
}
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline typename V::ScalarType GfDot(const V& a, const V& b) { return a * b; }
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline typename V::ScalarType GfGetLength(const V& v) { return v.GetLength(); }
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline typename V::ScalarType GfNormalize(V* v) { return v->Normalize(); }
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline V GfGetNormalized(const V& v) { return v.GetNormalized(); }
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline V GfGetProjection(const V& a, const V& b) { return a.GetProjection(b); }
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline V GfGetComplement(const V& a, const V& b) { return a.GetComplement(b); }
/// True when the distance between \p a and \p b is at most \p tolerance.
template <class V, std::enable_if_t<GfIsGfVec<V>::value, int> = 0>
inline bool GfIsClose(const V& a, const V& b, double tolerance)
{
    const V d = a - b;
    return static_cast<double>(d.GetLengthSq()) <= tolerance * tolerance;
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
