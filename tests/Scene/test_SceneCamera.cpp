/*
 * Tests how a camera turns its inputs into what a renderer needs: eye, target and up vectors from
 * the transformation, and a horizontal angle from the lens fields and the window policy.
 * SetupCamera() is the step that derives these values and returns whether one of them changed, so
 * tests set the inputs, call it and then read the results. Sample times take another path:
 * SetShutter computes them at once, with the count kept by the scene. Further checks cover the
 * camera's identity, its sample counts, its matrices and its share in the scene bounds.
 */
#include "Scene/SceneCamera.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Vec3 = QuorelVec::Vec3<float>;

// 180 / pi, to turn the radians of std::atan into degrees.
constexpr float kDegrees = 57.29577951308232f;

// A default SceneMatrix is the identity. The offset goes into the last row, so row 3 is where the
// camera reads its position.
SceneMatrix Translation(double x, double y, double z)
{
    SceneMatrix m;
    m(3, 0) = x;
    m(3, 1) = y;
    m(3, 2) = z;
    return m;
}

void ExpectNear(Vec3 actual, Vec3 expected, char const* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

class SceneCameraTest : public testing::Test {
protected:
    // Passes a single sample at time 0, which gives the camera one position, target and up vector.
    void SetTransform(SceneMatrix const& m)
    {
        const float time = 0.0f;
        camera->SetTransformation(1, &time, m.Data());
    }

    // Members are initialised in the order of their declaration, so the scene must stay above the
    // camera that is built on it.
    OutputScene scene;
    Scene& root = scene;
    OutputSceneCamera* camera = new OutputSceneCamera(&scene); // owned by the registry
};

TEST_F(SceneCameraTest, IsItsOwnHashAndEqualsNothing)
{
    // The cast to SceneCamera comes before the address is taken, because a base class part may
    // start at another address than the whole object.
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(static_cast<SceneCamera*>(camera)));
    EXPECT_EQ(camera->GetHash(), SceneHashValue(address, address));
    // Even compared with itself a camera is not equal, so a search by equality never finds a match
    // for it.
    EXPECT_FALSE(camera->IsEqual(static_cast<SceneItem const*>(camera)));

    EXPECT_EQ(camera->BeautySamples(), 128);
    EXPECT_EQ(camera->InfoSamples(), 1);
    // 50 is only a starting value. The first SetupCamera() replaces it with the angle that follows
    // from the lens fields.
    EXPECT_EQ(camera->FOV(), 50.0f);
    EXPECT_TRUE(camera->SetupCamera());
    EXPECT_NEAR(camera->FOV(), 23.67f, 0.01f);
    EXPECT_FALSE(camera->SetupCamera()) << "nothing changed since";
}

TEST_F(SceneCameraTest, SampleCountsAreNormalisedAndOnlyChangesDirty)
{
    struct Row {
        bool info; // info samples, else beauty samples
        int given, stored;
    };
    // Counts below 1 become 1000 for beauty samples but 1 for info samples.
    const Row rows[] = {{false, 0, 1000}, {false, -5, 1000}, {false, 1, 1},
                        {true, 4, 4},     {true, 0, 1},      {true, 1, 1}};
    for (Row const& row : rows) {
        // The first call's result is dropped because the rows share one camera: for -5, the 1000
        // from the row before is already stored.
        auto set = [&] { return row.info ? camera->SetInfoSamples(row.given) : camera->SetBeautySamples(row.given); };
        set();
        EXPECT_EQ(row.info ? camera->InfoSamples() : camera->BeautySamples(), row.stored) << "given " << row.given;
        // Clears the flag the first call may have raised, so the repeated call alone answers for
        // CheckDirty().
        camera->Dirty();
        EXPECT_FALSE(set()) << "repeating " << row.given;
        EXPECT_FALSE(camera->CheckDirty()) << "repeating " << row.given;
    }
    EXPECT_TRUE(camera->SetFOVPolicy(SceneCameraFOVFit));
    EXPECT_TRUE(camera->CheckDirty());
}

TEST_F(SceneCameraTest, EyeTargetAndUpFollowTheTransform)
{
    SceneMatrix flattened;
    // Row 2 is the camera's z axis. With zero length it gives no viewing direction, and the camera
    // has to fall back to -z.
    flattened(2, 0) = flattened(2, 1) = flattened(2, 2) = 0.0;
    SceneMatrix turned; // a quarter turn about y: looking down -x
    turned(0, 0) = 0;
    turned(0, 2) = -1;
    turned(2, 0) = 1;
    turned(2, 2) = 0;
    turned(3, 0) = 5;
    struct Row {
        char const* name;
        SceneMatrix transform;
        Vec3 position, target, up;
    };
    // In these rows the target lies as far ahead as the origin does along the view direction, but
    // at least 0.1. From z = 10 looking down -z that is 10 units, which ends at the origin. From z
    // = -10 the origin lies behind, so the minimum applies and the target is at -10.1.
    const Row rows[] = {
        {"identity", SceneMatrix(), {0, 0, 0}, {0, 0, -0.1f}, {0, 1, 0}},
        {"behind the origin", Translation(0, 0, 10), {0, 0, 10}, {0, 0, 0}, {0, 1, 0}},
        {"past the origin: never closer than 0.1", Translation(0, 0, -10), {0, 0, -10}, {0, 0, -10.1f}, {0, 1, 0}},
        {"turned", turned, {5, 0, 0}, {0, 0, 0}, {0, 1, 0}},
        {"flattened: looks down -z", flattened, {0, 0, 0}, {0, 0, -0.1f}, {0, 1, 0}},
    };
    for (Row const& row : rows) {
        SetTransform(row.transform);
        camera->SetupCamera();
        ExpectNear(camera->Position(), row.position, row.name);
        ExpectNear(camera->Target(), row.target, row.name);
        ExpectNear(camera->Up(), row.up, row.name);
    }
}

TEST_F(SceneCameraTest, SampleTimesAloneLeaveTheVectorsAlone)
{
    const SceneMatrix m[2] = {Translation(0, 0, 1), Translation(0, 0, 3)};
    // Two matrices of 16 doubles each, one directly after the other.
    std::vector<double> both(32);
    std::copy(m[0].Data(), m[0].Data() + 16, both.begin());
    std::copy(m[1].Data(), m[1].Data() + 16, both.begin() + 16);
    const float wide[2] = {-0.25f, 0.25f}, narrow[2] = {-0.1f, 0.1f};

    camera->SetTransformation(2, wide, both.data());
    EXPECT_TRUE(camera->SetupCamera());
    ASSERT_EQ(camera->Positions().times, (std::vector<float>{-0.25f, 0.25f}));
    EXPECT_EQ(camera->Positions().values[1], (Vec3{0, 0, 3}));

    ASSERT_TRUE(camera->SetTransformation(2, narrow, both.data()));
    // The new times count as a changed transformation, but the vectors derived from it are the
    // same. SetupCamera() therefore reports nothing and keeps the vectors together with their old
    // times.
    EXPECT_FALSE(camera->SetupCamera());
    EXPECT_EQ(camera->Positions().times, (std::vector<float>{-0.25f, 0.25f}));
    EXPECT_EQ(camera->Targets().times, camera->Positions().times);
    EXPECT_EQ(camera->Ups().times, camera->Positions().times);
}

// The horizontal angle of film back 36 x 24 at focal length 50 follows a
// target aspect through the tangent of the half angle, per window policy.
TEST_F(SceneCameraTest, FieldOfViewFollowsTheWindowPolicy)
{
    // 0.36 is 36 / (2 * 50), half the film width over the focal length.
    const float base = 2.0f * std::atan(0.36f) * kDegrees; // 39.6
    auto adapted = [](float r) { return 2.0f * std::atan(r * 0.36f) * kDegrees; };
    // The film's own aspect is 36 / 24 = 1.5. A target of 2 scales the tangent to 0.48, or 51.3
    // degrees, and a target of 1 scales it to 0.24, or 27.0 degrees.
    const float wider = adapted(2.0f / 1.5f), narrower = adapted(1.0f / 1.5f);
    struct Row {
        SceneCameraFOVPolicy policy;
        float aspect, fov;
    };
    // Matching vertically adapts the horizontal angle both ways, Fit only widens it, Crop only
    // narrows it, and the other two leave it alone. An aspect of 0 or NaN is ignored.
    const Row rows[] = {
        {SceneCameraFOVMatchVertically, 2.0f, wider},   {SceneCameraFOVMatchVertically, 1.0f, narrower},
        {SceneCameraFOVMatchHorizontally, 2.0f, base},  {SceneCameraFOVMatchHorizontally, 1.0f, base},
        {SceneCameraFOVFit, 2.0f, wider},               {SceneCameraFOVFit, 1.0f, base},
        {SceneCameraFOVCrop, 2.0f, base},               {SceneCameraFOVCrop, 1.0f, narrower},
        {SceneCameraFOVDontConform, 2.0f, base},        {SceneCameraFOVDontConform, 1.0f, base},
        {SceneCameraFOVMatchVertically, 1.5f, base},    {SceneCameraFOVMatchVertically, 0.0f, base},
        {SceneCameraFOVMatchVertically, NAN, base},
    };
    // The focal length isn't set here, so the expected angles depend on its default of 50.
    camera->horizontalAperture = 36.0f;
    camera->verticalAperture = 24.0f;
    for (Row const& row : rows) {
        camera->SetFOVPolicy(row.policy);
        camera->SetTargetAspectRatio(row.aspect);
        camera->SetupCamera();
        EXPECT_NEAR(camera->FOV(), row.fov, 1e-3f) << "policy " << row.policy << ", aspect " << row.aspect;
    }
    // These three lines check the test's own expected values against numbers worked out by hand.
    EXPECT_NEAR(base, 39.6f, 0.05f);
    EXPECT_NEAR(wider, 51.3f, 0.05f);
    EXPECT_NEAR(narrower, 27.0f, 0.05f);

    // 90 degrees widened by 1.3 is 104.9, not 117.
    camera->horizontalAperture = 100.0f;
    camera->verticalAperture = 100.0f;
    // The tangent of the half angle is 100 / (2 * 50) = 1. Multiplied by 1.3 it gives a half angle
    // of 52.4 degrees. Scaling the angle itself would give the 117.
    camera->SetFOVPolicy(SceneCameraFOVMatchVertically);
    camera->SetTargetAspectRatio(1.3f);
    camera->SetupCamera();
    EXPECT_NEAR(camera->FOV(), 104.9f, 0.05f);
}

TEST_F(SceneCameraTest, DegenerateLensesGiveAStableAngle)
{
    camera->focalLength = 0.0f;
    camera->SetupCamera();
    // As the focal length goes to zero the half angle approaches 90 degrees, which makes 180 in
    // full.
    EXPECT_FLOAT_EQ(camera->FOV(), 180.0f);

    // The focal length is still 0, so both the lens ratio and the film's aspect are now 0 / 0,
    // which in plain float arithmetic is NaN.
    camera->horizontalAperture = 0.0f;
    camera->verticalAperture = 0.0f;
    camera->SetTargetAspectRatio(2.0f);
    camera->SetFOVPolicy(SceneCameraFOVMatchVertically);
    camera->SetupCamera();
    EXPECT_FALSE(std::isnan(camera->FOV()));
    // A NaN differs from itself, so a stored one would make each SetupCamera() report a change.
    EXPECT_FALSE(camera->SetupCamera()) << "no NaN that changes on every call";
}

TEST_F(SceneCameraTest, MatricesChangeOnAnyElement)
{
    EXPECT_FALSE(camera->SetView(SceneMatrix()));
    EXPECT_TRUE(camera->SetView(Translation(0, 0, 1))) << "translation row only";
    SceneMatrix nan;
    nan(0, 1) = NAN;
    EXPECT_TRUE(camera->SetProjection(nan));
    // Elements must be compared as numbers. A comparison of the bytes would find the two matrices
    // equal.
    EXPECT_TRUE(camera->SetProjection(nan)) << "a NaN element always counts";

    SceneMatrix out;
    camera->View(out);
    EXPECT_EQ(out, Translation(0, 0, 1));
}

TEST_F(SceneCameraTest, ShutterResamplesWithTheScenesSampleCount)
{
    root.SetMotionBlurSamples(3);
    root.timeSamplesChanged = false;
    // The camera was never passed to SetCamera, so the scene's new count hasn't reached it yet.
    // SetShutter fetches it, and the missing times alone count as a change.
    EXPECT_TRUE(camera->SetShutter(-0.25f, 0.25f)) << "one time, three wanted";
    EXPECT_TRUE(root.timeSamplesChanged);
    EXPECT_EQ(camera->Samples().times, (std::vector<float>{-0.25f, 0.0f, 0.25f}));

    root.timeSamplesChanged = false;
    EXPECT_FALSE(camera->SetShutter(-0.25f, 0.25f));
    EXPECT_FALSE(root.timeSamplesChanged);
    EXPECT_TRUE(camera->SetShutter(0.0f, 0.5f));
    EXPECT_EQ(camera->Samples().times, (std::vector<float>{0.0f, 0.25f, 0.5f}));
    EXPECT_FLOAT_EQ(camera->ShutterOpen(), 0.0f);
}

TEST_F(SceneCameraTest, BoundsGrowByEveryPosition)
{
    const float times[2] = {0.0f, 1.0f};
    std::vector<double> both(32);
    const SceneMatrix a = Translation(-1, 2, 3), b = Translation(4, -5, 6);
    std::copy(a.Data(), a.Data() + 16, both.begin());
    std::copy(b.Data(), b.Data() + 16, both.begin() + 16);
    camera->SetTransformation(2, times, both.data());
    // AddBounds reads the derived positions, so SetupCamera() has to run first.
    camera->SetupCamera();

    SceneBounds bounds;
    camera->AddBounds(bounds);
    // Each axis takes its limits separately: the smallest x comes from the first position, the
    // smallest y from the second.
    EXPECT_EQ(bounds.minX, -1.0f);
    EXPECT_EQ(bounds.maxX, 4.0f);
    EXPECT_EQ(bounds.minY, -5.0f);
    EXPECT_EQ(bounds.maxY, 2.0f);
    EXPECT_EQ(bounds.minZ, 3.0f);
    EXPECT_EQ(bounds.maxZ, 6.0f);
}

} // namespace
