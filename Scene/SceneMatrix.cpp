/*
 * Holds the arithmetic for 4x4 double transforms and for transforms sampled over time. Points are
 * row vectors, so translation sits in row 3 and, in a product of stored matrices, the left factor
 * applies first; the float matrices are the transposed 3x4 form, and conversion happens only on
 * the way in or out. Blending splits both matrices with `Decompose`, blends the parts and rebuilds
 * with `Recompose`, falling back to a stored matrix when one can't be split. Sampled sets pair
 * `times[i]` with `matrices[i]`, so the two lists must stay equally long, and lookups by time need
 * the times in rising order. The matrix and sample setters return whether the stored value
 * changed.
 */
#include "Scene/SceneMatrix.h"

#include <cmath>

namespace {

// Factor from degrees to radians; the public angles are in degrees, while `std::sin` and its kin
// take radians.
constexpr double kDegrees = 0.017453292519943295;

// One row of the upper 3x3 part, so that `Decompose` can treat the matrix axes as vectors.
struct Row3 {
    double v[3];
};

double Dot(Row3 const& a, Row3 const& b) { return a.v[0] * b.v[0] + a.v[1] * b.v[1] + a.v[2] * b.v[2]; }

Row3 Cross(Row3 const& a, Row3 const& b)
{
    return {{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2], a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

double Length(Row3 const& a)
{
    const double squared = Dot(a, a);
    return squared == 0.0 ? 0.0 : std::sqrt(squared);
}

void Normalise(Row3& a, double length)
{
    // A zero row has no direction; it stays zero instead of turning into NaN.
    if (length == 0.0) return;
    const double inverse = 1.0 / length;
    for (double& x : a.v) x *= inverse;
}

// a := a - f x b
void Subtract(Row3& a, double f, Row3 const& b)
{
    for (int i = 0; i < 3; ++i) a.v[i] -= f * b.v[i];
}

// Determinant of the 3x3 minor of `m` without row `skipRow` and column `skipCol`.
double Minor(SceneMatrix const& m, int skipRow, int skipCol)
{
    // The kept indices in rising order: skipping row 1 leaves rows 0, 2 and 3.
    int rows[3], cols[3];
    for (int i = 0, r = 0; i < 4; ++i)
        if (i != skipRow) rows[r++] = i;
    for (int i = 0, c = 0; i < 4; ++i)
        if (i != skipCol) cols[c++] = i;
    auto e = [&](int r, int c) { return m(rows[r], cols[c]); };
    return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
           e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

// Builds a 4x4 matrix whose upper 3x3 part is `rows`.
SceneMatrix FromRows(double const (&rows)[3][3])
{
    // Only nine entries are filled below; the fourth row and column stay as the default
    // constructor sets them.
    SceneMatrix n;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) n(r, c) = rows[r][c];
    return n;
}

// The rows are the images of the axes, since points are row vectors: a quarter turn about z makes
// row 0 (0, 1, 0), so x turns to y. The textbook column form has the opposite signs of s.
SceneMatrix RotationX(double c, double s) { return FromRows({{1, 0, 0}, {0, c, s}, {0, -s, c}}); }
SceneMatrix RotationY(double c, double s) { return FromRows({{c, 0, -s}, {0, 1, 0}, {s, 0, c}}); }
SceneMatrix RotationZ(double c, double s) { return FromRows({{c, s, 0}, {-s, c, 0}, {0, 0, 1}}); }

// stored := n x stored, so that `n` applies first.
void ApplyFirst(SceneMatrix& stored, SceneMatrix const& n) { SceneMatrix::Multiply(stored, n, stored); }

} // namespace

// ---------------------------------------------------------------------------
// DecomposedMatrix

void DecomposedMatrix::Blend(double& value, double target, double t)
{
    // Equal values are skipped, which also keeps two equal infinities from giving NaN. A `t`
    // outside 0 to 1 extrapolates, which `Resample` relies on: 2 towards 4 with t = 1.5 gives 5.
    if (value != target) value = std::fma(target - value, t, value);
}

// The parts blend independently and linearly except the rotation, which has to follow an arc
// between quaternions.
void DecomposedMatrix::Blend(DecomposedMatrix const& target, double t)
{
    for (int i = 0; i < 3; ++i) Blend(scale[i], target.scale[i], t);
    for (int i = 0; i < 3; ++i) Blend(skew[i], target.skew[i], t);
    for (int i = 0; i < 3; ++i) Blend(translation[i], target.translation[i], t);
    Blend(perspective.x, target.perspective.x, t);
    Blend(perspective.y, target.perspective.y, t);
    Blend(perspective.z, target.perspective.z, t);
    Blend(perspective.w, target.perspective.w, t);
    Slerp(quaternion, target.quaternion, t);
}

void DecomposedMatrix::Slerp(SceneVector4& q, SceneVector4 const& target, double t)
{
    double d = q.x * target.x + q.y * target.y + q.z * target.z + q.w * target.w;
    // q and -q are the same rotation; flipping one of them makes the blend take the shorter way
    // round.
    if (d < 0.0) {
        q = {-q.x, -q.y, -q.z, -q.w};
        d = -d;
    }
    double s0 = 1.0 - t, s1 = t;
    // Below this gap the sine is small and plain linear weights are close enough, and a dot
    // product rounded above 1 never reaches `acos`. The switch lies at d = 0.95, about 36 degrees
    // of rotation. The linear result isn't exactly of unit length, and far from it when
    // extrapolated.
    if (1.0 - d >= 0.05) {
        const double a = std::acos(d);
        const double k = 1.0 / std::sin(a);
        s0 = std::sin((1.0 - t) * a) * k;
        s1 = std::sin(t * a) * k;
    }
    q = {q.x * s0 + target.x * s1, q.y * s0 + target.y * s1, q.z * s0 + target.z * s1, q.w * s0 + target.w * s1};
}

void DecomposedMatrix::NormaliseRotation()
{
    SceneVector4& q = quaternion;
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // The negated test also catches a NaN length. Such a quaternion has no usable direction and
    // becomes the default one.
    if (!(length > 0.0) || !std::isfinite(length)) {
        q = SceneVector4();
        return;
    }
    q = {q.x / length, q.y / length, q.z / length, q.w / length};
}

// ---------------------------------------------------------------------------
// SceneMatrix

bool SceneMatrix::operator==(SceneMatrix const& other) const
{
    // Exact comparison without tolerance: 0.0 equals -0.0, and a matrix holding a NaN differs even
    // from itself, so setting one always counts as a change.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m[r][c] != other.m[r][c]) return false;
    return true;
}

bool SceneMatrix::Set(double const* values, bool transpose)
{
    SceneMatrix next;
    // With `transpose` the source is read column by column: element (3, 0) comes from `values[3]`
    // instead of `values[12]`.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) next.m[r][c] = transpose ? values[c * 4 + r] : values[r * 4 + c];
    if (next == *this) return false;
    *this = next;
    return true;
}

bool SceneMatrix::operator=(QuorelVec::Matrix<float> const& f)
{
    SceneMatrix next;
    for (int r = 0; r < 4; ++r) {
        // Row and column swap here: the float matrix keeps its translation in column 3, so
        // `f[0][3]` becomes `m[3][0]`. It has no fourth row, so the last column is filled as 0, 0,
        // 0, 1.
        for (int c = 0; c < 3; ++c) next.m[r][c] = static_cast<double>(f[c][r]);
        next.m[r][3] = r == 3 ? 1.0 : 0.0;
    }
    if (next == *this) return false;
    *this = next;
    return true;
}

void SceneMatrix::MatrixF(QuorelVec::Matrix<float>& out) const
{
    // The fourth column is dropped without dividing by it, so perspective doesn't survive the
    // conversion.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out[r][c] = static_cast<float>(m[c][r]);
}

// Computes b x a, so `b` applies to a point before `a`.
void SceneMatrix::Multiply(SceneMatrix const& a, SceneMatrix const& b, SceneMatrix& out)
{
    // The product is built aside because `out` may be one of the factors, as in `ApplyFirst`.
    SceneMatrix product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.m[r][c] = b.m[r][0] * a.m[0][c] + b.m[r][1] * a.m[1][c] + b.m[r][2] * a.m[2][c] + b.m[r][3] * a.m[3][c];
    out = product;
}

double SceneMatrix::Determinant() const
{
    double det = 0.0;
    // Expansion along row 0, with the sign alternating from column to column.
    for (int c = 0; c < 4; ++c) det += ((c & 1) ? -m[0][c] : m[0][c]) * Minor(*this, 0, c);
    return det;
}

void SceneMatrix::Adjoint(SceneMatrix& out) const
{
    SceneMatrix adjugate;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const double cofactor = Minor(*this, r, c);
            // Stored at (c, r), since the adjugate is the transpose of the cofactor matrix;
            // dividing it by the determinant gives the inverse.
            adjugate.m[c][r] = ((r + c) & 1) ? -cofactor : cofactor;
        }
    out = adjugate;
}

// `out` must be another matrix, because the determinant is taken from this one after `out` has
// been written. On false `out` holds the undivided adjugate.
bool SceneMatrix::Inverse(SceneMatrix& out) const
{
    Adjoint(out);
    const double det = Determinant();
    // The limit is absolute: a uniform scale of 0.001 has determinant 1e-9 and is refused.
    if (std::fabs(det) < 1e-8) return false;
    const double inverse = 1.0 / det;
    for (auto& row : out.m)
        for (double& x : row) x *= inverse;
    return true;
}

// x gains y times tan(ax) and y gains x times tan(ay), both from the old values: with ax = 45 and
// ay = 0 the point (0, 1, 0) moves to (1, 1, 0).
void SceneMatrix::Skew(double ax, double ay)
{
    ApplyFirst(*this, FromRows({{1, std::tan(ay * kDegrees), 0}, {std::tan(ax * kDegrees), 1, 0}, {0, 0, 1}}));
}

void SceneMatrix::Rotate(double rx, double ry, double rz)
{
    const double x = rx * kDegrees, y = ry * kDegrees, z = rz * kDegrees;
    SceneMatrix xy, n;
    // The second argument applies first, so the combined turn goes about x, then y, then z, and
    // all of it before the stored transform.
    Multiply(RotationY(std::cos(y), std::sin(y)), RotationX(std::cos(x), std::sin(x)), xy);
    Multiply(RotationZ(std::cos(z), std::sin(z)), xy, n);
    ApplyFirst(*this, n);
}

void SceneMatrix::Rotate(double x, double y, double z, double angle)
{
    const double squared = x * x + y * y + z * z;
    // A zero axis names no direction, so the matrix stays as it is.
    if (squared == 0.0) return;
    if (squared != 1.0) {
        const double length = std::sqrt(squared);
        x /= length;
        y /= length;
        z /= length;
    }
    const double a = angle * kDegrees;
    const double c = std::cos(a), s = std::sin(a);
    // The coordinate axes get their matrices directly, with exact ones and zeros; every other
    // axis, negative ones included, takes the general formula.
    if (x == 1.0 && y == 0.0 && z == 0.0) return ApplyFirst(*this, RotationX(c, s));
    if (x == 0.0 && y == 1.0 && z == 0.0) return ApplyFirst(*this, RotationY(c, s));
    if (x == 0.0 && y == 0.0 && z == 1.0) return ApplyFirst(*this, RotationZ(c, s));
    const double u = 1.0 - c;
    ApplyFirst(*this, FromRows({{c + x * x * u, x * y * u + z * s, x * z * u - y * s},
                                {x * y * u - z * s, c + y * y * u, y * z * u + x * s},
                                {x * z * u + y * s, y * z * u - x * s, c + z * z * u}}));
}

// Splits the matrix into scale, skew, rotation, translation and perspective, in the form
// `Recompose` multiplies back. `out` is written only on success.
bool SceneMatrix::Decompose(DecomposedMatrix& out) const
{
    if (IsIdentity()) {
        out = DecomposedMatrix();
        // The scale is set explicitly, so the shortcut doesn't depend on the default value of a
        // `DecomposedMatrix`.
        out.scale[0] = out.scale[1] = out.scale[2] = 1.0;
        return true;
    }
    if (m[3][3] == 0.0) return false;

    SceneMatrix l = *this;
    const double w = m[3][3];
    for (auto& row : l.m)
        for (double& x : row) x /= w;

    // The same matrix without its perspective column. A zero determinant means that the axes are
    // flat or dependent; some row would then end up with length zero, and the skew divisions below
    // need nonzero lengths.
    SceneMatrix p = l;
    p.m[0][3] = p.m[1][3] = p.m[2][3] = 0.0;
    p.m[3][3] = 1.0;
    const double det = p.Determinant();
    if (det == 0.0) return false;

    DecomposedMatrix d;
    if (l.m[0][3] != 0.0 || l.m[1][3] != 0.0 || l.m[2][3] != 0.0) {
        // v times the transpose of P's inverse: component j is v . row j of the inverse.
        SceneMatrix inverse;
        p.Adjoint(inverse);
        const double v[4] = {l.m[0][3], l.m[1][3], l.m[2][3], l.m[3][3]};
        double result[4];
        for (int j = 0; j < 4; ++j) {
            result[j] = 0.0;
            for (int i = 0; i < 4; ++i) result[j] += v[i] * (inverse.m[j][i] / det);
        }
        d.perspective = {result[0], result[1], result[2], result[3]};
    }
    for (int i = 0; i < 3; ++i) d.translation[i] = l.m[3][i];

    Row3 r0{{l.m[0][0], l.m[0][1], l.m[0][2]}};
    Row3 r1{{l.m[1][0], l.m[1][1], l.m[1][2]}};
    Row3 r2{{l.m[2][0], l.m[2][1], l.m[2][2]}};

    // Gram-Schmidt: each row loses its share along the earlier axes, and its remaining length is
    // the scale. Skews are divided by their own row's scale because `Recompose` scales last. Rows
    // (2, 0, 0) and (3, 4, 0) give scales 2 and 4 and skew 3 / 4 = 0.75; back again, 4 * ((0, 1,
    // 0) + 0.75 * (1, 0, 0)) = (3, 4, 0).
    d.scale[0] = Length(r0);
    Normalise(r0, d.scale[0]);

    d.skew[0] = Dot(r0, r1);
    Subtract(r1, d.skew[0], r0);
    d.scale[1] = Length(r1);
    Normalise(r1, d.scale[1]);
    d.skew[0] /= d.scale[1];

    d.skew[1] = Dot(r0, r2);
    Subtract(r2, d.skew[1], r0);
    d.skew[2] = Dot(r1, r2);
    Subtract(r2, d.skew[2], r1);
    d.scale[2] = Length(r2);
    Normalise(r2, d.scale[2]);
    d.skew[1] /= d.scale[2];
    d.skew[2] /= d.scale[2];

    // A left-handed set of axes is a mirror, which no quaternion can hold. Negating all axes and
    // all scales moves the mirror into the scale; the skews stay valid, since both axes they
    // relate change sign.
    if (Dot(r0, Cross(r1, r2)) < 0.0) {
        for (int i = 0; i < 3; ++i) {
            d.scale[i] = -d.scale[i];
            r0.v[i] = -r0.v[i];
            r1.v[i] = -r1.v[i];
            r2.v[i] = -r2.v[i];
        }
    }

    const double r00 = r0.v[0], r01 = r0.v[1], r02 = r0.v[2];
    const double r10 = r1.v[0], r11 = r1.v[1], r12 = r1.v[2];
    const double r20 = r2.v[0], r21 = r2.v[1], r22 = r2.v[2];
    SceneVector4& q = d.quaternion;
    // For a rotation t is four times w squared. Near a half turn it approaches zero and dividing
    // by w would lose precision, so the largest diagonal entry picks another component to divide
    // by. A half turn about x has diagonal 1, -1, -1: t = 0, s = 4, and the quaternion is (1, 0,
    // 0, 0).
    const double t = r00 + r11 + r22 + 1.0;
    if (t > 1e-4) {
        const double s = 0.5 / std::sqrt(t);
        q = {(r21 - r12) * s, (r02 - r20) * s, (r10 - r01) * s, 0.25 / s};
    } else if (r00 > r11 && r00 > r22) {
        const double s = 2.0 * std::sqrt(1.0 + r00 - r11 - r22);
        q = {0.25 * s, (r01 + r10) / s, (r02 + r20) / s, (r21 - r12) / s};
    } else if (r11 > r22) {
        const double s = 2.0 * std::sqrt(1.0 + r11 - r00 - r22);
        q = {(r01 + r10) / s, 0.25 * s, (r12 + r21) / s, (r02 - r20) / s};
    } else {
        const double s = 2.0 * std::sqrt(1.0 + r22 - r00 - r11);
        q = {(r02 + r20) / s, (r12 + r21) / s, 0.25 * s, (r10 - r01) / s};
    }
    out = d;
    return true;
}

void SceneMatrix::Recompose(DecomposedMatrix const& d)
{
    SceneMatrix start;
    start.m[0][3] = d.perspective.x;
    start.m[1][3] = d.perspective.y;
    start.m[2][3] = d.perspective.z;
    start.m[3][3] = d.perspective.w;
    for (int i = 0; i < 3; ++i) start.m[3][i] = d.translation[i];

    // The signs pair with `Decompose`: a quarter turn about z is stored as z = -0.7071, w =
    // 0.7071, and 2 * (x * y - z * w) gives back the 1 in row 0. The formula expects a unit
    // quaternion; any other length distorts the scale.
    const double x = d.quaternion.x, y = d.quaternion.y, z = d.quaternion.z, w = d.quaternion.w;
    const SceneMatrix rotation = FromRows({{1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)},
                                           {2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)},
                                           {2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)}});
    Multiply(start, rotation, *this);

    auto addRow = [this](int to, double f, int from) {
        for (int c = 0; c < 4; ++c) m[to][c] += f * m[from][c];
    };
    // The order matters: row 2 needs row 1 before row 1 gets its own skew, and the scales come
    // last because the skews were measured on unit axes.
    if (d.skew[2] != 0.0) addRow(2, d.skew[2], 1);
    if (d.skew[1] != 0.0) addRow(2, d.skew[1], 0);
    if (d.skew[0] != 0.0) addRow(1, d.skew[0], 0);
    for (int r = 0; r < 3; ++r)
        for (double& e : m[r]) e *= d.scale[r];
}

// Runs from `from` at t = 0 to this matrix at t = 1 and stores the result here.
void SceneMatrix::Blend(SceneMatrix const& from, double t)
{
    if (t == 0.0) {
        *this = from;
        return;
    }
    if (t == 1.0) return;
    if (from.IsIdentity() && IsIdentity()) return;
    DecomposedMatrix df, dm;
    if (from.Decompose(df) && Decompose(dm)) {
        df.Blend(dm, t);
        Recompose(df);
        return;
    }
    // Without a decomposition there is nothing to blend, so the result jumps halfway from `from`
    // to this matrix.
    if (t < 0.5) *this = from;
}

// Column-vector product: `b` applies first, as with `Multiply`. The missing fourth row counts as
// 0, 0, 0, 1, which is why only column 3 adds the translation of `a`.
QuorelVec::Matrix<float> QuorelVec::operator*(Matrix<float> const& a, Matrix<float> const& b)
{
    Matrix<float> result;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            float v = ((a[r][0] * b[0][c] + a[r][1] * b[1][c]) + a[r][2] * b[2][c]);
            if (c == 3) v += a[r][3];
            result[r][c] = v;
        }
    return result;
}

// ---------------------------------------------------------------------------
// Time samples

bool SceneTimeSamples::Resize(unsigned long n)
{
    // Only the count matters here. Growing keeps the old times and appends zeros, which the caller
    // has to replace by rising times.
    if (n == times.size()) return false;
    times.resize(n, 0.0f);
    if (n == 1) times[0] = 0.0f;
    return true;
}

bool SceneTimeSamples::Resize(unsigned long n, float open, float close)
{
    const float lo = open <= close ? open : close;
    const float hi = open >= close ? open : close;
    // Only the count and the two end times are compared, so inner times set otherwise are left
    // alone. A single sample ignores the interval.
    if (!times.empty() && n == times.size() && (n < 2 || (times.front() == lo && times.back() == hi))) return false;
    times.clear();
    // Zero samples are treated as one, at time 0, so this overload never leaves the list empty.
    if (n < 2) {
        times.push_back(0.0f);
        return true;
    }
    times.reserve(n);
    // The ends are included: five samples from 0 to 1 lie at 0, 0.25, 0.5, 0.75 and 1. The sum
    // runs in double to keep rounding small.
    const double step = static_cast<double>(hi - lo) / static_cast<double>(n - 1);
    double value = lo;
    for (unsigned long i = 0; i < n; ++i) {
        times.push_back(static_cast<float>(value));
        value += step;
    }
    return true;
}

bool SceneTimeMatrix::Resize(unsigned long n)
{
    // The qualified name is needed: a plain `Resize(n)` would call this method again.
    return Follow(SceneTimeSamples::Resize(n), matrices);
}

bool SceneTimeMatrix::Resize(unsigned long n, float open, float close)
{
    // `n` itself isn't handed to `Follow`, since the base may settle on another count: n = 0 still
    // leaves one time.
    return Follow(SceneTimeSamples::Resize(n, open, close), matrices);
}

namespace {

// Stores host samples; `at(i)` gives the 16 doubles of matrix i.
template <class At>
bool StoreSamples(SceneTimeMatrix& tm, unsigned long count, float const* sampleTimes, At at)
{
    // Samples that all equal the first are no motion and shrink to one at time 0: three equal
    // matrices at -0.25, 0 and 0.25 are stored as one. The times are then not read, so they may be
    // null for a single sample.
    bool moves = false;
    for (unsigned long i = 1; i < count && !moves; ++i)
        for (int k = 0; k < 16 && !moves; ++k) moves = at(i)[k] != at(0)[k];
    const unsigned long k = moves ? count : 1;

    bool changed = false;
    if (tm.times.size() != k) {
        tm.times.resize(k, 0.0f);
        tm.matrices.resize(k);
        if (k == 1) tm.times[0] = 0.0f;
        changed = true;
    }
    if (k == 1) {
        if (tm.times[0] != 0.0f) {
            tm.times[0] = 0.0f;
            changed = true;
        }
        // `Set` stands on the left so that it runs even when `changed` is already true; the other
        // way round the matrix would not be stored. The loop below does the same.
        return tm.matrices[0].Set(at(0), false) || changed;
    }
    for (unsigned long i = 0; i < k; ++i) {
        if (tm.times[i] != sampleTimes[i]) {
            tm.times[i] = sampleTimes[i];
            changed = true;
        }
        changed = tm.matrices[i].Set(at(i), false) || changed;
    }
    return changed;
}

} // namespace

bool SceneTimeMatrix::Set(unsigned long count, float const* sampleTimes, double const* first, unsigned long stride)
{
    // Unusable input leaves the samples untouched and counts as no change.
    if (count == 0 || !first || (count > 1 && !sampleTimes)) return false;
    // `stride` counts doubles, not bytes: tightly packed matrices have a stride of 16.
    return StoreSamples(*this, count, sampleTimes, [&](unsigned long i) { return first + i * stride; });
}

bool SceneTimeMatrix::Set(unsigned long count, float const* sampleTimes, double const** each)
{
    if (count == 0 || !each || (count > 1 && !sampleTimes)) return false;
    // Each pointer must lead to 16 doubles; only the array itself is tested for null.
    return StoreSamples(*this, count, sampleTimes, [&](unsigned long i) { return each[i]; });
}

void SceneTimeMatrix::Clear()
{
    // A single sample stays entirely as it is. Otherwise the first matrix survives at time 0, and
    // an empty set gains a default matrix.
    if (times.size() == 1) return;
    times.assign(1, 0.0f);
    matrices.resize(1);
}

SceneMatrix SceneTimeMatrix::GetTimeMatrix(float t) const
{
    if (matrices.empty()) return SceneMatrix();
    const size_t last = matrices.size() - 1;
    // Times outside the samples take the nearest end; nothing is extrapolated.
    if (last == 0 || t <= times[0]) return matrices[0];
    if (t >= times[last]) return matrices[last];
    for (size_t i = 1; i <= last; ++i) {
        if (t == times[i]) return matrices[i];
        if (t < times[i]) {
            // The earlier tests leave `t` strictly inside the interval, so the divisor is positive
            // even if some samples share a time.
            const float f = (t - times[i - 1]) / (times[i] - times[i - 1]);
            DecomposedMatrix d, e;
            // If either end can't be split, the later sample stands in for the whole interval.
            if (!matrices[i - 1].Decompose(d) || !matrices[i].Decompose(e)) return matrices[i];
            d.Blend(e, static_cast<double>(f));
            SceneMatrix result;
            result.Recompose(d);
            return result;
        }
    }
    // Only a NaN time gets here: no interval holds it.
    return matrices[last];
}

namespace {

void Recomposed(DecomposedMatrix const& d, QuorelVec::Matrix<float>& out)
{
    SceneMatrix m;
    m.Recompose(d);
    m.MatrixF(out);
}

// Recomposes with a unit quaternion: an extrapolated rotation would otherwise
// also scale.
void RecomposedRotation(DecomposedMatrix d, QuorelVec::Matrix<float>& out)
{
    d.NormaliseRotation();
    Recomposed(d, out);
}

} // namespace

// Fills `out` with `n` matrices. When counts match or there are up to three samples, spacing goes
// by index and the stored times play no part; from four samples on, the times are used.
void SceneTimeMatrix::Resample(unsigned long n, QuorelVec::Matrix<float>* out) const
{
    if (n == 0 || !out) return;
    const size_t s = matrices.size();
    if (s == 0) {
        for (unsigned long i = 0; i < n; ++i) SceneMatrix().MatrixF(out[i]);
        return;
    }
    if (n == 1) {
        GetTimeMatrix(0.0f).MatrixF(out[0]);
        return;
    }
    if (n == s) {
        for (unsigned long i = 0; i < n; ++i) matrices[i].MatrixF(out[i]);
        return;
    }
    if (s == 1) {
        for (unsigned long i = 0; i < n; ++i) matrices[0].MatrixF(out[i]);
        return;
    }
    // `n` is at least 2 here, so the division is valid.
    const double fraction = 1.0 / static_cast<double>(n - 1);
    if (s == 2) {
        DecomposedMatrix d0, d1;
        if (!matrices[0].Decompose(d0) || !matrices[1].Decompose(d1)) {
            for (unsigned long i = 0; i < n; ++i) matrices[0].MatrixF(out[i]);
            return;
        }
        matrices[0].MatrixF(out[0]);
        for (unsigned long i = 1; i < n; ++i) {
            DecomposedMatrix d = d0;
            d.Blend(d1, static_cast<double>(i) * fraction);
            Recomposed(d, out[i]);
        }
        return;
    }
    if (s == 3) {
        // A straight motion through the middle sample, as long as the whole
        // path: the renderer wants evenly spaced samples.
        DecomposedMatrix d0, d1, d2;
        if (!matrices[0].Decompose(d0) || !matrices[1].Decompose(d1) || !matrices[2].Decompose(d2)) {
            for (unsigned long i = 0; i < n; ++i) matrices[1].MatrixF(out[i]);
            return;
        }
        // The nudges of 1e-4 times the factor 5000 make one half, so the line runs from about d1 -
        // (d2 - d0) / 2 to d1 + (d2 - d0) / 2. Positions 0, 3 and 4 give a run from about 1 to 5:
        // as long as the path and through 3 in the middle.
        DecomposedMatrix a = d1, b = d1;
        a.Blend(d0, 1e-4);
        b.Blend(d2, 1e-4);
        DecomposedMatrix start = b, end = a;
        start.Blend(a, 5000.0);
        end.Blend(b, 5000.0);
        // Extrapolating this far leaves quaternions off unit length. They are fixed before the
        // loop, because `Slerp` reads its dot product as the cosine of an angle.
        start.NormaliseRotation();
        end.NormaliseRotation();
        Recomposed(start, out[0]);
        for (unsigned long i = 1; i + 1 < n; ++i) {
            DecomposedMatrix d = start;
            d.Blend(end, static_cast<double>(i) * fraction);
            RecomposedRotation(d, out[i]);
        }
        Recomposed(end, out[n - 1]);
        return;
    }
    const float t0 = times.front(), tl = times.back();
    const float step = (tl - t0) / static_cast<float>(n - 1);
    float t = t0;
    for (unsigned long i = 0; i < n; ++i, t += step) {
        if (t <= t0) {
            matrices[0].MatrixF(out[i]);
            continue;
        }
        if (t >= tl) {
            matrices[s - 1].MatrixF(out[i]);
            continue;
        }
        // The search stops before the last interval, so that one is the starting value. It finds
        // the first interval ending at or after `t`, which makes the divisor below positive.
        size_t g = s - 2;
        for (size_t k = 0; k + 2 < s; ++k)
            if (t <= times[k + 1]) {
                g = k;
                break;
            }
        const size_t h = g + 1;
        const float f = (t - times[g]) / (times[h] - times[g]);
        SceneMatrix m = matrices[h];
        // `m` starts as the later sample and blends from the earlier one, so f = 0 means sample g
        // and f = 1 sample h.
        m.Blend(matrices[g], static_cast<double>(f));
        m.MatrixF(out[i]);
    }
}

// At each time `b` applies before `a`, as in `Multiply`.
SceneTimeMatrix operator*(SceneTimeMatrix const& a, SceneTimeMatrix const& b)
{
    if (a.times == b.times) {
        SceneTimeMatrix c = a;
        for (size_t i = 0; i < c.matrices.size(); ++i) SceneMatrix::Multiply(a.matrices[i], b.matrices[i], c.matrices[i]);
        return c;
    }
    // The longer list of times wins, and `a` wins a tie; the other factor is interpolated at those
    // times. With `a` at 0 and 1 and `b` at 0, 0.5 and 1, the product has three samples and `a` is
    // blended at 0.5. Times found only in the other list are lost.
    if (a.times.size() < b.times.size()) {
        SceneTimeMatrix c = b;
        for (size_t i = 0; i < c.matrices.size(); ++i)
            SceneMatrix::Multiply(a.GetTimeMatrix(c.times[i]), b.matrices[i], c.matrices[i]);
        return c;
    }
    SceneTimeMatrix c = a;
    for (size_t i = 0; i < c.matrices.size(); ++i)
        SceneMatrix::Multiply(a.matrices[i], b.GetTimeMatrix(c.times[i]), c.matrices[i]);
    return c;
}

bool SceneTimeFloat3::Resize(unsigned long n)
{
    // As with the matrices, the base call settles the times first, and `Follow` then gets the list
    // that belongs to them.
    return Follow(SceneTimeSamples::Resize(n), values);
}

bool SceneTimeFloat3::Resize(unsigned long n, float open, float close)
{
    return Follow(SceneTimeSamples::Resize(n, open, close), values);
}
