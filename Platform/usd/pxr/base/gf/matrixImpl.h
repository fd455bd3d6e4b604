#ifndef PXR_BASE_GF_MATRIX_IMPL_H
#define PXR_BASE_GF_MATRIX_IMPL_H

/// \file gf/matrixImpl.h
/// The one implementation behind the square GfMatrix classes: row-major
/// storage, products, transpose, determinant and inverse. Vectors are rows:
/// a point p maps to p * M, so in A * B the transform A applies first and a
/// 4x4 transform keeps its translation in the last row.

#include "pxr/pxr.h"
#include "pxr/base/gf/traits.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <functional>
#include <ostream>
#include <type_traits>
#include <utility>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

template <class M, class S, size_t N, class Row>
class Gf_MatrixImpl {
public:
    using ScalarType = S;
    static const size_t numRows = N;
    static const size_t numColumns = N;

    /// Row \p i as N contiguous scalars.
    S* operator[](size_t i) { return _mtx[i]; }
    const S* operator[](size_t i) const { return _mtx[i]; }

    /// The N*N scalars, row after row.
    S* data() { return &_mtx[0][0]; }
    const S* data() const { return &_mtx[0][0]; }
    S* GetArray() { return &_mtx[0][0]; }
    const S* GetArray() const { return &_mtx[0][0]; }

    M& Set(const S m[N][N])
    {
        for (size_t r = 0; r < N; ++r) {
            for (size_t c = 0; c < N; ++c) {
                _mtx[r][c] = m[r][c];
            }
        }
        return _Self();
    }
    /// The N*N entries, row after row.
    template <class... Ts, std::enable_if_t<sizeof...(Ts) == N * N && (std::is_arithmetic_v<Ts> && ...), int> = 0>
    M& Set(Ts... entries)
    {
        const S values[] = {static_cast<S>(entries)...};
        for (size_t i = 0; i < N * N; ++i) {
            data()[i] = values[i];
        }
        return _Self();
    }
    /// Fills \p m row after row and returns it as N*N scalars.
    S* Get(S m[N][N]) const
    {
        for (size_t r = 0; r < N; ++r) {
            for (size_t c = 0; c < N; ++c) {
                m[r][c] = _mtx[r][c];
            }
        }
        return &m[0][0];
    }
    M& SetDiagonal(S s)
    {
        for (size_t r = 0; r < N; ++r) {
            for (size_t c = 0; c < N; ++c) {
                _mtx[r][c] = r == c ? s : S(0);
            }
        }
        return _Self();
    }
    M& SetDiagonal(const Row& v)
    {
        SetDiagonal(S(0));
        for (size_t i = 0; i < N; ++i) {
            _mtx[i][i] = v[i];
        }
        return _Self();
    }
    M& SetIdentity() { return SetDiagonal(S(1)); }
    M& SetZero() { return SetDiagonal(S(0)); }

    Row GetRow(int i) const { return Row(_mtx[i]); }
    Row GetColumn(int i) const
    {
        Row v;
        for (size_t r = 0; r < N; ++r) {
            v[r] = _mtx[r][i];
        }
        return v;
    }
    void SetRow(int i, const Row& v)
    {
        for (size_t c = 0; c < N; ++c) {
            _mtx[i][c] = v[c];
        }
    }
    void SetColumn(int i, const Row& v)
    {
        for (size_t r = 0; r < N; ++r) {
            _mtx[r][i] = v[r];
        }
    }

    bool operator==(const M& o) const
    {
        for (size_t i = 0; i < N * N; ++i) {
            if (data()[i] != o.data()[i]) {
                return false;
            }
        }
        return true;
    }
    bool operator!=(const M& o) const { return !(*this == o); }
    /// Element-wise equality with the matrix of the other precision.
    template <class O, std::enable_if_t<GfIsGfMatrix<O>::value && !std::is_same_v<O, M> && O::numRows == N, int> = 0>
    bool operator==(const O& o) const
    {
        for (size_t i = 0; i < N * N; ++i) {
            if (data()[i] != o.data()[i]) {
                return false;
            }
        }
        return true;
    }
    template <class O, std::enable_if_t<GfIsGfMatrix<O>::value && !std::is_same_v<O, M> && O::numRows == N, int> = 0>
    bool operator!=(const O& o) const
    {
        return !(*this == o);
    }

    M GetTranspose() const
    {
        M t;
        for (size_t r = 0; r < N; ++r) {
            for (size_t c = 0; c < N; ++c) {
                t[c][r] = _mtx[r][c];
            }
        }
        return t;
    }

    double GetDeterminant() const
    {
        double det = 0;
        _Invert(nullptr, &det);
        return det;
    }

    /// The inverse, with the determinant in \p det when given. A matrix whose
    /// determinant has magnitude at most \p eps has no inverse: the result is
    /// then the diagonal matrix of FLT_MAX.
    M GetInverse(double* det = nullptr, double eps = 0) const
    {
        M inv;
        double d = 0;
        if (!_Invert(&inv, &d) || std::fabs(d) <= eps) {
            inv.SetDiagonal(static_cast<S>(FLT_MAX));
        }
        if (det) {
            *det = d;
        }
        return inv;
    }

    M& operator*=(const M& o)
    {
        M r;
        for (size_t i = 0; i < N; ++i) {
            for (size_t j = 0; j < N; ++j) {
                double sum = 0;
                for (size_t k = 0; k < N; ++k) {
                    sum += static_cast<double>(_mtx[i][k]) * o[k][j];
                }
                r[i][j] = static_cast<S>(sum);
            }
        }
        return _Self() = r;
    }
    M& operator*=(double s)
    {
        for (size_t i = 0; i < N * N; ++i) {
            data()[i] = static_cast<S>(data()[i] * s);
        }
        return _Self();
    }
    M& operator+=(const M& o)
    {
        for (size_t i = 0; i < N * N; ++i) {
            data()[i] += o.data()[i];
        }
        return _Self();
    }
    M& operator-=(const M& o)
    {
        for (size_t i = 0; i < N * N; ++i) {
            data()[i] -= o.data()[i];
        }
        return _Self();
    }
    M operator-() const
    {
        M r = _Self();
        return r *= -1.0;
    }

    friend M operator*(M a, const M& b) { return a *= b; }
    friend M operator*(M a, double s) { return a *= s; }
    friend M operator*(double s, M a) { return a *= s; }
    friend M operator+(M a, const M& b) { return a += b; }
    friend M operator-(M a, const M& b) { return a -= b; }
    /// a * b.GetInverse().
    friend M operator/(const M& a, const M& b) { return a * b.GetInverse(); }

    /// Row vector times matrix: the transform of \p v.
    friend Row operator*(const Row& v, const M& m)
    {
        Row r;
        for (size_t c = 0; c < N; ++c) {
            double sum = 0;
            for (size_t k = 0; k < N; ++k) {
                sum += static_cast<double>(v[k]) * m[k][c];
            }
            r[c] = static_cast<S>(sum);
        }
        return r;
    }
    /// Matrix times column vector.
    friend Row operator*(const M& m, const Row& v)
    {
        Row r;
        for (size_t i = 0; i < N; ++i) {
            double sum = 0;
            for (size_t k = 0; k < N; ++k) {
                sum += static_cast<double>(m[i][k]) * v[k];
            }
            r[i] = static_cast<S>(sum);
        }
        return r;
    }

    friend size_t hash_value(const M& m)
    {
        size_t h = 0;
        for (size_t i = 0; i < N * N; ++i) {
            h ^= std::hash<double>()(m.data()[i]) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        }
        return h;
    }

    /// Prints "( (a, b, ...), (...), ... )" row by row.
    friend std::ostream& operator<<(std::ostream& out, const M& m)
    {
        out << "( ";
        for (size_t r = 0; r < N; ++r) {
            out << (r ? ", (" : "(");
            for (size_t c = 0; c < N; ++c) {
                out << (c ? ", " : "") << m[r][c];
            }
            out << ')';
        }
        return out << " )";
    }

protected:
    // Rows from nested vectors; entries they lack are those of the identity.
    template <class T>
    void _SetFromVectors(const std::vector<std::vector<T>>& v)
    {
        SetIdentity();
        for (size_t r = 0; r < v.size() && r < N; ++r) {
            for (size_t c = 0; c < v[r].size() && c < N; ++c) {
                _mtx[r][c] = static_cast<S>(v[r][c]);
            }
        }
    }

    template <class From>
    void _ConvertFrom(const From& m)
    {
        for (size_t r = 0; r < N; ++r) {
            for (size_t c = 0; c < N; ++c) {
                _mtx[r][c] = static_cast<S>(m[r][c]);
            }
        }
    }

    S _mtx[N][N] = {};

private:
    M& _Self() { return static_cast<M&>(*this); }
    const M& _Self() const { return static_cast<const M&>(*this); }

    // Gauss-Jordan elimination with partial pivoting in double precision.
    // Stores the determinant; returns false for a singular matrix.
    bool _Invert(M* out, double* det) const
    {
        double a[N][N];
        double inv[N][N];
        for (size_t r = 0; r < N; ++r) {
            for (size_t c = 0; c < N; ++c) {
                a[r][c] = _mtx[r][c];
                inv[r][c] = r == c ? 1.0 : 0.0;
            }
        }
        double d = 1.0;
        for (size_t col = 0; col < N; ++col) {
            size_t pivot = col;
            for (size_t r = col + 1; r < N; ++r) {
                if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) {
                    pivot = r;
                }
            }
            if (a[pivot][col] == 0.0) {
                *det = 0.0;
                return false;
            }
            if (pivot != col) {
                for (size_t c = 0; c < N; ++c) {
                    std::swap(a[pivot][c], a[col][c]);
                    std::swap(inv[pivot][c], inv[col][c]);
                }
                d = -d;
            }
            const double p = a[col][col];
            d *= p;
            for (size_t c = 0; c < N; ++c) {
                a[col][c] /= p;
                inv[col][c] /= p;
            }
            for (size_t r = 0; r < N; ++r) {
                if (r == col || a[r][col] == 0.0) {
                    continue;
                }
                const double f = a[r][col];
                for (size_t c = 0; c < N; ++c) {
                    a[r][c] -= f * a[col][c];
                    inv[r][c] -= f * inv[col][c];
                }
            }
        }
        *det = d;
        if (out) {
            for (size_t r = 0; r < N; ++r) {
                for (size_t c = 0; c < N; ++c) {
                    (*out)[r][c] = static_cast<S>(inv[r][c]);
                }
            }
        }
        return true;
    }
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
