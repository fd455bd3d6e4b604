/*
 * Tests curves at two levels. A SceneCurve holds points and attributes and can be read by whole
 * index or evaluated at a fractional place. A SceneCurves set creates such curves, and BuildCurves
 * samples them into flat arrays, with vertexCounts telling how many samples belong to each curve.
 * An attribute array is either empty or has one entry per sample of the whole set, so curves
 * lacking an attribute that another one has are filled up with a default.
 */
#include "Scene/SceneCurve.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;

void ExpectNear(Vec3 const& actual, Vec3 const& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Appends to the points already there, so calling it twice lengthens the curve.
void AddPoints(SceneCurve* curve, std::vector<Vec3> const& points)
{
    for (Vec3 const& p : points) curve->AddPoint(p);
}

const std::vector<Vec3> kFourPoints = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};

} // namespace

TEST(SceneCurve, LinearCurveBuiltWithTwoSteps)
{
    SceneCurves set(kSceneCurveLinear, false);
    AddPoints(set.AddCurve(kSceneCurveDefault), kFourPoints);
    Vec3 origin;
    set.BuildCurves(origin, 1.0f, 24.0f, 2);

    // Four points make three segments, and two steps on each plus the closing point give 3 * 2 + 1
    // = 7 samples.
    ASSERT_EQ(set.vertexCounts, std::vector<int32_t>{7});
    ASSERT_EQ(set.positions.size(), 7u);
    // With two steps the given points land on the even samples 0, 2, 4 and 6, and the odd ones are
    // midpoints.
    for (size_t i = 0; i < kFourPoints.size(); ++i) ExpectNear(set.positions[2 * i], kFourPoints[i]);
    ExpectNear(set.positions[1], Vec3(0.5f, 1.0f, 0.0f));
    // Only one set of points was given, so there is nothing to derive motion from.
    EXPECT_TRUE(set.motionVectors.empty());
    EXPECT_TRUE(set.colors.empty());
}

TEST(SceneCurve, BezierRunsFromFirstToFourthPoint)
{
    SceneCurves set(kSceneCurveBezier, false);
    AddPoints(set.AddCurve(kSceneCurveDefault), kFourPoints);
    Vec3 origin;
    set.BuildCurves(origin, 1.0f, 24.0f, 2);

    // The number of samples depends on the number of points as for a linear curve, although the
    // four points form one Bezier span.
    ASSERT_EQ(set.positions.size(), 7u);
    EXPECT_EQ(set.positions.front(), kFourPoints[0]);
    EXPECT_EQ(set.positions.back(), kFourPoints[3]);
    const Vec3 p0 = kFourPoints[0], p1 = kFourPoints[1], p2 = kFourPoints[2], p3 = kFourPoints[3];
    // Sample 3 of 0 to 6 lies at half the span, where the cubic Bernstein weights are 1/8, 3/8,
    // 3/8 and 1/8.
    ExpectNear(set.positions[3], Vec3((p0.x + 3 * p1.x + 3 * p2.x + p3.x) / 8, (p0.y + 3 * p1.y + 3 * p2.y + p3.y) / 8,
                                      (p0.z + 3 * p1.z + 3 * p2.z + p3.z) / 8));
}

struct TwoPointCase {
    std::string name;
    SceneCurveType type;
};

void PrintTo(TwoPointCase const& c, std::ostream* os) { *os << c.name; }

class SceneCurveTwoPoints : public testing::TestWithParam<TwoPointCase> {};

// With repeated end neighbours the interpolating kinds stay on the segment.
TEST_P(SceneCurveTwoPoints, StaysOnTheStraightSegment)
{
    // MakeSceneCurve returns a plain pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<SceneCurve> curve(MakeSceneCurve(GetParam().type));
    EXPECT_EQ(curve->Type(), GetParam().type);
    const Vec3 a(1, 0, 0), b(3, 4, -2);
    curve->AddPoint(a);
    curve->AddPoint(b);
    for (float t : {0.0f, 0.25f, 0.5f, 0.75f}) {
        // The cubic for end points doubled as their own neighbours, where the slope at both ends
        // is half the distance. At t = 0.25 it gives 0.203, so the point stays on the line but
        // doesn't move along it evenly.
        const float s = t / 2 + 3 * t * t / 2 - t * t * t;
        ExpectNear(curve->Point(static_cast<double>(t)),
                   Vec3(a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SceneCurveTwoPoints,
                         testing::Values(TwoPointCase{"Cubic", kSceneCurveCubic},
                                         TwoPointCase{"CatmulRom", kSceneCurveCatmulRom},
                                         TwoPointCase{"Hermite", kSceneCurveHermite}),
                         [](auto const& info) { return info.param.name; });

TEST(SceneCurve, BSplineApproximatesItsPoints)
{
    SceneBSplineCurve curve;
    const Vec3 a(1, 0, 0), b(7, 6, 0);
    curve.AddPoint(a);
    curve.AddPoint(b);
    // At t = 0 the weights are 1/6, 4/6 and 1/6, and the repeated first point takes two of them.
    // The curve thus starts at (2, 1, 0) and not at the first point itself.
    ExpectNear(curve.Point(0.0), Vec3((5 * a.x + b.x) / 6, (5 * a.y + b.y) / 6, 0));
}

TEST(SceneCurve, IndexRuleWrapsClosedAndClampsOpenCurves)
{
    SceneCurve curve;
    AddPoints(&curve, kFourPoints);
    // The LL suffix selects the overload that reads by index. The one taking a double evaluates
    // the curve, and a plain int would fit both equally well.
    EXPECT_EQ(curve.Point(-1LL), kFourPoints[0]);
    EXPECT_EQ(curve.Point(4LL), kFourPoints[3]);
    curve.SetLoop(true);
    EXPECT_EQ(curve.Point(-1LL), kFourPoints[3]);
    EXPECT_EQ(curve.Point(4LL), kFourPoints[0]);
    // In C++ -9 % 4 is -1, so the remainder has to be raised by 4 to reach the valid index 3.
    EXPECT_EQ(curve.LoopIndex(-9, 4), 3);
}

TEST(SceneCurve, EmptyListsGiveTheirEmptyValues)
{
    SceneCurve curve;
    curve.SetDefaultWidth(0.5f);
    EXPECT_EQ(curve.Point(0LL), Vec3());
    // With no points there is no place along the curve to compute, so W is 0.
    EXPECT_EQ(curve.W(3LL), 0.0f);
    EXPECT_EQ(curve.UVW(0LL), Vec3());
    AddPoints(&curve, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // A missing width or float channel falls back to the default width, whereas missing colours
    // and UVs read as zero.
    EXPECT_EQ(curve.Width(2LL), 0.5f);
    EXPECT_EQ(curve.Float(1, 2LL), 0.5f);
    EXPECT_EQ(curve.Color(1.5), Vec3());
    EXPECT_EQ(curve.UV(1LL), Vec2());

    // W without Ws: the place along the curve.
    const std::vector<float> expected = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (long long i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(curve.W(i), expected[static_cast<size_t>(i)]);
    // Five points span four segments, so place 1.5 is 1.5 / 4 = 0.375 of the way.
    EXPECT_FLOAT_EQ(curve.W(1.5), 0.375f);
}

TEST(SceneCurve, FloatChannelsOutsideZeroToThreeAreIgnored)
{
    SceneCurve curve;
    curve.SetDefaultWidth(0.5f);
    AddPoints(&curve, {{0, 0, 0}, {1, 0, 0}});
    for (int channel : {-1, 4, 1000}) {
        // Two values for two points would make the channel complete if they were stored, so the
        // checks below would notice.
        curve.AddFloat(channel, 7.0f);
        curve.AddFloat(channel, 7.0f);
        EXPECT_EQ(curve.NumFloats(channel), 0u) << channel;
        EXPECT_EQ(curve.Float(channel, 1LL), 0.5f) << channel;
        EXPECT_EQ(curve.Float(channel, 0.5), 0.5f) << channel;
    }
    SceneCurves curves(kSceneCurveLinear, false);
    // BuildFloats is called directly, so the sample places that it works from are filled in by
    // hand.
    curves.sampleParameters = {{0.0f, 1.0f}};
    curves.BuildFloats(&curve, 4);
    for (auto const& floats : curves.floats) EXPECT_TRUE(floats.empty());
}

TEST(SceneCurve, SetPointIgnoresIndicesOutsideTheList)
{
    SceneCurve curve;
    AddPoints(&curve, {{0, 0, 0}, {1, 0, 0}});
    curve.SetPoint(-1, Vec3(9, 9, 9));
    // Index 2 is one past the end. SetPoint only replaces points and never appends, and for the
    // empty second list even index 0 lies outside.
    curve.SetPoint(2, Vec3(9, 9, 9));
    curve.SetPoint1(0, Vec3(9, 9, 9));
    EXPECT_EQ(curve.NumPoints(), 2u);
    EXPECT_EQ(curve.NumPoints1(), 0u);
    curve.SetPoint(1, Vec3(5, 0, 0));
    EXPECT_EQ(curve.Point(1LL), Vec3(5, 0, 0));
}

TEST(SceneCurve, ClearKeepsFloatChannelsWidthAndLoop)
{
    SceneCurve curve;
    curve.AddPoint(Vec3(1, 0, 0));
    curve.AddUVW(Vec3(0.1f, 0.2f, 0.3f));
    curve.AddFloat(2, 4.0f);
    curve.SetDefaultWidth(2.0f);
    curve.SetLoop(true);
    EXPECT_EQ(curve.NumUVWs(), 1u);
    curve.Clear();
    EXPECT_EQ(curve.NumPoints(), 0u);
    EXPECT_EQ(curve.NumUVWs(), 0u);
    // Float channels outlive Clear(), so a curve that is filled again still carries its old values
    // there.
    EXPECT_EQ(curve.NumFloats(2), 1u);
    EXPECT_EQ(curve.DefaultWidth(), 2.0f);
    EXPECT_TRUE(curve.Loop());
}

TEST(SceneCurve, AttributeOfOneCurveIsBuiltForAll)
{
    SceneCurves set(kSceneCurveLinear, false);
    AddPoints(set.AddCurve(kSceneCurveDefault), {{0, 0, 0}, {1, 0, 0}});
    SceneCurve* coloured = set.AddCurve(kSceneCurveDefault);
    AddPoints(coloured, {{0, 1, 0}, {1, 1, 0}});
    coloured->AddColor(Vec3(1, 0, 0));
    coloured->AddColor(Vec3(0, 0, 1));
    Vec3 origin;
    set.BuildCurves(origin, 0.0f, 24.0f, 1);

    ASSERT_EQ(set.colors.size(), 4u);
    // The first curve has no colours of its own. Its two zero entries keep the second curve's
    // colours at samples 2 and 3, in step with the positions.
    EXPECT_EQ(set.colors[0], Vec3());
    EXPECT_EQ(set.colors[1], Vec3());
    EXPECT_EQ(set.colors[2], Vec3(1, 0, 0));
    EXPECT_EQ(set.colors[3], Vec3(0, 0, 1));
    EXPECT_TRUE(set.widths.empty());
}

TEST(SceneCurve, MotionIsMidpointAndScaledDifference)
{
    SceneCurves set(kSceneCurveLinear, false);
    SceneCurve* curve = set.AddCurve(kSceneCurveDefault);
    AddPoints(curve, {{0, 0, 0}, {4, 0, 0}});
    // Gives each point a second position. BuildCurves places the sample midway between the two and
    // takes their difference as motion.
    curve->AddPoint1(Vec3(2, 2, 0));
    curve->AddPoint1(Vec3(6, 2, 0));
    curve->AddWidth(3.0f);
    curve->AddWidth(5.0f);
    Vec3 origin(1, 0, 0);
    set.BuildCurves(origin, 2.0f, 24.0f, 1);

    ASSERT_EQ(set.positions.size(), 2u);
    ASSERT_EQ(set.motionVectors.size(), 2u);
    // Midway between (0, 0, 0) and (2, 2, 0) is (1, 1, 0). Less the origin that is (0, 1, 0), and
    // the scale of 2 halves it. The motion (2, 2, 0) is halved as well but doesn't involve the
    // origin.
    ExpectNear(set.positions[0], Vec3(0.0f, 0.5f, 0.0f));
    ExpectNear(set.positions[1], Vec3(2.0f, 0.5f, 0.0f));
    ExpectNear(set.motionVectors[0], Vec3(1.0f, 1.0f, 0.0f));
    // Widths pass through as given, without the scale.
    EXPECT_EQ(set.widths, (std::vector<float>{3.0f, 5.0f}));
}

TEST(SceneCurve, AddCurveKinds)
{
    SceneCurves set(kSceneCurveHermite, false);
    EXPECT_EQ(set.AddCurve(kSceneCurveDefault)->Type(), kSceneCurveHermite);
    EXPECT_EQ(set.AddCurve(kSceneCurveLinear)->Type(), kSceneCurveLinear);
    // An unknown kind becomes linear and doesn't take the set's own kind, which only
    // kSceneCurveDefault selects.
    EXPECT_EQ(set.AddCurve(7)->Type(), kSceneCurveLinear);
    EXPECT_EQ(set.AddCurve(-3)->Type(), kSceneCurveLinear);
    EXPECT_NE(dynamic_cast<SceneBezierCurve*>(set.AddCurve(kSceneCurveBezier)), nullptr);
}

// An empty curve has every attribute "for all of its points": it must neither
// switch attributes on for the others nor break the sample count.
TEST(SceneCurve, CurveWithoutPointsChangesNothingForTheOthers)
{
    SceneCurves set(kSceneCurveLinear, true);
    set.AddCurve(kSceneCurveDefault);
    AddPoints(set.AddCurve(kSceneCurveDefault), {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    Vec3 origin;
    set.BuildCurves(origin, 1.0f, 24.0f, 2);

    // The empty curve keeps its entry, so the counts still match the curves one to one. Counting
    // segments as for the others, (0 - 1) * 2 + 1, would give -1.
    EXPECT_EQ(set.vertexCounts, (std::vector<int32_t>{0, 5}));
    EXPECT_EQ(set.positions.size(), 5u);
    EXPECT_TRUE(set.motionVectors.empty());
    EXPECT_TRUE(set.colors.empty());
    EXPECT_TRUE(set.uvs.empty());
    EXPECT_TRUE(set.wPairs.empty());
    EXPECT_TRUE(set.widths.empty());
    for (auto const& channel : set.floats) EXPECT_TRUE(channel.empty());
}

TEST(SceneCurve, WPairsNeedTheSwitchAndWs)
{
    for (bool wSwitch : {false, true}) {
        SceneCurves set(kSceneCurveLinear, wSwitch);
        SceneCurve* curve = set.AddCurve(kSceneCurveDefault);
        AddPoints(curve, {{0, 0, 0}, {1, 0, 0}});
        // The third component is the W that the pairs below are built from.
        curve->AddUVW(Vec3(0, 0, 0.2f));
        curve->AddUVW(Vec3(1, 0, 0.6f));
        Vec3 origin;
        set.BuildCurves(origin, 1.0f, 24.0f, 2);

        EXPECT_EQ(set.uvs.size(), 3u);
        if (!wSwitch) {
            EXPECT_TRUE(set.wPairs.empty());
            // Without the switch there are no pairs, and indexing the empty list below would be
            // out of bounds.
            continue;
        }
        ASSERT_EQ(set.wPairs.size(), 3u);
        EXPECT_FLOAT_EQ(set.wPairs[0].x, 0.4f);
        // The y part follows W along the curve: 0.2 at the start, 0.4 halfway and 0.6 at the end.
        EXPECT_FLOAT_EQ(set.wPairs[0].y, 0.2f);
        EXPECT_FLOAT_EQ(set.wPairs[1].y, 0.4f);
        EXPECT_FLOAT_EQ(set.wPairs[2].y, 0.6f);
    }
}
