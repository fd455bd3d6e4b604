// The camera prim through the test host: what reaches its camera item, when
// the item and the version change, and what a sync leaves alone.

#include "HydraDelegate/HdQuorelCamera.h"

#include "HydraDelegate/HydraDelegateTest.h"
#include "QuorelOutputScene/OutputSceneCamera.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/range1d.h"
#include "pxr/base/gf/range1f.h"
#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const SdfPath kCameraId("/World/cam");

// SetUp adds the camera and syncs it, so each test starts after one full sync, with the version at
// 2 and one scene change counted.
class HdQuorelCameraTest : public HydraDelegateTest {
protected:
    void SetUp() override
    {
        HydraDelegateTest::SetUp();
        Scene().AddCamera(kCameraId);
        SyncPrims();
    }

    HdQuorelCamera& Camera()
    {
        return *static_cast<HdQuorelCamera*>(Index().GetSprim(HdPrimTypeTokens->camera, kCameraId));
    }
    // Valid only for a camera that has an item; the index's fallback camera has none.
    OutputSceneCamera& Item() { return *Camera().SceneCamera(); }

    /// Sets one camera parameter and syncs it.
    void SyncParam(const TfToken& name, const VtValue& value, HdDirtyBits bits = HdCamera::DirtyParams)
    {
        Scene().SetCameraParam(kCameraId, name, value);
        // Setting the parameter only changes what the scene delegate will answer. The prim reads
        // it when a matching bit is marked, and the window policy has a bit of its own, hence the
        // bits argument.
        Scene().MarkDirty(kCameraId, bits);
        SyncPrims();
    }
};

} // namespace

TEST_F(HdQuorelCameraTest, TheFirstSyncFilesAnItemWithTheHostsCamera)
{
    ASSERT_TRUE(Camera().SceneCamera() != nullptr);
    OutputSceneCamera& item = Item();
    EXPECT_EQ(item.Path(), "/World/cam");
    EXPECT_EQ(item.Name(), "cam");
    EXPECT_TRUE(item.Active());
    // A camera starts at version 1, as the fallback camera shows, and the first sync raises it
    // once.
    EXPECT_EQ(Camera().Version(), 2u);
    EXPECT_EQ(SceneChanges(), 1);

    // UsdImaging's defaults, lengths a thousand times larger.
    EXPECT_FLOAT_EQ(item.horizontalAperture, 2095.5f);
    EXPECT_FLOAT_EQ(item.verticalAperture, 1529.08f);
    // Apertures and focal length are stored times a thousand, so Hydra's 5 becomes 5000. Focus
    // distance and clipping planes keep the scene's units.
    EXPECT_FLOAT_EQ(item.focalLength, 5000.0f);
    EXPECT_EQ(item.fStop, 0.0f);
    EXPECT_EQ(item.focusDistance, 5.0f); // 0 without an f-stop
    EXPECT_EQ(item.nearClip, 0.0f);      // the default near plane of 1
    EXPECT_EQ(item.farClip, 1000000.0f);
    EXPECT_EQ(item.ShutterOpen(), 0.0f);
    EXPECT_EQ(item.ShutterClose(), 0.0f);

    // Hydra's camera read them too: hosts take the projection from it.
    EXPECT_FLOAT_EQ(Camera().GetFocalLength(), 5.0f);
    // The identity would mean that the base camera never took in its parameters.
    EXPECT_NE(Camera().ComputeProjectionMatrix(), GfMatrix4d(1.0));
}

TEST_F(HdQuorelCameraTest, AnUnchangedSyncKeepsTheVersionAndStillCounts)
{
    // The version follows changes to the item, while the scene change count follows syncs. Reading
    // everything again with equal values keeps the first and takes the second from 1 to 2.
    const uint64_t version = Camera().Version();
    Scene().MarkDirty(kCameraId, HdCamera::AllDirty);
    SyncPrims();
    EXPECT_EQ(Camera().Version(), version);
    EXPECT_EQ(SceneChanges(), 2);
}

namespace {

// One parameter, the value the host authors and the item's field it should reach. Values come as
// float, double or either range type; the field is always read as float.
struct ParamCase {
    const char* name;
    TfToken param;
    VtValue value;
    // Reads the item's field the parameter reaches.
    float (*field)(const OutputSceneCamera&);
    // In the item's units: an aperture of 2 is expected as 2000, an f-stop of 2.8 stays 2.8.
    float expected;
};

void PrintTo(const ParamCase& c, std::ostream* out)
{
    *out << c.name;
}

class HdQuorelCameraParams : public HdQuorelCameraTest, public testing::WithParamInterface<ParamCase> {};

} // namespace

// The second sync marks the parameter dirty again with the same value, so a version that counted
// dirty bits instead of changes would end at two more than it began.
TEST_P(HdQuorelCameraParams, ReachTheItemOnceAndThenChangeNothing)
{
    const ParamCase& c = GetParam();
    const uint64_t version = Camera().Version();
    SyncParam(c.param, c.value);
    EXPECT_FLOAT_EQ(c.field(Item()), c.expected);
    EXPECT_EQ(Camera().Version(), version + 1);

    SyncParam(c.param, c.value);
    EXPECT_FLOAT_EQ(c.field(Item()), c.expected);
    EXPECT_EQ(Camera().Version(), version + 1);
}

// Each value differs from what the first sync left in the item, for example 12 against a focus
// distance of 5; otherwise the version would not rise. The lambdas capture nothing, so they
// convert to the plain function pointer in ParamCase.
INSTANTIATE_TEST_SUITE_P(
    Lens, HdQuorelCameraParams,
    testing::Values(
        ParamCase{"HorizontalAperture", HdCameraTokens->horizontalAperture, VtValue(2.0f),
                  [](const OutputSceneCamera& c) { return c.horizontalAperture; }, 2000.0f},
        ParamCase{"VerticalAperture", HdCameraTokens->verticalAperture, VtValue(1.5),
                  [](const OutputSceneCamera& c) { return c.verticalAperture; }, 1500.0f},
        ParamCase{"HorizontalOffset", HdCameraTokens->horizontalApertureOffset, VtValue(0.25f),
                  [](const OutputSceneCamera& c) { return c.horizontalApertureOffset; }, 250.0f},
        ParamCase{"VerticalOffset", HdCameraTokens->verticalApertureOffset, VtValue(-0.5f),
                  [](const OutputSceneCamera& c) { return c.verticalApertureOffset; }, -500.0f},
        ParamCase{"FocalLength", HdCameraTokens->focalLength, VtValue(3.5f),
                  [](const OutputSceneCamera& c) { return c.focalLength; }, 3500.0f},
        ParamCase{"FStop", HdCameraTokens->fStop, VtValue(2.8f), [](const OutputSceneCamera& c) { return c.fStop; },
                  2.8f},
        ParamCase{"FocusDistance", HdCameraTokens->focusDistance, VtValue(12.0f),
                  [](const OutputSceneCamera& c) { return c.focusDistance; }, 12.0f},
        ParamCase{"NearClip", HdCameraTokens->clippingRange, VtValue(GfRange1f(0.5f, 100.0f)),
                  [](const OutputSceneCamera& c) { return c.nearClip; }, 0.5f},
        ParamCase{"FarClipOfADoubleRange", HdCameraTokens->clippingRange, VtValue(GfRange1d(1.0, 250.0)),
                  [](const OutputSceneCamera& c) { return c.farClip; }, 250.0f},
        ParamCase{"ShutterOpen", HdCameraTokens->shutterOpen, VtValue(-0.5),
                  [](const OutputSceneCamera& c) { return c.ShutterOpen(); }, -0.5f}),
    [](const testing::TestParamInfo<ParamCase>& info) { return std::string(info.param.name); });

TEST_F(HdQuorelCameraTest, FocusDistanceZeroIsFiveOnlyWithoutAnFStop)
{
    // A distance other than zero passes through even without an f-stop; only zero is replaced.
    SyncParam(HdCameraTokens->focusDistance, VtValue(7.0f));
    EXPECT_EQ(Item().focusDistance, 7.0f);
    SyncParam(HdCameraTokens->focusDistance, VtValue(0.0f));
    EXPECT_EQ(Item().focusDistance, 5.0f);

    // The f-stop read in the same sync decides.
    Scene().SetCameraParam(kCameraId, HdCameraTokens->fStop, VtValue(2.8f));
    // Both parameters are read under the one DirtyParams bit. Had the previous sync's f-stop of 0
    // been used, the result would be 5 again; with 2.8 the authored 0 stays.
    SyncParam(HdCameraTokens->focusDistance, VtValue(0.0f));
    EXPECT_EQ(Item().focusDistance, 0.0f);
}

TEST_F(HdQuorelCameraTest, ParametersOfOtherTypesLeaveTheItemAlone)
{
    const float aperture = Item().horizontalAperture;
    const float focal = Item().focalLength;
    const uint64_t version = Camera().Version();
    // Hydra's own camera may report the type it expected.
    TfErrorMark mark;
    Scene().SetCameraParam(kCameraId, HdCameraTokens->focalLength, VtValue(TfToken("long")));
    SyncParam(HdCameraTokens->horizontalAperture, VtValue(std::string("wide")));
    // Errors still pending when the last mark goes out of scope are reported, so the expected ones
    // are dropped here.
    mark.Clear();
    EXPECT_EQ(Item().horizontalAperture, aperture);
    EXPECT_EQ(Item().focalLength, focal);
    EXPECT_EQ(Camera().Version(), version);
}

TEST_F(HdQuorelCameraTest, AShutterWithoutValuesIsAQuarterFrameEachWay)
{
    // A string and an empty value both count as no shutter time, and each side then gets its own
    // default. The host's 0 and 0 in the first sync are real values and stay as they are.
    Scene().SetCameraParam(kCameraId, HdCameraTokens->shutterOpen, VtValue(std::string("open")));
    SyncParam(HdCameraTokens->shutterClose, VtValue());
    EXPECT_EQ(Item().ShutterOpen(), -0.25f);
    EXPECT_EQ(Item().ShutterClose(), 0.25f);
}

TEST_F(HdQuorelCameraTest, WindowPoliciesBeyondUsdsFiveAreIgnored)
{
    SyncParam(HdCameraTokens->windowPolicy, VtValue(CameraUtilCrop), HdCamera::DirtyWindowPolicy);
    EXPECT_EQ(Item().FOVPolicy(), SceneCameraFOVCrop);
    const uint64_t version = Camera().Version();
    // 7 lies outside the enum, whose five policies run from 0 to 4. The item keeps Crop and the
    // version does not move.
    SyncParam(HdCameraTokens->windowPolicy, VtValue(static_cast<CameraUtilConformWindowPolicy>(7)),
              HdCamera::DirtyWindowPolicy);
    EXPECT_EQ(Item().FOVPolicy(), SceneCameraFOVCrop);
    EXPECT_EQ(Camera().Version(), version);
    // 5 is the first value past the last policy, the edge of the accepted range. The call returns
    // false for a policy it ignores and true for the one that replaces Crop.
    EXPECT_FALSE(Camera().UpdateWindowPolicy(static_cast<CameraUtilConformWindowPolicy>(5)));
    EXPECT_TRUE(Camera().UpdateWindowPolicy(CameraUtilMatchHorizontally));
    EXPECT_EQ(Item().FOVPolicy(), SceneCameraFOVMatchHorizontally);
}

TEST_F(HdQuorelCameraTest, ATransformSyncTakesEverySampleAndNoParameter)
{
    const GfMatrix4d start = GfMatrix4d(1.0).SetTranslate(GfVec3d(0, 0, 10));
    const GfMatrix4d end = GfMatrix4d(1.0).SetTranslate(GfVec3d(0, 0, 12));
    Scene().SetTransformSamples(kCameraId, {-0.25f, 0.25f}, {start, end});
    // An edit the host has not marked dirty stays unread.
    Scene().SetCameraParam(kCameraId, HdCameraTokens->horizontalAperture, VtValue(9.0f));
    const float aperture = Item().horizontalAperture;
    const uint64_t version = Camera().Version();
    // Only the transform bit is marked. Had the sync read the parameters too, the aperture would
    // have become 9000.
    Scene().MarkDirty(kCameraId, HdCamera::DirtyTransform);
    SyncPrims();

    // Both samples arrive in one sync and count as a single change.
    EXPECT_EQ(Camera().Version(), version + 1);
    EXPECT_EQ(Item().horizontalAperture, aperture);
    const SceneTimeMatrix& samples = Item().TimeTransformation();
    ASSERT_EQ(samples.times, (std::vector<float>{-0.25f, 0.25f}));
    ASSERT_EQ(samples.matrices.size(), 2u);
    // Gf matrices multiply row vectors, so the translation sits in the fourth row and its z is
    // element (3, 2).
    EXPECT_EQ(samples.matrices[0](3, 2), 10.0);
    EXPECT_EQ(samples.matrices[1](3, 2), 12.0);
}

TEST_F(HdQuorelCameraTest, RemovingThePrimReleasesItsItem)
{
    // Taken before the removal, because afterwards the index has no camera prim to ask for it.
    OutputSceneCamera* item = Camera().SceneCamera();
    Scene().Remove(kCameraId);
    // The registry keeps a released item readable until its next purge.
    EXPECT_FALSE(item->Active());
}

TEST_F(HdQuorelCameraTest, ASyncWithoutASceneDelegateChangesNothing)
{
    const uint64_t version = Camera().Version();
    const int changes = SceneChanges();
    // All bits are set, so nothing but the missing delegate can keep this sync from reading the
    // camera.
    HdDirtyBits bits = HdCamera::AllDirty;
    TfErrorMark mark;
    // Called directly, because SyncPrims would go through the index, which passes its own scene
    // delegate. The sync must post an error and count neither as a new version nor as a scene
    // change.
    Camera().Sync(nullptr, m_delegate->GetRenderParam(), &bits);
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
    EXPECT_EQ(Camera().Version(), version);
    EXPECT_EQ(SceneChanges(), changes);
}

TEST_F(HdQuorelCameraTest, AFallbackCameraHasNoItem)
{
    auto* fallback = static_cast<HdQuorelCamera*>(Index().GetFallbackSprim(HdPrimTypeTokens->camera));
    ASSERT_TRUE(fallback != nullptr);
    // The fallback exists for the prim type and not for a camera in the scene, so it files nothing
    // and stays at the starting version.
    EXPECT_TRUE(fallback->SceneCamera() == nullptr);
    EXPECT_EQ(fallback->Version(), 1u);
}
