// Conformance of the gf value types: layout, matrix algebra in USD's
// row-vector convention, rotations, ranges and interpolation.

#include "pxr/base/gf/bbox3d.h"
#include "pxr/base/gf/half.h"
#include "pxr/base/gf/math.h"
#include "pxr/base/gf/matrix3d.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/quatd.h"
#include "pxr/base/gf/quatf.h"
#include "pxr/base/gf/quath.h"
#include "pxr/base/gf/range1d.h"
#include "pxr/base/gf/range1f.h"
#include "pxr/base/gf/range3d.h"
#include "pxr/base/gf/range3f.h"
#include "pxr/base/gf/rect2i.h"
#include "pxr/base/gf/rotation.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec2i.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3h.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/gf/vec4i.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <type_traits>

// Checks the gf value types with small inputs whose results can be worked out by hand. The static
// assertions settle memory layout and conversions while compiling, so a violation stops the build
// instead of failing a test. The two Near helpers compare entry by entry within an absolute
// tolerance and serve results that went through trigonometry or inversion. Many other checks can
// ask for exact equality because small integers and binary fractions have exact floating-point
// forms. The tests share no state and can run in any order.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// Neither padding nor an extra member is allowed, so an array of these values can be handed over
// as one plain run of scalars. GfVec3f has to stay at three floats and must not be rounded up to
// the size of four.
static_assert(sizeof(GfVec2f) == 2 * sizeof(float));
static_assert(sizeof(GfVec3f) == 3 * sizeof(float));
static_assert(sizeof(GfVec4d) == 4 * sizeof(double));
static_assert(sizeof(GfVec3h) == 3 * sizeof(GfHalf));
static_assert(sizeof(GfVec4i) == 4 * sizeof(int));
static_assert(sizeof(GfMatrix4d) == 16 * sizeof(double));
static_assert(sizeof(GfMatrix4f) == 16 * sizeof(float));
// Widening conversions are implicit, narrowing ones explicit.
static_assert(std::is_convertible_v<GfVec3f, GfVec3d>);
// is_convertible asks for an implicit conversion, is_constructible also accepts an explicit one.
// The two together show that the narrowing from double to float exists but has to be spelled out.
static_assert(!std::is_convertible_v<GfVec3d, GfVec3f>);
static_assert(std::is_constructible_v<GfVec3f, GfVec3d>);
static_assert(std::is_convertible_v<GfQuath, GfQuatd>);
static_assert(!std::is_convertible_v<GfMatrix4d, GfMatrix4f>);

// Uses EXPECT rather than ASSERT, so one call reports all entries that differ. The failure is
// attributed to this helper's line, which is why the message carries the row and column.
void ExpectMatrixNear(const GfMatrix4d& actual, const GfMatrix4d& expected, double tolerance = 1e-9)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "row " << r << " column " << c;
        }
    }
}

void ExpectVecNear(const GfVec3d& actual, const GfVec3d& expected, double tolerance = 1e-9)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
    }
}

TEST(GfVec, ArithmeticDotCrossAndLength)
{
    const GfVec3f a(1, 2, 3);
    const GfVec3f b(4, 5, 6);
    EXPECT_EQ(a + b, GfVec3f(5, 7, 9));
    EXPECT_EQ(b - a, GfVec3f(3, 3, 3));
    EXPECT_EQ(a * 2.0, GfVec3f(2, 4, 6));
    // Between two vectors * is the dot product: 1*4 + 2*5 + 3*6 = 32. The componentwise product
    // needs GfCompMult.
    EXPECT_FLOAT_EQ(a * b, 32.0f);
    EXPECT_FLOAT_EQ(GfDot(a, b), 32.0f);
    EXPECT_EQ(GfCross(GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)), GfVec3f(0, 0, 1));
    EXPECT_FLOAT_EQ(GfVec3f(3, 4, 0).GetLength(), 5.0f);
    EXPECT_EQ(GfCompMult(a, b), GfVec3f(4, 10, 18));
    EXPECT_EQ(GfVec3d(a), GfVec3d(1, 2, 3));
    // The trip through half loses nothing here because 1, 2 and 3 are exact in half precision.
    EXPECT_EQ(GfVec3f(GfVec3h(a)), a);
    const float* p = a.data();
    EXPECT_EQ(p[2], 3.0f);
}

TEST(GfMatrix4d, TranslateRotateScaleComposeAsRowVectors)
{
    GfMatrix4d scale;
    scale.SetScale(GfVec3d(2, 2, 2));
    GfMatrix4d rotate;
    rotate.SetRotate(GfRotation(GfVec3d(0, 0, 1), 90));
    GfMatrix4d translate;
    translate.SetTranslate(GfVec3d(1, 2, 3));

    // A * B applies A first: scale, then rotate, then translate.
    const GfMatrix4d m = scale * rotate * translate;
    // Traced through the three steps: (1,0,0) is scaled to (2,0,0), turned 90 degrees about z to
    // (0,2,0), then moved to (1,4,3). Another multiplication order would give another point.
    ExpectVecNear(m.Transform(GfVec3d(1, 0, 0)), GfVec3d(1, 4, 3));
    // A direction takes the scale and the rotation but not the translation, so the result stops at
    // (0,2,0).
    ExpectVecNear(m.TransformDir(GfVec3d(1, 0, 0)), GfVec3d(0, 2, 0));
    ExpectVecNear(m.ExtractTranslation(), GfVec3d(1, 2, 3));
    // With row vectors the translation lives in row 3. The last column stays 0 there, which the
    // check of [0][3] confirms.
    EXPECT_EQ(translate[3][0], 1.0);
    EXPECT_EQ(translate[3][2], 3.0);
    EXPECT_EQ(translate[0][3], 0.0);

    const GfVec3f pf = m.Transform(GfVec3f(1, 0, 0));
    EXPECT_NEAR(pf[1], 4.0f, 1e-6f);
}

TEST(GfMatrix4d, InverseAndDeterminant)
{
    GfMatrix4d m;
    m.SetRotate(GfRotation(GfVec3d(1, 1, 0), 33));
    // The order matters: SetRotate also clears the translation, while SetTranslateOnly leaves the
    // rotation in place.
    m.SetTranslateOnly(GfVec3d(4, -2, 7));
    m = GfMatrix4d().SetScale(GfVec3d(1, 2, 3)) * m;

    double det = 0;
    const GfMatrix4d inverse = m.GetInverse(&det);
    // The scale contributes 1*2*3 = 6, the rotation a factor of 1, and the translation nothing.
    EXPECT_NEAR(det, 6.0, 1e-9);
    EXPECT_NEAR(m.GetDeterminant(), 6.0, 1e-9);
    ExpectMatrixNear(m * inverse, GfMatrix4d(1));
    ExpectMatrixNear(inverse * m, GfMatrix4d(1));
}

TEST(GfMatrix4d, SingularInverseIsTheFltMaxDiagonal)
{
    GfMatrix4d singular(0.0);
    // Starts away from 0, so the 0 expected below must have been written by GetInverse.
    double det = 1;
    const GfMatrix4d inverse = singular.GetInverse(&det);
    EXPECT_EQ(det, 0.0);
    // A singular matrix raises no failure here; the caller gets a diagonal of the largest float,
    // even though the entries are doubles. Code that needs to know must look at the determinant.
    EXPECT_EQ(inverse[0][0], FLT_MAX);
    EXPECT_EQ(inverse[0][1], 0.0);
}

TEST(GfMatrix4d, QuaternionRotationMatchesAxisAngle)
{
    const GfRotation rotation(GfVec3d(0, 1, 0), 90);
    GfMatrix4d fromQuat;
    fromQuat.SetRotate(rotation.GetQuat());
    GfMatrix4d fromRotation;
    fromRotation.SetRotate(rotation);
    ExpectMatrixNear(fromQuat, fromRotation);
    // Right-handed: +90 degrees about y takes z to x.
    ExpectVecNear(fromQuat.TransformDir(GfVec3d(0, 0, 1)), GfVec3d(1, 0, 0));
    ExpectVecNear(rotation.TransformDir(GfVec3d(0, 0, 1)), GfVec3d(1, 0, 0));

    const GfQuatd extracted = fromQuat.ExtractRotationQuat();
    // A quaternion and its negative describe the same rotation, so the extracted one may come back
    // with either sign. The absolute value of the dot product is 1 in both cases.
    EXPECT_NEAR(std::abs(GfDot(extracted, rotation.GetQuat())), 1.0, 1e-9);
}

TEST(GfMatrix4, FloatAndDoubleConvertElementwise)
{
    GfMatrix4d d;
    d.SetTranslate(GfVec3d(1.5, 2.5, 3.5));
    const GfMatrix4f f(d);
    EXPECT_EQ(f[3][1], 2.5f);
    // 1.5, 2.5 and 3.5 are exact in float, so the way back to double restores the matrix bit for
    // bit. A value such as 0.1 would not survive this.
    EXPECT_EQ(GfMatrix4d(f), d);
    EXPECT_EQ(GfMatrix4d(1), GfMatrix4d().SetIdentity());
}

TEST(GfMatrix4d, EntriesSetAndGetRowAfterRow)
{
    GfMatrix4d m;
    m.Set(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    double entries[4][4];
    // Get fills the caller's array and returns a pointer to its first entry.
    EXPECT_EQ(m.Get(entries), &entries[0][0]);
    for (int i = 0; i < 16; ++i) {
        // Entry i belongs in row i / 4 and column i % 4: the value 6 sits in row 1, column 2.
        EXPECT_EQ(entries[i / 4][i % 4], i);
    }
    EXPECT_EQ(m.GetRow3(1), GfVec3d(4, 5, 6));
    m.SetRow3(1, GfVec3d(-1, -2, -3));
    // SetRow3 writes the first three columns of the row, so the 7 set earlier in the fourth column
    // remains.
    EXPECT_EQ(m.GetRow(1), GfVec4d(-1, -2, -3, 7));

    GfMatrix3d m3;
    m3.Set(1, 2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(m3, GfMatrix3d(1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(GfMatrix4d, DivisionMultipliesByTheInverse)
{
    GfMatrix4d a;
    a.SetRotate(GfRotation(GfVec3d(1, 1, 0), 30));
    a *= GfMatrix4d().SetTranslate(GfVec3d(1, -2, 3));
    const GfMatrix4d b = GfMatrix4d().SetScale(GfVec3d(2, 3, 4));
    // Dividing by b multiplies by its inverse on the right, which cancels the b applied last. The
    // scale has no zero factor, so that inverse exists.
    ExpectMatrixNear((a * b) / b, a);
    ExpectMatrixNear(a / a, GfMatrix4d(1));
}

TEST(GfMatrix4, EqualityAcrossPrecisionsComparesTheValues)
{
    const GfMatrix4f f = GfMatrix4f().SetTranslate(GfVec3f(0.5f, 1, 2));
    EXPECT_TRUE(GfMatrix4d(f) == f);
    EXPECT_TRUE(f == GfMatrix4d(f));
    // 0.1 has no exact float, so the widened float differs from the double.
    EXPECT_TRUE(GfMatrix4d(0.1) != GfMatrix4f(0.1f));
}

TEST(GfRotation, EqualityComparesAxisAndAngle)
{
    // The axis is normalised on construction, so its length does not count. Rotations that compare
    // equal also have to hash alike, or hashed containers would hold duplicates.
    EXPECT_EQ(GfRotation(GfVec3d(0, 0, 2), 45), GfRotation(GfVec3d(0, 0, 1), 45));
    EXPECT_EQ(hash_value(GfRotation(GfVec3d(0, 0, 2), 45)), hash_value(GfRotation(GfVec3d(0, 0, 1), 45)));
    // Both are the identity, yet spelled differently.
    EXPECT_NE(GfRotation(GfVec3d(1, 0, 0), 0), GfRotation(GfVec3d(0, 1, 0), 0));
    // Dividing a rotation divides its angle: 90 / 2 = 45.
    EXPECT_EQ((GfRotation(GfVec3d(0, 1, 0), 90) / 2).GetAngle(), 45);
}

TEST(GfQuat, HalfQuaternionsWidenAndLerpComponentwise)
{
    const GfQuath h(GfHalf(1.0f), GfVec3h(GfHalf(0.0f), GfHalf(0.0f), GfHalf(0.0f)));
    const GfQuatd d = h;
    EXPECT_EQ(d, GfQuatd(1, 0, 0, 0));
    const GfQuatf a(0, 1, 0, 0);
    const GfQuatf b(1, 0, 0, 0);
    const GfQuatf mid = GfLerp(0.5, a, b);
    // GfLerp mixes the components and does not normalise: halfway between (0,1,0,0) and (1,0,0,0)
    // lies (0.5,0.5,0,0), whose length is about 0.707. GfSlerp, checked below, keeps the length at
    // 1.
    EXPECT_FLOAT_EQ(mid.GetReal(), 0.5f);
    EXPECT_FLOAT_EQ(mid.GetImaginary()[0], 0.5f);
    const GfQuatf slerped = GfSlerp(0.5, a, b);
    EXPECT_NEAR(slerped.GetLength(), 1.0, 1e-6);
}

TEST(GfRange, EmptyUnionAndContainment)
{
    GfRange3d range;
    EXPECT_TRUE(range.IsEmpty());
    // The first point added to an empty range becomes both its minimum and its maximum; the second
    // then widens each axis separately. On x, 1 and -1 give [-1, 1]; on z, 3 and 5 give [3, 5].
    range.UnionWith(GfVec3d(1, 2, 3));
    range.UnionWith(GfVec3d(-1, 0, 5));
    EXPECT_FALSE(range.IsEmpty());
    EXPECT_EQ(range.GetMin(), GfVec3d(-1, 0, 3));
    EXPECT_EQ(range.GetMax(), GfVec3d(1, 2, 5));
    EXPECT_TRUE(range.Contains(GfVec3d(0, 1, 4)));
    EXPECT_FALSE(range.Contains(GfVec3d(0, 3, 4)));

    const GfRange1f r(0.25f, 2.0f);
    EXPECT_EQ(r.GetMin(), 0.25f);
    EXPECT_EQ(r.GetMax(), 2.0f);
    EXPECT_EQ(r.GetSize(), 1.75f);
    EXPECT_TRUE(GfRange1d().IsEmpty());
}

TEST(GfBBox3d, AlignedRangeVolumeAndCentroidOfAPlacedBox)
{
    GfMatrix4d placement;
    placement.SetRotate(GfRotation(GfVec3d(0, 0, 1), 45.0));
    placement.SetTranslateOnly(GfVec3d(1, 2, 3));
    const GfBBox3d box(GfRange3d(GfVec3d(-0.5), GfVec3d(0.5)), placement);

    // Turned by 45 degrees, the unit square reaches out by half its diagonal, sqrt(0.25 + 0.25),
    // about 0.707, along x and y. The rotation is about z, so z keeps its extent of 0.5 either
    // way.
    const double halfDiagonal = std::sqrt(0.5);
    const GfRange3d aligned = box.ComputeAlignedRange();
    ExpectVecNear(aligned.GetMin(), GfVec3d(1 - halfDiagonal, 2 - halfDiagonal, 2.5));
    ExpectVecNear(aligned.GetMax(), GfVec3d(1 + halfDiagonal, 2 + halfDiagonal, 3.5));
    EXPECT_NEAR(box.GetVolume(), 1.0, 1e-9);
    ExpectVecNear(box.ComputeCentroid(), GfVec3d(1, 2, 3));

    // The matrix has 2 in all four diagonal entries, yet the volume is 2*2*2 = 8: the entry at
    // [3][3] is left out, or it would be 16.
    EXPECT_NEAR(GfBBox3d(GfRange3d(GfVec3d(0), GfVec3d(1)), GfMatrix4d(2.0)).GetVolume(), 8.0, 1e-12);
    EXPECT_TRUE(GfBBox3d().ComputeAlignedRange().IsEmpty());
    EXPECT_EQ(GfBBox3d().GetVolume(), 0.0);
}

TEST(GfBBox3d, CombineKeepsASpaceBothFitIn)
{
    const GfRange3d unit(GfVec3d(0), GfVec3d(1));
    const GfBBox3d here(unit);
    const GfBBox3d shifted(unit, GfMatrix4d(1.0).SetTranslate(GfVec3d(2, 0, 0)));

    const GfBBox3d both = GfBBox3d::Combine(here, shifted);
    EXPECT_EQ(both.GetMatrix(), GfMatrix4d(1.0));
    // In the common space the first box covers x from 0 to 1 and the second from 2 to 3, so the
    // union runs from 0 to 3, gap included.
    EXPECT_EQ(both.GetRange(), GfRange3d(GfVec3d(0), GfVec3d(3, 1, 1)));
    // An empty box adds nothing, whichever side it is on, and the other box comes back with its
    // own matrix.
    EXPECT_EQ(GfBBox3d::Combine(GfBBox3d(), shifted), shifted);
    EXPECT_EQ(GfBBox3d::Combine(shifted, GfBBox3d()), shifted);

    // A flattened box is combined in the other box's space.
    GfBBox3d flat(unit, GfMatrix4d(GfVec4d(1, 1, 0, 1)));
    // The zero z scale leaves this matrix without an inverse, so the other box cannot be brought
    // into its space.
    flat.SetHasZeroAreaPrimitives(true);
    const GfBBox3d withFlat = GfBBox3d::Combine(flat, shifted);
    EXPECT_EQ(withFlat.GetMatrix(), shifted.GetMatrix());
    // The shifted box lies at x = 2, so in its space the flat box covers x from -2 to -1. Together
    // with the unit box at 0 to 1 this gives -2 to 1.
    EXPECT_EQ(withFlat.GetRange(), GfRange3d(GfVec3d(-2, 0, 0), GfVec3d(1, 1, 1)));
    EXPECT_TRUE(withFlat.HasZeroAreaPrimitives());
}

TEST(GfRange, EmptyRangesSpanFltMaxInBothPrecisions)
{
    // The bounds are inverted, with the minimum above the maximum, which is what makes the range
    // empty. The double type uses the float limit too, so code must not compare against DBL_MAX.
    EXPECT_EQ(GfRange1d().GetMin(), FLT_MAX);
    EXPECT_EQ(GfRange1d().GetMax(), -FLT_MAX);
    EXPECT_EQ(GfRange3d().GetMin(), GfVec3d(FLT_MAX));
    // An empty range is inside no range.
    EXPECT_FALSE(GfRange1f(0, 1).Contains(GfRange1f()));
    EXPECT_TRUE(GfRange1f(0, 4).Contains(GfRange1f(1, 2)));
    EXPECT_TRUE(GfRange1f(0, 1).IsOutside(GfRange1f(2, 3)));
    // Ranges are closed at both ends: these two share the value 1, so neither is outside the
    // other.
    EXPECT_FALSE(GfRange1f(0, 1).IsOutside(GfRange1f(1, 3)));
}

TEST(GfRange, IntervalArithmetic)
{
    struct Case {
        const char* name;
        GfRange1d result;
        GfRange1d expected;
    };
    const GfRange1d a(1, 2);
    const GfRange1d b(3, 5);
    const Case cases[] = {
        {"sum", a + b, GfRange1d(4, 7)},
        {"difference", a - b, GfRange1d(-4, -1)},
        {"positive factor", a * 2.0, GfRange1d(2, 4)},
        {"negative factor", -2.0 * a, GfRange1d(-4, -2)},
        {"quotient", b / -1.0, GfRange1d(-5, -3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.expected) << c.name;
    }
    GfRange3d r(GfVec3d(0), GfVec3d(1));
    r *= -1.0;
    EXPECT_EQ(r, GfRange3d(GfVec3d(-1), GfVec3d(0)));
}

TEST(GfRange, DoubleRangesWidenFloatRanges)
{
    const GfRange1f f(0.1f, 2.0f);
    const GfRange1d d = f;
    // Widening keeps the float's value: the minimum is the float nearest to 0.1, not the double
    // 0.1. That is also why the range built from double literals differs below.
    EXPECT_EQ(d.GetMin(), double(0.1f));
    EXPECT_TRUE(d == f);
    EXPECT_TRUE(f == d);
    EXPECT_TRUE(GfRange1d(0.1, 2.0) != f);
    const GfRange3d d3 = GfRange3f(GfVec3f(1), GfVec3f(2));
    EXPECT_EQ(d3.GetMax(), GfVec3d(2));
}

TEST(GfMath, MinAndMaxOfSeveralValues)
{
    // The expected value is neither first nor last in either call, so returning an end argument
    // would not pass.
    EXPECT_EQ(GfMin(3.0, 1.0, 2.0), 1.0);
    EXPECT_EQ(GfMax(1, 5, 2, 4, 3), 5);
}

TEST(GfRect2i, InclusiveCorners)
{
    const GfRect2i rect(GfVec2i(0, 0), 640, 480);
    // The maximum is the last pixel inside, 0 + 640 - 1 = 639. The width has to add that 1 back:
    // 639 - 0 + 1 = 640.
    EXPECT_EQ(rect.GetMax(), GfVec2i(639, 479));
    EXPECT_EQ(rect.GetWidth(), 640);
    EXPECT_EQ(rect.GetHeight(), 480);
    EXPECT_TRUE(GfRect2i().IsNull());
    EXPECT_TRUE(GfRect2i().IsEmpty());
}

TEST(GfLerp, ScalarsVectorsAndMatrices)
{
    EXPECT_DOUBLE_EQ(GfLerp(0.25, 0.0, 4.0), 1.0);
    EXPECT_EQ(GfLerp(0.5, GfVec3f(0, 0, 0), GfVec3f(2, 4, 6)), GfVec3f(1, 2, 3));
    GfMatrix4d a(1);
    GfMatrix4d b;
    b.SetTranslate(GfVec3d(2, 0, 0));
    // Matrices are mixed entry by entry: halfway between a translation of 0 and one of 2 is 1.
    EXPECT_DOUBLE_EQ(GfLerp(0.5, a, b)[3][0], 1.0);
}

} // namespace
