/*
 * Checks the scene's matrix arithmetic, from single matrices up to time-sampled transforms:
 * decomposing, blending, products, inverses, conversion to the renderer's float matrices, and
 * evaluating or resampling motion. Small builders make matrices whose elements are known by hand,
 * and the tests compare results with them, exactly where no rounding is expected and within a
 * tolerance elsewhere. Scene matrices act on row vectors, so translation sits in row 3, while the
 * renderer's 3x4 matrix is the transpose with translation in column 3. In both forms the second
 * operand of a product applies first.
 */
#include "Scene/SceneMatrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Needs at least four rows of four values each, as nothing checks the sizes. The nested list reads
// like the matrix on paper: rows[r][c] goes to v[r * 4 + c], and passing false tells Set not to
// transpose, so the value comes back as m(r, c).
SceneMatrix Rows(std::vector<std::vector<double>> const& rows)
{
    double v[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) v[r * 4 + c] = rows[r][c];
    SceneMatrix m;
    m.Set(v, false);
    return m;
}

// The offset goes in the last row because points are row vectors: (px, py, pz, 1) times this
// matrix gives (px + x, py + y, pz + z, 1).
SceneMatrix Translation(double x, double y, double z)
{
    return Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, z, 1}});
}

SceneMatrix Scale(double s) { return Rows({{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}}); }

// Rotate works on the matrix it is called on, so starting from the default identity leaves the
// pure turn. Positive angles carry x towards y.
SceneMatrix RotationZ(double degrees)
{
    SceneMatrix m;
    m.Rotate(0, 0, degrees);
    return m;
}

// The tolerance is an absolute difference per element, so the default suits entries around 1 and
// large entries need a wider one. EXPECT rather than ASSERT lets one failure list every element
// that is off.
void ExpectNear(SceneMatrix const& a, SceneMatrix const& b, double tolerance = 1e-12)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a(r, c), b(r, c), tolerance) << "element [" << r << "][" << c << "]";
}

// Leaves out column 3, the translation, so a result of 1 means the axis is neither stretched nor
// shrunk wherever the matrix moves things.
double RowLength(QuorelVec::Matrix<float> const& f, int column)
{
    // Column c of the renderer's matrix is row c of the scene matrix.
    return std::sqrt(f[0][column] * f[0][column] + f[1][column] * f[1][column] + f[2][column] * f[2][column]);
}

} // namespace

// ---------------------------------------------------------------------------
// Decomposition round trips

struct RoundTripCase {
    std::string name;
    SceneMatrix matrix;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages. Without it the parameter would be dumped as raw bytes.
void PrintTo(RoundTripCase const& c, std::ostream* os) { *os << c.name; }

class DecomposeRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(DecomposeRoundTrip, RecomposingGivesTheMatrixBack)
{
    // Decompose is asserted before Recompose because a rejected matrix leaves the parts at their
    // defaults, and recomposing those would test nothing.
    DecomposedMatrix d;
    ASSERT_TRUE(GetParam().matrix.Decompose(d));
    SceneMatrix back;
    back.Recompose(d);
    ExpectNear(back, GetParam().matrix, 1e-12);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Matrices, DecomposeRoundTrip,
    testing::Values(RoundTripCase{"Identity", SceneMatrix()}, RoundTripCase{"Translation", Translation(1, 2, 3)},
                    RoundTripCase{"RotationZ90", RotationZ(90)}, RoundTripCase{"RotationZ180", RotationZ(180)},
                    RoundTripCase{"Mirror", Rows({{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})},
                    RoundTripCase{"ScaleAndSkew", Rows({{2, 0, 0, 0}, {0.5, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}})},
                    RoundTripCase{"Everything",
                                  [] {
                                      // Each later call applies before what is already stored, so
                                      // a point is skewed first, then rotated, then moved.
                                      SceneMatrix m = Translation(-4, 5, 6);
                                      m.Rotate(10, 20, 30);
                                      m.Skew(5, 15);
                                      SceneMatrix s = Rows({{2, 0, 0, 0}, {0, 0.5, 0, 0}, {0, 0, 3, 0}, {0, 0, 0, 1}});
                                      SceneMatrix out;
                                      // As the second operand, the uneven scale applies before
                                      // everything in m. The result mixes all the parts that
                                      // Decompose has to separate except perspective.
                                      SceneMatrix::Multiply(m, s, out);
                                      return out;
                                  }()}),
    [](auto const& info) { return info.param.name; });

TEST(SceneMatrixDecompose, KnownParts)
{
    DecomposedMatrix d;
    ASSERT_TRUE(SceneMatrix().Decompose(d));
    EXPECT_EQ(d.scale[0], 1.0);
    EXPECT_EQ(d.scale[1], 1.0);
    EXPECT_EQ(d.scale[2], 1.0);
    EXPECT_EQ(d.quaternion.w, 1.0);
    EXPECT_EQ(d.perspective.w, 1.0);

    // A mirror can't be expressed as a rotation, so the sign has to go into the scale. All three
    // scales turn negative, not just x: negating every row of diag(-1, 1, 1) leaves diag(1, -1,
    // -1), which is a half turn about x, hence the quaternion (1, 0, 0, 0).
    DecomposedMatrix mirror;
    ASSERT_TRUE(Rows({{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}).Decompose(mirror));
    EXPECT_EQ(mirror.scale[0], -1.0);
    EXPECT_EQ(mirror.scale[1], -1.0);
    EXPECT_EQ(mirror.scale[2], -1.0);
    EXPECT_NEAR(mirror.quaternion.x, 1.0, 1e-12);
    EXPECT_NEAR(mirror.quaternion.w, 0.0, 1e-12);

    DecomposedMatrix half;
    ASSERT_TRUE(RotationZ(180).Decompose(half));
    // At a half turn w is 0 and the quaternions with z = 1 and z = -1 stand for the same rotation,
    // so only the magnitude is checked.
    EXPECT_NEAR(std::fabs(half.quaternion.z), 1.0, 1e-12);
    EXPECT_NEAR(half.quaternion.w, 0.0, 1e-12);

    DecomposedMatrix quarter;
    ASSERT_TRUE(RotationZ(90).Decompose(quarter));
    // Fixes the sign convention: a positive turn about z, which takes x to y, gives a negative z
    // component. Recompose has to read it the same way, or the round trips would turn backwards.
    EXPECT_NEAR(quarter.quaternion.z, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(quarter.quaternion.w, std::sqrt(0.5), 1e-12);

    DecomposedMatrix skewed;
    ASSERT_TRUE(Rows({{2, 0, 0, 0}, {0.5, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}}).Decompose(skewed));
    EXPECT_NEAR(skewed.scale[0], 2.0, 1e-12);
    EXPECT_NEAR(skewed.scale[1], 3.0, 1e-12);
    EXPECT_NEAR(skewed.scale[2], 4.0, 1e-12);
    // Row 0 points along x, so the part of row 1 along it is 0.5 and the rest, (0, 3, 0), has
    // length 3. The skew is stored relative to that remaining length: 0.5 / 3.
    EXPECT_NEAR(skewed.skew[0], 0.5 / 3.0, 1e-12);
    EXPECT_EQ(skewed.skew[1], 0.0);
    EXPECT_EQ(skewed.skew[2], 0.0);

    DecomposedMatrix moved;
    ASSERT_TRUE(Translation(1, 2, 3).Decompose(moved));
    EXPECT_EQ(moved.translation[0], 1.0);
    EXPECT_EQ(moved.translation[1], 2.0);
    EXPECT_EQ(moved.translation[2], 3.0);
    EXPECT_EQ(moved.scale[0], 1.0);
    EXPECT_EQ(moved.quaternion.w, 1.0);
}

TEST(SceneMatrixDecompose, FlatOrProjectiveZeroMatricesAreRejectedAndLeaveThePartsAlone)
{
    // In turn: a zero in the projective corner with an intact 3x3 part, all zeros, and a y axis
    // squashed to nothing.
    const SceneMatrix rejected[] = {Rows({{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}}),
                                    Rows({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
                                    Rows({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}})};
    for (SceneMatrix const& m : rejected) {
        DecomposedMatrix d;
        // A marker value that shows whether Decompose wrote anything before it gave up. Callers
        // may rely on the parts being unchanged after a false result.
        d.translation[0] = 7.0;
        EXPECT_FALSE(m.Decompose(d));
        EXPECT_EQ(d.translation[0], 7.0);
    }
}

// ---------------------------------------------------------------------------
// Blending

TEST(SceneMatrixBlend, HalfWayToAQuarterTurnIsAnEighthTurnWithoutShrinking)
{
    SceneMatrix m = RotationZ(90);
    // The weight belongs to the matrix Blend is called on: 1 keeps it and 0 gives the argument.
    m.Blend(SceneMatrix(), 0.5);
    ExpectNear(m, RotationZ(45), 1e-12);
    // Averaging the elements of the two matrices would give rows of length about 0.707 here. Unit
    // rows show that the rotation itself is interpolated.
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(std::hypot(m(r, 0), m(r, 1), m(r, 2)), 1.0, 1e-12);
}

// A flat matrix has no parts to interpolate, so Blend picks one end whole. The tie at 0.5 goes to
// the matrix Blend is called on, here the moved one.
TEST(SceneMatrixBlend, UndecomposableEndGivesTheNearerEnd)
{
    const SceneMatrix flat = Rows({{1, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    const SceneMatrix moved = Translation(1, 0, 0);
    struct Row {
        double t;
        SceneMatrix expected;
    };
    for (Row const& row : {Row{0.4, flat}, Row{0.5, moved}, Row{0.6, moved}}) {
        SceneMatrix m = moved;
        m.Blend(flat, row.t);
        EXPECT_EQ(m, row.expected) << "t = " << row.t;
    }
}

// Exact comparison, so the ends may not pick up rounding from a trip through Decompose and
// Recompose.
TEST(SceneMatrixBlend, EndsAreExact)
{
    SceneMatrix m = Translation(3, 0, 0);
    m.Blend(RotationZ(30), 1.0);
    EXPECT_EQ(m, Translation(3, 0, 0));
    m.Blend(RotationZ(30), 0.0);
    EXPECT_EQ(m, RotationZ(30));
}

TEST(DecomposedMatrixSlerp, SameRotationIsKeptAndOppositeSignIsTheShortWay)
{
    // Identical quaternions have an angle of zero between them, where the textbook slerp weights
    // would divide by sin 0. The input must come back practically unchanged.
    SceneVector4 q{0.0, 0.0, std::sqrt(0.5), std::sqrt(0.5)};
    const SceneVector4 same = q;
    DecomposedMatrix::Slerp(q, same, 0.3);
    EXPECT_NEAR(q.z, same.z, 1e-15);
    EXPECT_NEAR(q.w, same.w, 1e-15);

    // The dot product of the two is -0.8. A negative value means the straight path is the long way
    // round, so the first quaternion is negated, which is still the same rotation. At weight 0
    // that leaves w = -1.
    SceneVector4 first{0.0, 0.0, 0.0, 1.0};
    DecomposedMatrix::Slerp(first, SceneVector4{0.0, 0.0, 0.6, -0.8}, 0.0);
    EXPECT_EQ(first.w, -1.0);

    DecomposedMatrix d, target;
    target.quaternion = {0.0, 0.0, 0.0, -1.0};
    target.translation[0] = 5.0;
    // The weight runs the other way from SceneMatrix::Blend: here 0 keeps the object's own parts,
    // so the translation stays 0 and not 5. Only the quaternion's sign flips, to match the
    // target's.
    d.Blend(target, 0.0);
    EXPECT_EQ(d.translation[0], 0.0);
    EXPECT_EQ(d.quaternion.w, -1.0);
}

// ---------------------------------------------------------------------------
// Algebra and building operations

TEST(SceneMatrixAlgebra, ProductAppliesTheSecondOperandFirst)
{
    SceneMatrix out;
    SceneMatrix::Multiply(Translation(1, 0, 0), Scale(2), out);
    // The translation stays 1 because the scaling happened before the move. In the opposite order
    // it would be 2.
    EXPECT_EQ(out, Rows({{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {1, 0, 0, 1}}));

    SceneMatrix inPlace = Translation(1, 0, 0);
    // The output may be the same object as an operand, so Multiply can't overwrite elements that
    // it still has to read.
    SceneMatrix::Multiply(inPlace, Scale(2), inPlace);
    EXPECT_EQ(inPlace, out);
}

// The determinants are 5e-9, which is refused, and 2e-8, which is accepted, so the cut-off lies
// between them. The accepted one inverts to 1 / 2e-8 = 5e7.
TEST(SceneMatrixAlgebra, InverseThreshold)
{
    SceneMatrix tiny;
    tiny(2, 2) = 5e-9;
    SceneMatrix inverse;
    EXPECT_FALSE(tiny.Inverse(inverse));

    SceneMatrix small;
    small(2, 2) = 2e-8;
    ASSERT_TRUE(small.Inverse(inverse));
    EXPECT_NEAR(inverse(2, 2), 5e7, 1e-6);

    SceneMatrix m = Translation(1, 2, 3);
    m.Rotate(10, 40, -70);
    ASSERT_TRUE(m.Inverse(inverse));
    SceneMatrix product;
    SceneMatrix::Multiply(m, inverse, product);
    ExpectNear(product, SceneMatrix(), 1e-12);
    // Moving and rotating keep volume, so the determinant must stay 1.
    EXPECT_NEAR(m.Determinant(), 1.0, 1e-12);
}

TEST(SceneMatrixAlgebra, RotationsTurnXIntoY)
{
    const SceneMatrix expected = Rows({{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    ExpectNear(RotationZ(90), expected, 1e-15);
    SceneMatrix axis;
    axis.Rotate(0, 0, 1, 90);
    ExpectNear(axis, expected, 1e-15);
    SceneMatrix unnormalised;
    // The axis length must not affect the angle, so (0, 0, 3) has to turn exactly as (0, 0, 1)
    // does.
    unnormalised.Rotate(0, 0, 3, 90);
    ExpectNear(unnormalised, expected, 1e-15);
    // An axis of length zero gives no direction to turn about, and the call leaves the matrix
    // untouched.
    SceneMatrix zeroAxis = Translation(1, 1, 1);
    zeroAxis.Rotate(0, 0, 0, 90);
    EXPECT_EQ(zeroAxis, Translation(1, 1, 1));

    // The general axis form agrees with the angle form about a tilted axis.
    SceneMatrix general;
    general.Rotate(1, 1, 0, 60);
    DecomposedMatrix d;
    ASSERT_TRUE(general.Decompose(d));
    // A unit quaternion's vector part has length sin(angle / 2), so a 60 degree turn gives sin 30
    // = 0.5 whatever the axis.
    EXPECT_NEAR(std::hypot(d.quaternion.x, d.quaternion.y, d.quaternion.z), std::sin(30 * M_PI / 180), 1e-12);
}

TEST(SceneMatrixAlgebra, RotationAppliesBeforeTheStoredMatrix)
{
    SceneMatrix m = Translation(5, 0, 0);
    m.Rotate(0, 0, 90);
    // The point (1, 0, 0) turns to (0, 1, 0) and then moves by (5, 0, 0).
    EXPECT_NEAR(m(0, 0), 0.0, 1e-15);
    EXPECT_NEAR(m(0, 1), 1.0, 1e-15);
    EXPECT_EQ(m(3, 0), 5.0);
}

TEST(SceneMatrixAlgebra, SkewShearsTheFirstTwoRows)
{
    SceneMatrix m;
    m.Skew(45, 0);
    // The entry is the tangent of the angle, and tan 45 = 1: each unit of y pushes a point one
    // unit along x.
    EXPECT_NEAR(m(1, 0), 1.0, 1e-15);
    EXPECT_EQ(m(0, 1), 0.0);
}

// ---------------------------------------------------------------------------
// Conversions

TEST(SceneMatrixConversion, SetTransposesAndReportsChanges)
{
    double values[16];
    for (int i = 0; i < 16; ++i) values[i] = i;
    SceneMatrix m;
    EXPECT_TRUE(m.Set(values, true));
    // With transposing on, element (r, c) is read from values[c * 4 + r], so (0, 1) gets
    // values[4].
    EXPECT_EQ(m(0, 1), 4.0);
    EXPECT_EQ(m(1, 0), 1.0);
    // The result says whether the stored matrix changed, not whether the call worked.
    EXPECT_FALSE(m.Set(values, true));

    // NaN never compares equal, even to itself, so a matrix holding one is reported as changed on
    // every Set.
    SceneMatrix nan;
    values[5] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(nan.Set(values, false));
    EXPECT_TRUE(nan.Set(values, false));
}

TEST(SceneMatrixConversion, FloatMatrixIsTheTransposeOfTheUpperPart)
{
    QuorelVec::Matrix<float> f;
    Translation(1, 2, 3).MatrixF(f);
    // The scene matrix's last column has no place in the 3x4 form. Converting back must refill it
    // with 0, 0, 0, 1.
    const float expected[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 2}, {0, 0, 1, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(f[r][c], expected[r][c]);

    SceneMatrix back;
    EXPECT_TRUE(back = f);
    EXPECT_EQ(back, Translation(1, 2, 3));
    EXPECT_FALSE(back = f);
}

TEST(QuorelMatrixProduct, SecondOperandAppliesFirst)
{
    // Both matrices must start out as identity, since only the entries that differ from it are
    // set.
    QuorelVec::Matrix<float> translate, scale;
    translate[0][3] = 1.0f;
    scale[0][0] = scale[1][1] = scale[2][2] = 2.0f;
    const QuorelVec::Matrix<float> p = translate * scale;
    EXPECT_EQ(p[0][0], 2.0f);
    EXPECT_EQ(p[0][3], 1.0f);
    const QuorelVec::Matrix<float> q = scale * translate;
    // Here the move happens first and is then doubled, so the offset is 2 * 1 = 2.
    EXPECT_EQ(q[0][3], 2.0f);
}

// ---------------------------------------------------------------------------
// Time samples

TEST(SceneTimeSamples, EvenlySpacedTimes)
{
    SceneTimeSamples s;
    EXPECT_TRUE(s.Resize(4, -0.25f, 0.25f));
    ASSERT_EQ(s.times.size(), 4u);
    EXPECT_EQ(s.times[0], -0.25f);
    // Four samples make three steps of 0.5 / 3, about 0.1667, with both ends included.
    EXPECT_NEAR(s.times[1], -0.0833333f, 1e-6);
    EXPECT_NEAR(s.times[2], 0.0833333f, 1e-6);
    EXPECT_NEAR(s.times[3], 0.25f, 1e-7);
    EXPECT_FALSE(s.Resize(4, -0.25f, 0.25f));

    // Swapped ends are put in ascending order, so the times never run backwards.
    SceneTimeSamples reversed;
    reversed.Resize(4, 0.25f, -0.25f);
    EXPECT_EQ(reversed.times, s.times);

    // A single sample sits at time 0 whatever the range, which is why a different range then
    // counts as no change.
    EXPECT_TRUE(s.Resize(1, -3.0f, 3.0f));
    EXPECT_EQ(s.times, std::vector<float>{0.0f});
    EXPECT_FALSE(s.Resize(1, -1.0f, 1.0f));
    // Asking for zero samples still leaves one at time 0, so the list is never empty. It reports a
    // change each time because the size asked for never matches the size kept.
    EXPECT_TRUE(s.Resize(0, -1.0f, 1.0f));
    EXPECT_TRUE(s.Resize(0, -1.0f, 1.0f));
    EXPECT_EQ(s.times, std::vector<float>{0.0f});
}

TEST(SceneTimeSamples, ValueListsFollowTheirTimes)
{
    SceneTimeMatrix tm;
    SceneTimeFloat3 v({1, 2, 3});
    // The counts go up and down and pass through 0, so both growing and shrinking have to keep
    // values and times the same length.
    for (unsigned long n : {5ul, 0ul, 3ul, 1ul}) {
        tm.Resize(n, -0.25f, 0.25f);
        v.Resize(n, -0.25f, 0.25f);
        EXPECT_EQ(tm.matrices.size(), tm.times.size()) << n;
        EXPECT_EQ(v.values.size(), v.times.size()) << n;
        EXPECT_FALSE(tm.times.empty());
    }
    v.Resize(3);
    EXPECT_EQ(v.values.size(), 3u);
    // Elements added by growing are zero, not copies of the initial value.
    EXPECT_EQ(v.values[2], QuorelVec::Vec3<float>(0, 0, 0));
}

TEST(SceneTimeMatrixSet, StaticTransformCollapsesToOneSample)
{
    const float times[2] = {-0.25f, 0.25f};
    double equal[32];
    for (int i = 0; i < 32; ++i) equal[i] = (i % 5 == 0) ? 1.0 : 0.0;
    // The first loop puts ones on the diagonal only in the first block, since 20, 25 and 30 are
    // off the diagonal of the second. Copying makes both blocks the identity.
    for (int i = 16; i < 32; ++i) equal[i] = equal[i - 16];
    SceneTimeMatrix tm;
    // Makes the stored matrix differ first, so that collapsing to the identity really is a change.
    tm.matrices[0](3, 0) = 9.0;
    EXPECT_TRUE(tm.Set(2, times, equal, 16));
    EXPECT_EQ(tm.times, std::vector<float>{0.0f});
    EXPECT_FALSE(tm.Set(2, times, equal, 16));

    double moving[32];
    std::copy(equal, equal + 32, moving);
    // Skips the first 16 values to reach the second matrix, where offset 12 is element (3, 0), its
    // x translation.
    moving[16 + 12] = 4.0;
    EXPECT_TRUE(tm.Set(2, times, moving, 16));
    EXPECT_EQ(tm.times, (std::vector<float>{-0.25f, 0.25f}));
    EXPECT_EQ(tm.matrices[1](3, 0), 4.0);
    EXPECT_FALSE(tm.Set(2, times, moving, 16));
    // The matrices are the same as before, so only the new time can cause the reported change.
    const float later[2] = {-0.25f, 0.5f};
    EXPECT_TRUE(tm.Set(2, later, moving, 16));

    EXPECT_FALSE(tm.Set(0, times, moving, 16));
    EXPECT_FALSE(tm.Set(2, times, nullptr, 16));
}

TEST(SceneTimeMatrixSet, StrideAndPointerForms)
{
    double blocks[40] = {};
    for (int b = 0; b < 2; ++b) {
        for (int d = 0; d < 4; ++d) blocks[b * 20 + d * 5] = 1.0;
        blocks[b * 20 + 12] = b + 1;
        // The padding after each 16-value matrix holds a conspicuous number that would show up in
        // the result if the stride of 20 were ignored.
        for (int pad = 16; pad < 20; ++pad) blocks[b * 20 + pad] = -99.0;
    }
    const float times[2] = {-0.25f, 0.25f};
    SceneTimeMatrix strided;
    EXPECT_TRUE(strided.Set(2, times, blocks, 20));
    EXPECT_EQ(strided.matrices[0], Translation(1, 0, 0));
    EXPECT_EQ(strided.matrices[1], Translation(2, 0, 0));

    double const* each[2] = {blocks, blocks + 20};
    SceneTimeMatrix pointed;
    EXPECT_TRUE(pointed.Set(2, times, each));
    EXPECT_EQ(pointed.matrices[1], strided.matrices[1]);
}

TEST(SceneTimeMatrixClear, KeepsTheFirstMatrixAtTimeZero)
{
    SceneTimeMatrix tm;
    tm.Resize(3, -0.25f, 0.25f);
    tm.matrices[0] = Translation(1, 0, 0);
    tm.Clear();
    EXPECT_EQ(tm.times, std::vector<float>{0.0f});
    ASSERT_EQ(tm.matrices.size(), 1u);
    EXPECT_EQ(tm.matrices[0], Translation(1, 0, 0));

    // With one sample left there is nothing to drop, so Clear keeps its time even when it isn't 0.
    tm.times[0] = 0.5f;
    tm.Clear();
    EXPECT_EQ(tm.times[0], 0.5f);
}

namespace {

// Builds motion along x with xs[i] at times[i], so both lists need the same length. Set merges
// samples that are all equal, so the x values must differ to keep more than one.
SceneTimeMatrix TranslationsX(std::vector<float> const& times, std::vector<double> const& xs)
{
    SceneTimeMatrix tm;
    std::vector<double> values;
    for (double x : xs) {
        const SceneMatrix m = Translation(x, 0, 0);
        values.insert(values.end(), m.Data(), m.Data() + 16);
    }
    tm.Set(times.size(), times.data(), values.data(), 16);
    return tm;
}

} // namespace

TEST(SceneTimeMatrixEvaluate, InterpolatesBetweenNeighbours)
{
    const SceneTimeMatrix tm = TranslationsX({-0.25f, 0.0f, 0.25f}, {0, 1, 4});
    struct Row {
        float t;
        double x;
    };
    // Outside the range the nearest end is held. Inside, -0.1 lies 0.15 / 0.25 = 0.6 of the way
    // from 0 to 1, and 0.1 lies 0.4 of the way from 1 to 4, which gives 2.2.
    for (Row const& row : {Row{-1.0f, 0.0}, Row{-0.1f, 0.6}, Row{0.0f, 1.0}, Row{0.1f, 2.2}, Row{0.3f, 4.0}})
        EXPECT_NEAR(tm.GetTimeMatrix(row.t)(3, 0), row.x, 1e-6) << "t = " << row.t;

    // Every comparison with NaN is false. The evaluation must still end on a real sample, which is
    // the last one.
    EXPECT_EQ(tm.GetTimeMatrix(std::numeric_limits<float>::quiet_NaN()), Translation(4, 0, 0));
}

TEST(SceneTimeMatrixEvaluate, UndecomposableSampleGivesTheLaterSample)
{
    const SceneMatrix flat = Rows({{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
    SceneTimeMatrix tm;
    const float times[2] = {-0.25f, 0.25f};
    double const* each[2] = {SceneMatrix().Data(), flat.Data()};
    SceneMatrix identity;
    each[0] = identity.Data();
    tm.Set(2, times, each);
    EXPECT_EQ(tm.GetTimeMatrix(0.0f), flat);
}

struct ResampleCase {
    std::string name;
    std::vector<float> times;
    std::vector<double> xs;
    std::vector<double> expected;
    // Zero demands exact equality, for cases where samples must be passed through without
    // interpolating.
    double tolerance;
};

void PrintTo(ResampleCase const& c, std::ostream* os) { *os << c.name; }

class SceneTimeMatrixResample : public testing::TestWithParam<ResampleCase> {};

TEST_P(SceneTimeMatrixResample, TranslationsAlongX)
{
    const ResampleCase& c = GetParam();
    const SceneTimeMatrix tm = TranslationsX(c.times, c.xs);
    std::vector<QuorelVec::Matrix<float>> out(c.expected.size());
    tm.Resample(out.size(), out.data());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i][0][3], c.expected[i], c.tolerance) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneTimeMatrixResample,
    testing::Values(
        ResampleCase{"TwoToFive", {-0.25f, 0.25f}, {0, 2}, {0, 0.5, 1, 1.5, 2}, 1e-6},
        ResampleCase{"TwoToOneIsTimeZero", {-0.25f, 0.25f}, {0, 2}, {1}, 1e-6},
        ResampleCase{"ThreeToFive", {-0.25f, 0.0f, 0.25f}, {0, 1, 4}, {-0.9997, 0.0002, 1.0001, 2.0, 2.9999}, 1e-4},
        ResampleCase{"ThreeToThreeKeepsTheSamples", {-0.25f, 0.0f, 0.25f}, {0, 1, 4}, {0, 1, 4}, 0.0},
        ResampleCase{"FourToFive", {-0.25f, -0.1f, 0.1f, 0.25f}, {0, 1, 3, 6}, {0, 0.8333, 2, 3.5, 6}, 1e-4},
        ResampleCase{"FourToThree", {-0.25f, -0.1f, 0.1f, 0.25f}, {0, 1, 3, 6}, {0, 2, 6}, 1e-5},
        ResampleCase{"OneToFour", {0.0f}, {7}, {7, 7, 7, 7}, 0.0}),
    [](auto const& info) { return info.param.name; });

TEST(SceneTimeMatrixResampleRotation, ThreeRotatingSamplesKeepUnitRows)
{
    // A quarter turn either side of the frame: the straightened motion must
    // still be a pure rotation at both shutter ends.
    for (double angle : {45.0, 90.0}) {
        SceneTimeMatrix tm;
        // At 90 degrees the outer samples are a half turn apart, so they alone don't say which way
        // to turn. Only the middle sample settles it.
        const SceneMatrix before = RotationZ(-angle), middle, after = RotationZ(angle);
        double const* each[3] = {before.Data(), middle.Data(), after.Data()};
        const float times[3] = {-0.25f, 0.0f, 0.25f};
        tm.Set(3, times, each);
        std::vector<QuorelVec::Matrix<float>> out(5);
        tm.Resample(out.size(), out.data());
        for (size_t i = 0; i < out.size(); ++i)
            for (int row = 0; row < 3; ++row)
                EXPECT_NEAR(RowLength(out[i], row), 1.0, 1e-5) << "angle " << angle << " sample " << i << " row " << row;
        // Turning from one side to the other through the middle.
        EXPECT_LT(out[0][1][0] * out[4][1][0], 0.0f) << angle;
        EXPECT_NEAR(out[2][0][0], 1.0f, 1e-4) << angle;
    }
}

TEST(SceneTimeMatrixResampleRotation, UndecomposableSampleFallsBack)
{
    // Its x translation is 0 while the other samples have 1 and 2, so the output shows which
    // sample was used.
    const SceneMatrix flat = Rows({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}});
    const SceneMatrix a = Translation(1, 0, 0), b = Translation(2, 0, 0);
    const float times[3] = {-0.25f, 0.0f, 0.25f};
    {
        double const* each[2] = {a.Data(), flat.Data()};
        SceneTimeMatrix tm;
        tm.Set(2, times, each);
        std::vector<QuorelVec::Matrix<float>> out(3);
        tm.Resample(3, out.data());
        // With two samples, the first one is repeated for every output.
        for (auto const& m : out) EXPECT_EQ(m[0][3], 1.0f);
    }
    {
        double const* each[3] = {a.Data(), b.Data(), flat.Data()};
        SceneTimeMatrix tm;
        tm.Set(3, times, each);
        std::vector<QuorelVec::Matrix<float>> out(4);
        tm.Resample(4, out.data());
        // With three samples, the middle one is repeated instead.
        for (auto const& m : out) EXPECT_EQ(m[0][3], 2.0f);
    }
}

TEST(SceneTimeMatrixProduct, TakesTheTimesOfTheOperandWithMoreSamples)
{
    SceneTimeMatrix a;
    a.matrices[0] = Translation(1, 0, 0);
    SceneTimeMatrix b;
    const SceneMatrix s2 = Scale(2), s3 = Scale(3), s4 = Scale(4);
    double const* each[3] = {s2.Data(), s3.Data(), s4.Data()};
    const float times[3] = {-0.25f, 0.0f, 0.25f};
    b.Set(3, times, each);

    const SceneTimeMatrix c = a * b;
    EXPECT_EQ(c.times, b.times);
    for (int i = 0; i < 3; ++i) {
        // The point (1, 0, 0): scaled first, then moved.
        EXPECT_NEAR(c.matrices[i](0, 0) + c.matrices[i](3, 0), 3.0 + i, 1e-12) << i;
    }

    const SceneTimeMatrix moving = TranslationsX({-0.25f, 0.25f}, {0, 2});
    const SceneTimeMatrix wide = TranslationsX({-0.5f, 0.5f}, {0, 4});
    const SceneTimeMatrix d = moving * wide;
    // Both sides have two samples, and on a tie the left operand's times are used.
    EXPECT_EQ(d.times, moving.times);
    // At -0.25 the wide transform is at 1, at 0.25 at 3.
    EXPECT_NEAR(d.matrices[0](3, 0), 0.0 + 1.0, 1e-9);
    EXPECT_NEAR(d.matrices[1](3, 0), 2.0 + 3.0, 1e-9);

    const SceneTimeMatrix e = moving * moving;
    // Matching times need no interpolation, so the offsets add up exactly: 2 + 2 = 4.
    EXPECT_EQ(e.matrices[1](3, 0), 4.0);
}
