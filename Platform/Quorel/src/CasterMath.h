#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// The small vector types of the CPU ray caster: points and directions, boxes,
// affine transforms in the SDK's 3 x 4 layout, rays.

namespace Quorel::Internal {

struct Vec3f
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    constexpr Vec3f() = default;
    constexpr Vec3f(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr explicit Vec3f(float all) : x(all), y(all), z(all) {}

    constexpr float operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
};

constexpr Vec3f operator+(const Vec3f& a, const Vec3f& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3f operator-(const Vec3f& a, const Vec3f& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3f operator-(const Vec3f& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3f operator*(const Vec3f& a, const Vec3f& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
constexpr Vec3f operator*(const Vec3f& a, float s) { return {a.x * s, a.y * s, a.z * s}; }
constexpr Vec3f operator*(float s, const Vec3f& a) { return a * s; }
inline Vec3f& operator+=(Vec3f& a, const Vec3f& b) { return a = a + b; }

constexpr float dot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3f cross(const Vec3f& a, const Vec3f& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3f& a) { return std::sqrt(dot(a, a)); }
/// The unit vector along `a`; the zero vector stays zero.
inline Vec3f normalize(const Vec3f& a)
{
    const float l = length(a);
    return l > 0.0f ? a * (1.0f / l) : Vec3f();
}
inline bool isFinite(const Vec3f& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
// Written so that a NaN operand yields the other one.
constexpr float minOf(float a, float b) { return b < a ? b : a; }
constexpr float maxOf(float a, float b) { return b > a ? b : a; }
constexpr Vec3f minOf(const Vec3f& a, const Vec3f& b) { return {minOf(a.x, b.x), minOf(a.y, b.y), minOf(a.z, b.z)}; }
constexpr Vec3f maxOf(const Vec3f& a, const Vec3f& b) { return {maxOf(a.x, b.x), maxOf(a.y, b.y), maxOf(a.z, b.z)}; }

/// An axis-aligned box; empty (lo above hi) until it grows.
struct Aabb
{
    Vec3f lo{std::numeric_limits<float>::infinity()};
    Vec3f hi{-std::numeric_limits<float>::infinity()};

    void grow(const Vec3f& p)
    {
        lo = minOf(lo, p);
        hi = maxOf(hi, p);
    }
    void grow(const Aabb& b)
    {
        lo = minOf(lo, b.lo);
        hi = maxOf(hi, b.hi);
    }
    bool empty() const { return !(lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z); }
};

/// An affine transform of column vectors, in the SDK's matrix layout: three
/// rows of four, the translation in the fourth column.
struct Affine
{
    float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

    /// The transform of twelve floats in that layout; false (and the
    /// identity) when one is not finite.
    static bool fromRows(const float* values, Affine& out)
    {
        for (int i = 0; i < 12; ++i)
            if (!std::isfinite(values[i])) {
                out = Affine();
                return false;
            }
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) out.m[r][c] = values[r * 4 + c];
        return true;
    }

    Vec3f point(const Vec3f& p) const
    {
        return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
                m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
                m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
    }
    Vec3f vector(const Vec3f& v) const
    {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
    /// The linear part's transpose applied to `v`: with the inverse, this
    /// carries normals.
    Vec3f transposedVector(const Vec3f& v) const
    {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    Vec3f column(int c) const { return {m[0][c], m[1][c], m[2][c]}; }

    /// `this` applied after `inner`.
    Affine operator*(const Affine& inner) const
    {
        Affine out;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) {
                float v = m[r][0] * inner.m[0][c] + m[r][1] * inner.m[1][c] + m[r][2] * inner.m[2][c];
                if (c == 3) v += m[r][3];
                out.m[r][c] = v;
            }
        return out;
    }

    /// The inverse; false when the linear part is singular or the result
    /// not finite.
    bool invert(Affine& out) const
    {
        const Vec3f a = column(0), b = column(1), c = column(2);
        const Vec3f bc = cross(b, c), ca = cross(c, a), ab = cross(a, b);
        const float det = dot(a, bc);
        if (!(std::fabs(det) > 0.0f) || !std::isfinite(det)) return false;
        const float inv = 1.0f / det;
        // The inverse's rows are the cross products over the determinant.
        const Vec3f rows[3] = {bc * inv, ca * inv, ab * inv};
        const Vec3f t = column(3);
        for (int r = 0; r < 3; ++r) {
            out.m[r][0] = rows[r].x;
            out.m[r][1] = rows[r].y;
            out.m[r][2] = rows[r].z;
            out.m[r][3] = -dot(rows[r], t);
            for (int k = 0; k < 4; ++k)
                if (!std::isfinite(out.m[r][k])) return false;
        }
        return true;
    }

    /// The box holding the transformed corners of `box`.
    Aabb box(const Aabb& box) const
    {
        Aabb out;
        if (box.empty()) return out;
        for (int i = 0; i < 8; ++i)
            out.grow(point({i & 1 ? box.hi.x : box.lo.x, i & 2 ? box.hi.y : box.lo.y, i & 4 ? box.hi.z : box.lo.z}));
        return out;
    }
};

/// A ray and the span of its parameter that counts. Directions need not be
/// unit length: camera rays carry a unit component along the view axis, so
/// their parameter is the view depth, and transforms keep the parameter.
struct Ray
{
    Vec3f origin;
    Vec3f direction;
    float tmin = 0.0f;
    float tmax = std::numeric_limits<float>::infinity();
};

} // namespace Quorel::Internal
