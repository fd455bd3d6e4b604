#ifndef PXR_BASE_GF_QUAT_IMPL_H
#define PXR_BASE_GF_QUAT_IMPL_H

/// \file gf/quatImpl.h
/// The one implementation behind GfQuatd, GfQuatf and GfQuath: a real part
/// and an imaginary vector, Hamilton products and rotation of vectors.

#include "pxr/pxr.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/traits.h"

#include <cmath>
#include <cstddef>
#include <functional>
#include <ostream>
#include <type_traits>

PXR_NAMESPACE_OPEN_SCOPE

template <class Q, class S, class V3>
class Gf_QuatImpl {
public:
    using ScalarType = S;
    using ImaginaryType = V3;

    const S& GetReal() const { return _real; }
    void SetReal(S real) { _real = real; }
    const V3& GetImaginary() const { return _imaginary; }
    void SetImaginary(const V3& imaginary) { _imaginary = imaginary; }
    void SetImaginary(S i, S j, S k) { _imaginary = V3(i, j, k); }

    static Q GetIdentity() { return Q(S(1), V3(S(0))); }
    static Q GetZero() { return Q(S(0), V3(S(0))); }

    double GetLength() const
    {
        return std::sqrt(static_cast<double>(_real) * _real + static_cast<double>(_imaginary.GetLengthSq()));
    }
    Q GetNormalized(double eps = GF_MIN_VECTOR_LENGTH) const
    {
        Q q = _Self();
        q.Normalize(eps);
        return q;
    }
    /// Scales to unit length and returns the former length; a quaternion
    /// shorter than \p eps becomes the identity.
    double Normalize(double eps = GF_MIN_VECTOR_LENGTH)
    {
        const double length = GetLength();
        if (length < eps) {
            _Self() = GetIdentity();
        } else {
            *this /= length;
        }
        return length;
    }
    Q GetConjugate() const { return Q(_real, -_imaginary); }
    Q GetInverse() const
    {
        const double lengthSq = static_cast<double>(_real) * _real + static_cast<double>(_imaginary.GetLengthSq());
        return GetConjugate() / lengthSq;
    }

    /// \p point rotated by this unit quaternion.
    V3 Transform(const V3& point) const
    {
        const Q p(S(0), point);
        return (_Self() * p * GetInverse()).GetImaginary();
    }

    bool operator==(const Q& o) const { return _real == o._real && _imaginary == o._imaginary; }
    bool operator!=(const Q& o) const { return !(*this == o); }

    Q operator-() const { return Q(static_cast<S>(-_real), -_imaginary); }

    Q& operator*=(const Q& o)
    {
        const double r = static_cast<double>(_real) * o._real - static_cast<double>(_imaginary * o._imaginary);
        V3 im = o._imaginary * static_cast<double>(_real) + _imaginary * static_cast<double>(o._real);
        im += V3(static_cast<S>(_imaginary[1] * o._imaginary[2] - _imaginary[2] * o._imaginary[1]),
                 static_cast<S>(_imaginary[2] * o._imaginary[0] - _imaginary[0] * o._imaginary[2]),
                 static_cast<S>(_imaginary[0] * o._imaginary[1] - _imaginary[1] * o._imaginary[0]));
        _real = static_cast<S>(r);
        _imaginary = im;
        return _Self();
    }
    Q& operator*=(double s)
    {
        _real = static_cast<S>(_real * s);
        _imaginary *= s;
        return _Self();
    }
    Q& operator/=(double s) { return *this *= (1.0 / s); }
    Q& operator+=(const Q& o)
    {
        _real = static_cast<S>(_real + o._real);
        _imaginary += o._imaginary;
        return _Self();
    }
    Q& operator-=(const Q& o)
    {
        _real = static_cast<S>(_real - o._real);
        _imaginary -= o._imaginary;
        return _Self();
    }

    friend Q operator*(Q a, const Q& b) { return a *= b; }
    friend Q operator*(Q a, double s) { return a *= s; }
    friend Q operator*(double s, Q a) { return a *= s; }
    friend Q operator/(Q a, double s) { return a /= s; }
    friend Q operator+(Q a, const Q& b) { return a += b; }
    friend Q operator-(Q a, const Q& b) { return a -= b; }

    friend size_t hash_value(const Q& q)
    {
        size_t h = std::hash<double>()(static_cast<double>(q._real));
        return h ^ (hash_value(q._imaginary) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2));
    }

    /// Prints "(real, i, j, k)".
    friend std::ostream& operator<<(std::ostream& out, const Q& q)
    {
        return out << '(' << static_cast<double>(q._real) << ", " << static_cast<double>(q._imaginary[0]) << ", "
                   << static_cast<double>(q._imaginary[1]) << ", " << static_cast<double>(q._imaginary[2]) << ')';
    }

protected:
    Gf_QuatImpl() = default;
    Gf_QuatImpl(S real, const V3& imaginary) : _real(real), _imaginary(imaginary) {}

    S _real = S(0);
    V3 _imaginary;

private:
    Q& _Self() { return static_cast<Q&>(*this); }
    const Q& _Self() const { return static_cast<const Q&>(*this); }
};

template <class Q, std::enable_if_t<GfIsGfQuat<Q>::value, int> = 0>
inline double GfDot(const Q& a, const Q& b)
{
    return static_cast<double>(a.GetReal()) * b.GetReal()
        + static_cast<double>(a.GetImaginary() * b.GetImaginary());
}

/// Spherical interpolation along the shorter arc from \p q0 (alpha 0) to \p q1 (alpha 1).
template <class Q, std::enable_if_t<GfIsGfQuat<Q>::value, int> = 0>
inline Q GfSlerp(double alpha, const Q& q0, const Q& q1)
{
    double cosTheta = GfDot(q0, q1);
    Q end = q1;
    if (cosTheta < 0) {
        cosTheta = -cosTheta;
        end = -q1;
    }
    double s0 = 1.0 - alpha;
    double s1 = alpha;
    if (1.0 - cosTheta > 1e-5) {
        const double theta = std::acos(cosTheta);
        const double sinTheta = std::sin(theta);
        s0 = std::sin((1.0 - alpha) * theta) / sinTheta;
        s1 = std::sin(alpha * theta) / sinTheta;
    }
    return s0 * q0 + s1 * end;
}

/// Writes the row-vector rotation of unit quaternion \p q into rows 0..2 of \p m
/// (anything indexable as m[r][c]).
template <class Q, class Out>
inline void Gf_RotationRowsFromQuat(const Q& q, Out& m)
{
    const double r = q.GetReal();
    const double i = q.GetImaginary()[0];
    const double j = q.GetImaginary()[1];
    const double k = q.GetImaginary()[2];
    using S = std::remove_reference_t<decltype(m[0][0])>;
    m[0][0] = static_cast<S>(1.0 - 2.0 * (j * j + k * k));
    m[0][1] = static_cast<S>(2.0 * (i * j + k * r));
    m[0][2] = static_cast<S>(2.0 * (i * k - j * r));
    m[1][0] = static_cast<S>(2.0 * (i * j - k * r));
    m[1][1] = static_cast<S>(1.0 - 2.0 * (k * k + i * i));
    m[1][2] = static_cast<S>(2.0 * (j * k + i * r));
    m[2][0] = static_cast<S>(2.0 * (k * i + j * r));
    m[2][1] = static_cast<S>(2.0 * (j * k - i * r));
    m[2][2] = static_cast<S>(1.0 - 2.0 * (i * i + j * j));
}

/// The unit quaternion (real, i, j, k) of the orthonormal row-vector rotation
/// in rows 0..2 of \p m; writes the four components into \p out.
template <class In>
inline void Gf_QuatFromRotationRows(const In& m, double out[4])
{
    const double trace = m[0][0] + m[1][1] + m[2][2];
    double r, i, j, k;
    if (trace > 0) {
        const double s = 0.5 / std::sqrt(trace + 1.0);
        r = 0.25 / s;
        i = (m[1][2] - m[2][1]) * s;
        j = (m[2][0] - m[0][2]) * s;
        k = (m[0][1] - m[1][0]) * s;
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]);
        r = (m[1][2] - m[2][1]) / s;
        i = 0.25 * s;
        j = (m[1][0] + m[0][1]) / s;
        k = (m[2][0] + m[0][2]) / s;
    } else if (m[1][1] > m[2][2]) {
        const double s = 2.0 * std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]);
        r = (m[2][0] - m[0][2]) / s;
        i = (m[1][0] + m[0][1]) / s;
        j = 0.25 * s;
        k = (m[2][1] + m[1][2]) / s;
    } else {
        const double s = 2.0 * std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]);
        r = (m[0][1] - m[1][0]) / s;
        i = (m[2][0] + m[0][2]) / s;
        j = (m[2][1] + m[1][2]) / s;
        k = 0.25 * s;
    }
    out[0] = r;
    out[1] = i;
    out[2] = j;
    out[3] = k;
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
