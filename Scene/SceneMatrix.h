#pragma once

// Transforms of the scene description and their motion over the shutter.
//
// A SceneMatrix follows the host's convention: 4x4 doubles, row-major, points
// are row vectors, so the translation is the last row and in A x B the matrix
// A applies first. Motion is interpolated on decompositions (scale, skew,
// rotation quaternion, translation, perspective) rather than element-wise, so
// that a rotating object does not shrink half-way through the shutter.

#include "Quorel/QuorelVec.h"

#include <vector>

/// Four doubles; the quaternion (x, y, z, w) of a decomposition. Defaults to
/// the identity rotation (0, 0, 0, 1).
struct SceneVector4 {
    double x = 0.0, y = 0.0, z = 0.0, w = 1.0;
};

/// The parts of one matrix, in the order they are blended and compared.
/// `scale` is (x, y, z), `skew` is (xy, xz, yz), `translation` is (x, y, z).
struct DecomposedMatrix {
    double scale[3] = {0.0, 0.0, 0.0};
    double skew[3] = {0.0, 0.0, 0.0};
    SceneVector4 quaternion;
    double translation[3] = {0.0, 0.0, 0.0};
    SceneVector4 perspective;

    /// Moves this decomposition the fraction `t` of the way towards `target`:
    /// linear for every value, spherical for the quaternion. A `t` outside 0..1
    /// extrapolates. The quaternion is not renormalised.
    void Blend(DecomposedMatrix const& target, double t);

    /// One value of `Blend`: left untouched when equal to `target`.
    static void Blend(double& value, double target, double t);

    /// Spherical interpolation of `q` towards `target` (t = 0 keeps `q`, t = 1
    /// gives `target`), taking the shorter way round; falls back to a linear
    /// blend for rotations that are close. The result is not normalised.
    static void Slerp(SceneVector4& q, SceneVector4 const& target, double t);

    /// Scales the quaternion to unit length (a zero quaternion becomes the
    /// identity rotation), so that recomposing it does not scale.
    void NormaliseRotation();
};

class SceneMatrix final {
public:
    /// The identity.
    SceneMatrix() = default;

    /// Element [r][c]; row 3 holds the translation.
    double& operator()(int r, int c) { return m[r][c]; }
    double operator()(int r, int c) const { return m[r][c]; }
    /// The 16 elements in row-major order.
    double const* Data() const { return &m[0][0]; }

    /// Exact comparison of all 16 elements (a NaN never compares equal).
    bool operator==(SceneMatrix const& other) const;
    bool operator!=(SceneMatrix const& other) const { return !(*this == other); }

    /// Stores 16 row-major doubles (column-major when `transpose`). Returns
    /// whether the stored matrix changed; equal values write nothing.
    bool Set(double const* values, bool transpose);

    /// Stores the transpose of the renderer's 3x4 column-vector transform with
    /// the last column (0, 0, 0, 1). Returns whether the matrix changed.
    bool operator=(QuorelVec::Matrix<float> const& f);
    SceneMatrix& operator=(SceneMatrix const&) = default;
    SceneMatrix(SceneMatrix const&) = default;

    /// The renderer's 3x4 float transform of this matrix; the last column
    /// (perspective) is dropped.
    void MatrixF(QuorelVec::Matrix<float>& out) const;

    /// out := b x a: `b` applies first, then `a`. `out` may alias an operand.
    static void Multiply(SceneMatrix const& a, SceneMatrix const& b, SceneMatrix& out);

    double Determinant() const;
    /// The adjugate: this matrix times `out` is the determinant times identity.
    void Adjoint(SceneMatrix& out) const;
    /// Writes the inverse and returns true; when |determinant| < 1e-8 returns
    /// false and `out` holds the unscaled adjugate, not an inverse.
    bool Inverse(SceneMatrix& out) const;

    /// Applies a shear (angles in degrees) before this matrix.
    void Skew(double ax, double ay);
    /// Applies rotations about x, then y, then z (degrees) before this matrix.
    void Rotate(double rx, double ry, double rz);
    /// Applies a rotation of `angle` degrees about the axis (x, y, z) before
    /// this matrix; a zero axis changes nothing.
    void Rotate(double x, double y, double z, double angle);

    /// Splits the matrix into its parts. Returns false, leaving `out` alone,
    /// when element [3][3] is 0 or the matrix flattens space.
    bool Decompose(DecomposedMatrix& out) const;
    /// Replaces the matrix by the one built from `parts`.
    void Recompose(DecomposedMatrix const& parts);
    /// Replaces the matrix by the blend from `from` (t = 0) to this matrix
    /// (t = 1); when either cannot be decomposed, the nearer end.
    void Blend(SceneMatrix const& from, double t);

    bool IsIdentity() const { return *this == SceneMatrix(); }

private:
    double m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

namespace QuorelVec {
/// Product of two affine float transforms (each with an implied fourth row
/// (0, 0, 0, 1)); for column vectors `b` applies first, then `a`.
Matrix<float> operator*(Matrix<float> const& a, Matrix<float> const& b);
} // namespace QuorelVec

/// A list of sample times, relative to the frame.
///
/// Time-sampled values live by value inside items and lists and are never
/// deleted through this base, so its destructor is deliberately not virtual.
class SceneTimeSamples {
public:
    /// The single time 0.
    SceneTimeSamples() = default;
    SceneTimeSamples(SceneTimeSamples const&) = default;
    SceneTimeSamples& operator=(SceneTimeSamples const&) = default;
    SceneTimeSamples(SceneTimeSamples&&) = default;
    SceneTimeSamples& operator=(SceneTimeSamples&&) = default;
    ~SceneTimeSamples() = default;

    /// Resizes the list to `n` (new times 0; a single time is reset to 0).
    /// Returns false when it already held `n` times.
    virtual bool Resize(unsigned long n);
    /// Spaces `n` times evenly over the interval (either order of the ends).
    /// Fewer than two gives the single time 0. Returns whether the list changed;
    /// a count of 0 reports a change on every call.
    virtual bool Resize(unsigned long n, float open, float close);

    /// The sample times, ascending wherever the scene description made them.
    std::vector<float> times{0.0f};

protected:
    /// After a change of the times, resizes a derived class's value list to
    /// their count (not to the requested one: a count of 0 leaves one time).
    template <class T>
    bool Follow(bool changed, std::vector<T>& values) const
    {
        if (changed) values.resize(times.size());
        return changed;
    }
};

/// One SceneMatrix per sample time; `matrices[i]` belongs to `times[i]`.
/// Both lists always have the same length, at least one.
class SceneTimeMatrix final : public SceneTimeSamples {
public:
    /// One identity sample at time 0.
    SceneTimeMatrix() = default;
    SceneTimeMatrix(SceneTimeMatrix const&) = default;
    SceneTimeMatrix& operator=(SceneTimeMatrix const&) = default;
    /// Moves keep the collected placements of large instancers cheap.
    SceneTimeMatrix(SceneTimeMatrix&&) = default;
    SceneTimeMatrix& operator=(SceneTimeMatrix&&) = default;

    /// The base rule; new matrices are the identity.
    bool Resize(unsigned long n) override;
    /// The base rule; existing first matrices kept, new ones the identity.
    bool Resize(unsigned long n, float open, float close) override;

    /// Stores `count` host samples: times and 16 row-major doubles per matrix,
    /// `stride` doubles apart. A transform that does not move collapses to one
    /// sample at time 0. Returns whether anything changed; a count of 0 or no
    /// matrices changes nothing.
    bool Set(unsigned long count, float const* sampleTimes, double const* first, unsigned long stride);
    /// The same with one pointer per matrix.
    bool Set(unsigned long count, float const* sampleTimes, double const** each);

    /// Reduces the transform to its first matrix at time 0.
    void Clear();

    /// The transform at time `t`, interpolated on decompositions between the
    /// neighbouring samples; outside the samples (or for a NaN time) the
    /// nearer end sample.
    SceneMatrix GetTimeMatrix(float t) const;

    /// Fills `out` with `n` evenly spaced transforms for the renderer.
    void Resample(unsigned long n, QuorelVec::Matrix<float>* out) const;

    std::vector<SceneMatrix> matrices{SceneMatrix()};
};

/// The product over time: each sample is `b`'s transform followed by `a`'s,
/// taken at the times of the operand with more samples (or `a`'s when the two
/// agree).
SceneTimeMatrix operator*(SceneTimeMatrix const& a, SceneTimeMatrix const& b);

/// One float triple per sample time; `values[i]` belongs to `times[i]`.
class SceneTimeFloat3 final : public SceneTimeSamples {
public:
    /// One sample at time 0 holding `value`.
    explicit SceneTimeFloat3(QuorelVec::Vec3<float> value) : values{value} {}
    SceneTimeFloat3(SceneTimeFloat3 const&) = default;
    SceneTimeFloat3& operator=(SceneTimeFloat3 const&) = default;

    /// The base rules; new values are (0, 0, 0).
    bool Resize(unsigned long n) override;
    bool Resize(unsigned long n, float open, float close) override;

    std::vector<QuorelVec::Vec3<float>> values;
};
