/*
 * Exercises the root scene through an OutputScene: its answers without a camera, its setters, the
 * handing over of sample counts and shutter times to a camera, and the flags that request a
 * rebuild. Setters return whether the stored value moved, and changes that affect sample times
 * also raise timeSamplesChanged. The fixture starts with its flags cleared, and many tests clear
 * them again just before the step under test, so that a raised flag can be traced to that step.
 * Cameras are created on the scene's registry and become current only through SetCamera.
 */
#include "Scene/Scene.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// A scene with every change flag and every registry's hash-dirty flag cleared,
// as after a completed build.
class SceneRootTest : public testing::Test {
protected:
    // A new scene asks for a full build, so without this step CheckUpdate() would be true before a
    // test had done anything.
    void SetUp() override { Settle(); }

    void Settle()
    {
        for (std::atomic<bool>* flag : Flags()) *flag = false;
        for (SceneItemHash* registry : Registries()) registry->HashDirty();
    }
    // The order matters: CheckUpdateIgnoresTimeSamplesAndPasses skips the first two entries by
    // index. A flag that should trigger an update belongs after them. The list holds pointers
    // because atomics can't be copied.
    std::vector<std::atomic<bool>*> Flags()
    {
        Scene& s = scene;
        return {&s.timeSamplesChanged, &s.passesChanged,    &s.sceneChanged,     &s.camerasChanged,
                &s.environmentChanged, &s.lightsChanged,    &s.meshesChanged,    &s.particlesChanged,
                &s.volumesChanged,     &s.materialsChanged, &s.texturesChanged};
    }
    std::vector<SceneItemHash*> Registries()
    {
        Scene& s = scene;
        return {s.CameraRegistry(), s.LightRegistry(),     s.TextureRegistry(), s.MaterialRegistry(),
                s.MeshRegistry(),   s.ParticlesRegistry(), s.VolumeRegistry()};
    }
    // There is no delete to match the new, because the scene's registry owns the camera.
    // SetShutter may raise the scene's timeSamplesChanged, so tests that watch this flag clear it
    // after calling this helper.
    OutputSceneCamera* Camera(float open, float close)
    {
        auto* camera = new OutputSceneCamera(&scene);
        camera->SetShutter(open, close);
        camera->Update();
        return camera;
    }

    OutputScene scene;
};

TEST(Scene, NewSceneAnswersTheFallbacksAndWantsAFullBuild)
{
    OutputScene output;
    Scene& scene = output;
    EXPECT_EQ(scene.RenderWidth(), 1024u);
    EXPECT_EQ(scene.RenderHeight(), 768u);
    EXPECT_FLOAT_EQ(scene.ShutterOpen(), -0.25f);
    EXPECT_FLOAT_EQ(scene.ShutterClose(), 0.25f);
    EXPECT_FLOAT_EQ(scene.ClipMin(), -0.000001f);
    EXPECT_FLOAT_EQ(scene.ClipMax(), 1000000.0f);
    EXPECT_EQ(scene.BeautySamples(), 128);
    EXPECT_EQ(scene.InfoSamples(), 1);
    EXPECT_EQ(scene.CurrentSamples(), 0);
    EXPECT_EQ(scene.MotionBlurSamples(), 8);
    EXPECT_EQ(scene.Subsampling(), 4);
    EXPECT_TRUE(scene.RenderAlpha());
    EXPECT_TRUE(scene.bounds.Empty());
    EXPECT_TRUE(scene.flip); // the output scene binds flipped buffers
    EXPECT_TRUE(scene.renderingActive); // the renderer session activated it
    EXPECT_EQ(scene.Camera(), nullptr);
    EXPECT_TRUE(scene.CheckUpdate());
}

// Each input is run through a setter twice, to see both the normalised value and the change
// report.
TEST(Scene, SettersNormaliseAndReportOnlyChanges)
{
    struct Row {
        char const* name;
        std::function<bool(Scene&)> set;
        // Returning double lets integers, switches and floats share one column. The numbers in the
        // table are small enough to convert exactly, so they can be compared with EXPECT_EQ.
        std::function<double(Scene&)> get;
        double stored;
        // Whether the first call on a new scene reports a change. It is false where the normalised
        // value equals the default: diffuse depth 0 becomes 2, which is already stored.
        bool changed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The inner lambda copies n, because the outer call has long returned when a row runs its
    // setter.
    auto mb = [](int n) { return [n](Scene& s) { return s.SetMotionBlurSamples(n); }; };
    auto getMb = [](Scene& s) { return double(s.MotionBlurSamples()); };
    auto diffuse = [](int n) { return [n](Scene& s) { return s.SetDiffuseDepth(n); }; };
    auto clamp = [](float c) { return [c](Scene& s) { return s.SetGIClamp(c); }; };
    auto getClamp = [](Scene& s) { return double(s.GIClamp()); };
    const std::vector<Row> rows = {
        {"motion blur 0 becomes 1", mb(0), getMb, 1, true},
        {"motion blur 1 stays 1", mb(1), getMb, 1, true},
        {"motion blur -5 becomes 1", mb(-5), getMb, 1, true},
        {"motion blur 8 is the default", mb(8), getMb, 8, false},
        {"diffuse depth 0 becomes 2", diffuse(0), [](Scene& s) { return double(s.DiffuseDepth()); }, 2, false},
        {"specular depth -1 becomes 2", [](Scene& s) { return s.SetSpecularDepth(-1); },
         [](Scene& s) { return double(s.SpecularDepth()); }, 2, false},
        {"scatter depth 5", [](Scene& s) { return s.SetScatterDepth(5); },
         [](Scene& s) { return double(s.ScatterDepth()); }, 5, true},
        {"GI clamp 0.5 becomes 1e7", clamp(0.5f), getClamp, 10000000.0, false},
        {"GI clamp 1 is kept", clamp(1.0f), getClamp, 1.0, true},
        {"subsampling 2", [](Scene& s) { return s.SetSubsampling(2); },
         [](Scene& s) { return double(s.Subsampling()); }, 2, true},
        {"render alpha off", [](Scene& s) { return s.SetRenderAlpha(false); },
         [](Scene& s) { return double(s.RenderAlpha()); }, 0, true},
    };
    for (Row const& row : rows) {
        // Each row needs its own scene. On a shared one, "motion blur 1" would find the 1 left by
        // the row before and report no change.
        OutputScene output;
        Scene& scene = output;
        scene.timeSamplesChanged = false;
        EXPECT_EQ(row.set(scene), row.changed) << row.name;
        EXPECT_EQ(row.get(scene), row.stored) << row.name;
        // The raw input is passed again, so the setter has to normalise before it compares: -5
        // becomes 1 and equals the stored 1, whereas comparing -5 itself would report a change
        // each time.
        EXPECT_FALSE(row.set(scene)) << row.name << ": repeating the value";
    }

    OutputScene output;
    Scene& scene = output;
    EXPECT_TRUE(scene.SetRayEpsilon(nan));
    EXPECT_TRUE(scene.SetRayEpsilon(nan)) << "a NaN never equals the stored value";
}

TEST_F(SceneRootTest, MotionBlurSamplesAboveTheLimitAreCappedWithOneErrorLine)
{
    OutputSceneCamera* camera = Camera(-0.25f, 0.25f);
    ASSERT_TRUE(scene.SetCamera(camera));
    testing::internal::CaptureStdout();
    // The largest int shows that the cap comes before the count reaches the camera, which would
    // otherwise have to build a time for each sample.
    EXPECT_TRUE(scene.SetMotionBlurSamples(2147483647));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(scene.MotionBlurSamples(), Scene::kMaxMotionBlurSamples);
    EXPECT_EQ(camera->Samples().times.size(), size_t(Scene::kMaxMotionBlurSamples));
    EXPECT_EQ(out.rfind("error : ", 0), 0u) << out;
    // One line break means one message, although both the scene and its camera can report an
    // excessive count.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;

    // Brings the camera down from the limit first. Otherwise the capped 5000 would equal its
    // current count and the next call would return false.
    camera->SetMotionBlurSamples(2);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(camera->SetMotionBlurSamples(5000)) << "the camera on its own caps too";
    const std::string cameraOut = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(cameraOut.begin(), cameraOut.end(), '\n'), 1) << cameraOut;
    EXPECT_EQ(camera->Samples().times.size(), size_t(Scene::kMaxMotionBlurSamples));

    testing::internal::CaptureStdout();
    // The two calls above went to the camera alone, so the scene still stores the limit and sees
    // no change.
    EXPECT_FALSE(scene.SetMotionBlurSamples(Scene::kMaxMotionBlurSamples));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the limit itself is no error";
}

TEST_F(SceneRootTest, MotionBlurChangeRaisesTimeSamplesAndReachesTheCamera)
{
    OutputSceneCamera* camera = Camera(-0.25f, 0.25f);
    ASSERT_TRUE(scene.SetCamera(camera));
    EXPECT_EQ(camera->Samples().times.size(), 8u);
    scene.timeSamplesChanged = false;

    EXPECT_TRUE(scene.SetMotionBlurSamples(3));
    EXPECT_TRUE(scene.timeSamplesChanged);
    // The samples include both ends of the shutter interval: 0.5 / (3 - 1) gives a step of 0.25.
    EXPECT_EQ(camera->Samples().times, (std::vector<float>{-0.25f, 0.0f, 0.25f}));

    scene.timeSamplesChanged = false;
    EXPECT_FALSE(scene.SetMotionBlurSamples(3));
    EXPECT_FALSE(scene.timeSamplesChanged);
}

TEST_F(SceneRootTest, BeautySamplesAreKeptForTheNextCamera)
{
    // Without a camera the value is stored, but the answer is false because no camera's count has
    // changed.
    EXPECT_FALSE(scene.SetBeautySamples(0));
    EXPECT_EQ(scene.StoredBeautySamples(), 0);
    EXPECT_EQ(scene.BeautySamples(), 128) << "the fallback, not the stored value";
    EXPECT_FALSE(scene.SetInfoSamples(4)) << "only a camera keeps info samples";

    OutputSceneCamera* camera = Camera(-0.25f, 0.25f);
    scene.SetCamera(camera);
    // SetCamera hands the stored 0 to the camera, which turns counts below 1 into 1000. A camera
    // that had received nothing would still answer 128.
    EXPECT_EQ(scene.BeautySamples(), 1000);
    EXPECT_TRUE(scene.SetBeautySamples(64));
    EXPECT_EQ(camera->BeautySamples(), 64);
    EXPECT_TRUE(scene.SetInfoSamples(4));
    EXPECT_EQ(scene.InfoSamples(), 4);
}

TEST_F(SceneRootTest, SetCameraRaisesTimeSamplesOnlyForANewShutterInterval)
{
    struct Row {
        char const* name;
        float open, close;
        bool timeSamplesChanged;
    };
    for (Row row : {Row{"the fallback interval", -0.25f, 0.25f, false}, Row{"a later close", -0.25f, 0.5f, true},
                    Row{"an earlier open", -0.5f, 0.25f, true}}) {
        OutputSceneCamera* camera = Camera(row.open, row.close);
        // Dirty() clears the camera's flag, so a true CheckDirty() further down can only come from
        // SetCamera.
        camera->Dirty();
        scene.timeSamplesChanged = false;
        EXPECT_TRUE(scene.SetCamera(camera)) << row.name;
        // The new interval is compared with the one in force before. With no camera that is -0.25
        // to 0.25, so a camera with the same shutter leaves the sample times valid.
        EXPECT_EQ(bool(scene.timeSamplesChanged), row.timeSamplesChanged) << row.name;
        EXPECT_TRUE(camera->CheckDirty()) << row.name;
        EXPECT_FLOAT_EQ(scene.ShutterClose(), row.close) << row.name;

        OutputSceneCamera* old = camera;
        old->Dirty();
        scene.timeSamplesChanged = false;
        // Removing the camera also brings each round back to the fallback interval, from which the
        // next row starts.
        EXPECT_TRUE(scene.SetCamera(nullptr));
        EXPECT_EQ(bool(scene.timeSamplesChanged), row.timeSamplesChanged) << row.name << ": back to the fallback";
        EXPECT_TRUE(old->CheckDirty()) << row.name << ": the old camera is marked dirty";
    }
    EXPECT_FALSE(scene.SetCamera(nullptr));
}

TEST_F(SceneRootTest, CheckUpdateIgnoresTimeSamplesAndPasses)
{
    EXPECT_FALSE(scene.CheckUpdate());
    scene.timeSamplesChanged = true;
    scene.passesChanged = true;
    EXPECT_FALSE(scene.CheckUpdate());

    const std::vector<std::atomic<bool>*> flags = Flags();
    // Starts at 2 to pass over the time-sample and pass flags, which were just shown to have no
    // effect.
    for (size_t i = 2; i < flags.size(); ++i) {
        // Clearing everything in each round proves that the one flag set next is enough by itself.
        Settle();
        *flags[i] = true;
        EXPECT_TRUE(scene.CheckUpdate()) << "flag " << i;
    }
    for (SceneItemHash* registry : Registries()) {
        Settle();
        registry->SetHashDirty();
        EXPECT_TRUE(scene.CheckUpdate());
        // CheckUpdate() must leave the registry's flag standing, or the build that follows would
        // no longer see what changed.
        EXPECT_TRUE(registry->CheckHashDirty()) << "asking modifies nothing";
    }
}

TEST_F(SceneRootTest, UpdateDropsACameraItsPrimRemoved)
{
    OutputSceneCamera* camera = Camera(-0.25f, 0.25f);
    scene.SetCamera(camera);
    // The qualified name runs the base class's own RenderUpdate, even where OutputScene overrides
    // it.
    scene.Scene::RenderUpdate(true);
    EXPECT_EQ(scene.Camera(), camera);

    // The scene holds a plain pointer to its camera, so the update has to drop it when the
    // registry works off its removed items. From then on the local pointer may dangle, and the
    // test doesn't follow it again.
    camera->RemoveItem();
    scene.Scene::RenderUpdate(true);
    EXPECT_EQ(scene.Camera(), nullptr);
    EXPECT_EQ(scene.CameraRegistry()->NumRemoved(), 0u);
}

TEST(SceneBounds, GrowsToHoldEveryPoint)
{
    SceneBounds bounds;
    // The first point has to set both ends of each axis. If the box started at the origin, minZ
    // would end up as 0 instead of 3.
    bounds.Grow(1.0f, -2.0f, 3.0f);
    EXPECT_FALSE(bounds.Empty());
    bounds.Grow(-1.0f, 5.0f, 3.0f);
    EXPECT_EQ(bounds.minX, -1.0f);
    EXPECT_EQ(bounds.maxX, 1.0f);
    EXPECT_EQ(bounds.minY, -2.0f);
    EXPECT_EQ(bounds.maxY, 5.0f);
    EXPECT_EQ(bounds.minZ, 3.0f);
    EXPECT_EQ(bounds.maxZ, 3.0f);
}

} // namespace
