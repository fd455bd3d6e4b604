#pragma once

// Small value types of the renderer SDK's public headers.

namespace QuorelVec {

template <typename T>
struct Vec2 {
    T x{}, y{};
    constexpr Vec2() = default;
    constexpr Vec2(T x_, T y_) : x(x_), y(y_) {}
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
};

template <typename T>
struct Vec3 {
    T x{}, y{}, z{};
    constexpr Vec3() = default;
    constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}
    constexpr bool operator==(const Vec3& o) const { return x == o.x && y == o.y && z == o.z; }
    constexpr bool operator!=(const Vec3& o) const { return !(*this == o); }
};

template <typename T>
struct Vec4 {
    T x{}, y{}, z{}, w{};
    constexpr Vec4() = default;
    constexpr Vec4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Vec4& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }
    constexpr bool operator!=(const Vec4& o) const { return !(*this == o); }
};

/// Affine transform for column vectors: three rows of four values, row r gives
/// output coordinate r as its dot product with (x, y, z, 1), so column 3 holds
/// the translation. `m[r][c]` and `matrix[r][c]` address the same element.
/// Default-constructed as the identity. The SDK headers define no product:
/// the scene description supplies `operator*`.
template <typename T>
struct Matrix {
    T m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    T* operator[](int row) { return m[row]; }
    const T* operator[](int row) const { return m[row]; }

    bool operator==(const Matrix& o) const
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                if (m[r][c] != o.m[r][c]) return false;
        return true;
    }
    bool operator!=(const Matrix& o) const { return !(*this == o); }
};

static_assert(sizeof(Vec3<float>) == 12, "Vec3<float> must be packed");
static_assert(sizeof(Vec4<float>) == 16, "Vec4<float> must be packed");
static_assert(sizeof(Matrix<float>) == 48, "Matrix<float> must be 3x4 floats");

} // namespace QuorelVec
