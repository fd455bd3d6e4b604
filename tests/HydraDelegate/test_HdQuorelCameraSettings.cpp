// Camera attributes that the settings folder's "QuorelCameraSettings.txt"
// maps to render-target settings (this program's file maps the exposure and
// the three colour-management names).

#include "HydraDelegate/HdQuorelCamera.h"

#include "HydraDelegate/HydraDelegateTest.h"
#include "QuorelOutputScene/OutputSceneCamera.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

const SdfPath kCameraId("/World/cam");
// Paths into the item's settings tree, with colons between the steps, in the form GetNodeSetting
// takes.
const std::string kExposure = "P_IMAGER:NT_IMAGER_CAMERA:P_EXPOSURE";
const std::string kDisplay = "P_IMAGER:NT_IMAGER_CAMERA:P_OCIO_VIEW:NT_OCIO_VIEW:A_OCIO_DISPLAY_NAME";
const std::string kView = "P_IMAGER:NT_IMAGER_CAMERA:P_OCIO_VIEW:NT_OCIO_VIEW:A_OCIO_VIEW_NAME";
const std::string kLook = "P_IMAGER:NT_IMAGER_CAMERA:P_OCIO_LOOK:NT_OCIO_LOOK:A_OCIO_LOOK_NAME";
// A switch over the three names, not a setting that is read back: false blanks them, while true or
// no value lets them through.
const TfToken kOcioEnable("quorel:imager:ocioenable");

// The camera's settings: the exposure and the three names, as stored.
struct CameraSettings {
    // Stands for "not set": no test authors -1, so finding it after Read means that the tree held
    // no exposure.
    float exposure = -1.0f;
    std::string display, view, look;

    bool operator==(const CameraSettings& other) const
    {
        return exposure == other.exposure && display == other.display && view == other.view && look == other.look;
    }
};

void PrintTo(const CameraSettings& s, std::ostream* out)
{
    *out << "{" << s.exposure << ", '" << s.display << "', '" << s.view << "', '" << s.look << "'}";
}

// The results of the lookups are ignored on purpose. A setting that is not in the tree leaves the
// member at its default, and the tests compare against that.
CameraSettings Read(OutputSceneCamera& item)
{
    CameraSettings settings;
    const OutputSceneNodeSettings& tree = item.NodeSettings();
    tree.GetNodeSetting(kExposure, settings.exposure);
    tree.GetNodeSetting(kDisplay, settings.display);
    tree.GetNodeSetting(kView, settings.view);
    tree.GetNodeSetting(kLook, settings.look);
    return settings;
}

// Marks nothing dirty. It works without that before a camera's first sync, which reads all
// parameters; later edits need SyncParams.
void AuthorCameraAttributes(TestSceneDelegate& scene)
{
    scene.SetCameraParam(kCameraId, TfToken("quorel:imager:exposure"), VtValue(2.0f));
    scene.SetCameraParam(kCameraId, TfToken("quorel:imager:ociodisplayname"), VtValue(std::string("sRGB")));
    scene.SetCameraParam(kCameraId, TfToken("quorel:imager:ocioviewname"), VtValue(std::string("Film")));
    scene.SetCameraParam(kCameraId, TfToken("quorel:imager:ociolookname"), VtValue(std::string("Warm")));
}

// Adds no camera in SetUp, so that each test can author attributes before the first sync.
class HdQuorelCameraSettings : public HydraDelegateTest {
protected:
    HdQuorelCamera& Camera()
    {
        return *static_cast<HdQuorelCamera*>(Index().GetSprim(HdPrimTypeTokens->camera, kCameraId));
    }

    void SyncParams()
    {
        Scene().MarkDirty(kCameraId, HdCamera::DirtyParams);
        SyncPrims();
    }
};

} // namespace

TEST_F(HdQuorelCameraSettings, MappedAttributesBecomeSettingsOfTheItem)
{
    Scene().AddCamera(kCameraId);
    AuthorCameraAttributes(Scene());
    SyncPrims();
    EXPECT_EQ(Read(*Camera().SceneCamera()), (CameraSettings{2.0f, "sRGB", "Film", "Warm"}));

    const uint64_t version = Camera().Version();
    SyncParams();
    EXPECT_EQ(Camera().Version(), version);

    // The exposure was a float and is now a double; both types have to reach the same float
    // setting.
    Scene().SetCameraParam(kCameraId, TfToken("quorel:imager:exposure"), VtValue(3.0));
    SyncParams();
    EXPECT_EQ(Read(*Camera().SceneCamera()).exposure, 3.0f);
    EXPECT_EQ(Camera().Version(), version + 1);

    // An attribute that is no longer authored leaves the settings.
    Scene().SetCameraParam(kCameraId, TfToken("quorel:imager:exposure"), VtValue());
    SyncParams();
    // An empty value takes the setting out of the tree instead of keeping the last 3, and the
    // removal counts as one change.
    EXPECT_EQ(Read(*Camera().SceneCamera()).exposure, -1.0f);
    EXPECT_EQ(Camera().Version(), version + 2);
}

TEST_F(HdQuorelCameraSettings, ColourManagementOffBlanksTheNamesAndEachToggleCountsOnce)
{
    Scene().AddCamera(kCameraId);
    AuthorCameraAttributes(Scene());
    Scene().SetCameraParam(kCameraId, kOcioEnable, VtValue(true));
    SyncPrims();
    EXPECT_EQ(Read(*Camera().SceneCamera()), (CameraSettings{2.0f, "sRGB", "Film", "Warm"}));
    uint64_t version = Camera().Version();

    Scene().SetCameraParam(kCameraId, kOcioEnable, VtValue(false));
    SyncParams();
    // The switch touches only the names; the exposure of 2 stays.
    EXPECT_EQ(Read(*Camera().SceneCamera()), (CameraSettings{2.0f, "", "", ""}));
    // Three names go blank in one sync, and the version still rises by one. The sync after it,
    // with the switch still off, adds nothing.
    EXPECT_EQ(Camera().Version(), ++version);

    SyncParams();
    EXPECT_EQ(Read(*Camera().SceneCamera()), (CameraSettings{2.0f, "", "", ""}));
    EXPECT_EQ(Camera().Version(), version);

    // Missing counts as on.
    Scene().SetCameraParam(kCameraId, kOcioEnable, VtValue());
    SyncParams();
    EXPECT_EQ(Read(*Camera().SceneCamera()), (CameraSettings{2.0f, "sRGB", "Film", "Warm"}));
    EXPECT_EQ(Camera().Version(), ++version);
}

TEST_F(HdQuorelCameraSettings, ViewportsSyncingTheirFirstCamerasAtOnceShareOneList)
{
    // Each viewport's index syncs on a thread of its own; the first syncs of
    // the process all race to load the list.
    constexpr int kViewports = 4;
    // Each runner works on a raw pointer to its delegate, so the delegates are kept in a vector of
    // their own that outlives the runners.
    std::vector<std::unique_ptr<HdQuorelRenderDelegate>> delegates;
    std::vector<std::unique_ptr<TestFrameRunner>> runners;
    for (int i = 0; i < kViewports; ++i) {
        delegates.push_back(std::make_unique<HdQuorelRenderDelegate>());
        runners.push_back(std::make_unique<TestFrameRunner>(delegates.back().get()));
        runners.back()->GetSceneDelegate().AddCamera(kCameraId);
        AuthorCameraAttributes(runners.back()->GetSceneDelegate());
    }
    std::vector<std::thread> threads;
    for (auto& runner : runners) {
        // The reference captured is to the vector's element, which stays in place because the
        // vector does not change until the threads are joined. Cameras and attributes were
        // authored beforehand on the main thread, so only the syncs overlap.
        threads.emplace_back([&runner] {
            HdTaskSharedPtrVector noTasks;
            HdTaskContext context;
            runner->GetRenderIndex().SyncAll(&noTasks, &context);
        });
    }
    // Joining comes before the reads below, which need the finished syncs, and before the threads
    // are destroyed: destroying a joinable std::thread ends the process.
    for (std::thread& thread : threads)
        thread.join();

    for (auto& runner : runners) {
        auto* camera =
            static_cast<HdQuorelCamera*>(runner->GetRenderIndex().GetSprim(HdPrimTypeTokens->camera, kCameraId));
        // Each camera must hold the full set, so a thread that saw the list half loaded would fail
        // here.
        EXPECT_EQ(Read(*camera->SceneCamera()), (CameraSettings{2.0f, "sRGB", "Film", "Warm"}));
    }
    // The runners go first, since a render index still uses its render delegate while it is being
    // destroyed.
    runners.clear();
    delegates.clear();
}
