// Conformance of cameraUtil's window conforming: every policy against a
// target that is narrower and one that is wider than the window, in each of
// the window encodings, and the projection-matrix form with mirroring and an
// off-centre frustum.

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/range2d.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/imaging/cameraUtil/conformWindow.h"

#include <gtest/gtest.h>

#include <cmath>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// Hosts and plug-ins store the policy as a plain number.
static_assert(CameraUtilMatchVertically == 0);
static_assert(CameraUtilMatchHorizontally == 1);
static_assert(CameraUtilFit == 2);
static_assert(CameraUtilCrop == 3);
static_assert(CameraUtilDontConform == 4);

struct ConformCase {
    const char *name;
    CameraUtilConformWindowPolicy policy;
    double targetAspect;
    // The 2 x 1 window (aspect 2) after conforming.
    double width;
    double height;
};

const ConformCase kConformCases[] = {
    {"MatchVerticallyNarrower", CameraUtilMatchVertically, 1.0, 1.0, 1.0},
    {"MatchVerticallyWider", CameraUtilMatchVertically, 4.0, 4.0, 1.0},
    {"MatchHorizontallyNarrower", CameraUtilMatchHorizontally, 1.0, 2.0, 2.0},
    {"MatchHorizontallyWider", CameraUtilMatchHorizontally, 4.0, 2.0, 0.5},
    {"FitNarrowerGrowsHeight", CameraUtilFit, 1.0, 2.0, 2.0},
    {"FitWiderGrowsWidth", CameraUtilFit, 4.0, 4.0, 1.0},
    {"CropNarrowerShrinksWidth", CameraUtilCrop, 1.0, 1.0, 1.0},
    {"CropWiderShrinksHeight", CameraUtilCrop, 4.0, 2.0, 0.5},
    {"DontConformNarrower", CameraUtilDontConform, 1.0, 2.0, 1.0},
    {"DontConformWider", CameraUtilDontConform, 4.0, 2.0, 1.0},
};

class ConformWindowTest : public ::testing::TestWithParam<ConformCase> {
};

TEST_P(ConformWindowTest, SizeWindow)
{
    const ConformCase &c = GetParam();
    const GfVec2d result =
        CameraUtilConformedWindow(GfVec2d(2.0, 1.0), c.policy, c.targetAspect);
    EXPECT_DOUBLE_EQ(result[0], c.width);
    EXPECT_DOUBLE_EQ(result[1], c.height);
}

TEST_P(ConformWindowTest, RangeAndScreenWindowKeepTheirCentre)
{
    const ConformCase &c = GetParam();
    // Centred on (1, 2): x in [0, 2], y in [1.5, 2.5].
    const GfRange2d window(GfVec2d(0.0, 1.5), GfVec2d(2.0, 2.5));
    const GfRange2d range =
        CameraUtilConformedWindow(window, c.policy, c.targetAspect);
    EXPECT_DOUBLE_EQ(range.GetMin()[0], 1.0 - c.width / 2.0);
    EXPECT_DOUBLE_EQ(range.GetMax()[0], 1.0 + c.width / 2.0);
    EXPECT_DOUBLE_EQ(range.GetMin()[1], 2.0 - c.height / 2.0);
    EXPECT_DOUBLE_EQ(range.GetMax()[1], 2.0 + c.height / 2.0);

    // (left, right, bottom, top)
    const GfVec4d screen = CameraUtilConformedWindow(
        GfVec4d(0.0, 2.0, 1.5, 2.5), c.policy, c.targetAspect);
    EXPECT_DOUBLE_EQ(screen[0], range.GetMin()[0]);
    EXPECT_DOUBLE_EQ(screen[1], range.GetMax()[0]);
    EXPECT_DOUBLE_EQ(screen[2], range.GetMin()[1]);
    EXPECT_DOUBLE_EQ(screen[3], range.GetMax()[1]);
}

TEST_P(ConformWindowTest, ProjectionMatrixScalesInverselyToTheWindow)
{
    const ConformCase &c = GetParam();
    // x scale 0.5 and y scale 1 frame a window of aspect 2; the x axis is
    // mirrored and the frustum is shifted off centre in both directions.
    GfMatrix4d projection(1.0);
    projection[0][0] = -0.5;
    projection[1][1] = 1.0;
    projection[2][0] = 0.25;
    projection[2][1] = 0.5;
    projection[3][0] = 0.125;
    projection[3][1] = 0.75;

    const GfMatrix4d result =
        CameraUtilConformedWindow(projection, c.policy, c.targetAspect);
    const double xScale = 1.0 / c.width;  // the window width was 2 for 0.5
    const double yScale = 1.0 / c.height; // the height was 1 for 1
    EXPECT_DOUBLE_EQ(result[0][0], -xScale);
    EXPECT_DOUBLE_EQ(result[1][1], yScale);
    // Off-centre terms follow their axis' scale, keeping the mirrored sign.
    EXPECT_DOUBLE_EQ(result[2][0], 0.25 * xScale / 0.5);
    EXPECT_DOUBLE_EQ(result[3][0], 0.125 * xScale / 0.5);
    EXPECT_DOUBLE_EQ(result[2][1], 0.5 * yScale);
    EXPECT_DOUBLE_EQ(result[3][1], 0.75 * yScale);
    EXPECT_DOUBLE_EQ(result[2][2], 1.0);
    EXPECT_DOUBLE_EQ(result[3][3], 1.0);
}

INSTANTIATE_TEST_SUITE_P(PolicyByAspect, ConformWindowTest,
                         ::testing::ValuesIn(kConformCases),
                         [](const ::testing::TestParamInfo<ConformCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(ConformWindowDegenerateTest, WindowsAndAspectsStayFinite)
{
    const GfVec2d flat =
        CameraUtilConformedWindow(GfVec2d(2.0, 0.0), CameraUtilFit, 1.0);
    EXPECT_TRUE(std::isfinite(flat[0]) && std::isfinite(flat[1]));

    const GfVec2d noAspect = CameraUtilConformedWindow(
        GfVec2d(2.0, 1.0), CameraUtilMatchHorizontally, 0.0);
    EXPECT_TRUE(std::isfinite(noAspect[0]) && std::isfinite(noAspect[1]));

    GfMatrix4d zeroScale(1.0);
    zeroScale[1][1] = 0.0;
    const GfMatrix4d result =
        CameraUtilConformedWindow(zeroScale, CameraUtilCrop, 0.0);
    for (int r = 0; r < 4; ++r) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_TRUE(std::isfinite(result[r][col])) << r << " " << col;
        }
    }
}

} // namespace
