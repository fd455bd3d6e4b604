#include "OutputSceneTest.h"

#include "QuorelSDK/QuorelSession.h"
#include "support/TemporaryFolder.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiSceneExporter.h"
#include "Quorel/TestingEngine.h"

#include <gmock/gmock.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

TEST(OutputScene, DeletesRemovedAndLiveItemsOfEveryRegistry)
{
    auto* scene = new OutputScene();
    Scene* base = scene;
    SceneItemHash* registries[] = {base->CameraRegistry(),   base->LightRegistry(), base->TextureRegistry(),
                                   base->MaterialRegistry(), base->MeshRegistry(),  base->ParticlesRegistry(),
                                   base->VolumeRegistry()};
    for (SceneItemHash* registry : registries) {
        EXPECT_EQ(registry->GetScene(), base);
        EXPECT_TRUE(registry->CheckHashDirty());
        auto* live = new SceneItem(registry);
        live->Update();
        (new SceneItem(registry))->RemoveItem();
        EXPECT_EQ(registry->NumItems(), 1u);
        EXPECT_EQ(registry->NumRemoved(), 1u);
    }
    delete scene; // the sanitizer build reports anything left behind
}

// ---- the commit gate ------------------------------------------------------------

// The renderer's state when the gate looks, after a first changed frame has
// started the render (and committed) at subsampling 4 unless said otherwise.
struct GateCase {
    const char* name;
    bool changed;        // the frame's update carries a change (one then waits)
    uint64_t statistics; // statistics change level (committed at 0)
    uint64_t renderer;   // the renderer's last reported update level
    uint64_t image;      // change level of the newest delivered image (0: none)
    int commits;
    std::vector<int> resolution;
    int subsampling = 4;
    bool rendering = true;
};

using OutputSceneGate = OutputSceneTest;

TEST_F(OutputSceneGate, CommitsOnlyOnceTheRendererCaughtUp)
{
    const std::vector<int> reduced{480, 270}, full{1920, 1080};
    const GateCase cases[] = {
        {"statistics moved on, change waiting", true, 5, 9, 0, 1, reduced},
        {"image shows the renderer's level, change waiting", true, 0, 3, 3, 1, reduced},
        {"renderer ahead of the images, change waiting", true, 0, 4, 3, 0, reduced},
        {"nothing reported yet, change waiting", true, 0, 0, 0, 1, reduced},
        {"caught up at reduced resolution", false, 0, 3, 3, 1, full},
        {"statistics moved on at reduced resolution", false, 5, 4, 3, 1, full},
        {"renderer ahead of the images", false, 0, 4, 3, 0, reduced},
        {"nothing delivered yet", false, 0, 0, 0, 0, reduced},
        {"caught up at full resolution: nothing to send", false, 0, 3, 3, 0, full, 1},
        {"no render in progress", false, 5, 3, 3, 0, reduced, 4, false},
    };
    for (const GateCase& c : cases) {
        SCOPED_TRACE(c.name);
        OutputScene& scene = MakeScene();
        scene.SetSubsampling(c.subsampling);
        Quorel::Testing::clearGraphJournal();
        scene.RenderUpdate(true);
        ASSERT_EQ(Commits(), 1) << "a new render commits at once";
        ASSERT_TRUE(scene.IsRendering());

        if (!c.rendering)
            scene.RenderActivate(true);
        Statistics(c.statistics);
        Quorel::Testing::fireAsyncUpdate(c.renderer);
        if (c.image != 0)
            Deliver(c.image);
        Quorel::Testing::clearGraphJournal();
        scene.RenderUpdate(c.changed);
        EXPECT_EQ(Commits(), c.commits);
        EXPECT_EQ(Resolution(), c.resolution);
        m_scene.reset();
    }
}

TEST_F(OutputSceneGate, AWaitingChangeIsSentOnceAnImageCatchesUp)
{
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    Quorel::Testing::fireAsyncUpdate(4);
    Deliver(3);
    Quorel::Testing::clearGraphJournal();
    scene.RenderUpdate(true);
    scene.RenderUpdate(false);
    EXPECT_EQ(Commits(), 0);

    Deliver(4);
    scene.RenderUpdate(false);
    EXPECT_EQ(Commits(), 1);
    EXPECT_EQ(Resolution(), (std::vector<int>{480, 270})) << "a sent change keeps the reduced resolution";
    scene.RenderUpdate(false);
    EXPECT_EQ(Commits(), 2) << "then full resolution";
    EXPECT_EQ(Resolution(), (std::vector<int>{1920, 1080}));
    scene.RenderUpdate(false);
    EXPECT_EQ(Commits(), 2);
}

// The renderer finishes the level before a change the gate held back: that
// image is not the final one, and the change is still sent.
TEST_F(OutputSceneGate, AChangeHeldBackKeepsTheRenderFromCompleting)
{
    OutputScene& scene = MakeScene();
    scene.SetSubsampling(1);
    scene.RenderUpdate(true);
    Quorel::Testing::fireAsyncUpdate(4);
    Deliver(3);
    Quorel::Testing::clearGraphJournal();
    scene.RenderUpdate(true);
    ASSERT_EQ(Commits(), 0) << "held back: the images lag the renderer";

    Deliver(4);
    Statistics(4, Quorel::RENDER_STATE_FINISHED);
    EXPECT_FALSE(scene.RenderCompleted());
    EXPECT_TRUE(scene.IsRendering());
    scene.RenderUpdate(false);
    EXPECT_EQ(Commits(), 1);
}

TEST_F(OutputSceneGate, APassWithNothingToSendRecordsTheStatisticsLevel)
{
    OutputScene& scene = MakeScene();
    scene.SetSubsampling(1);
    scene.RenderUpdate(true);
    Statistics(5);
    Quorel::Testing::fireAsyncUpdate(4);
    Deliver(3);
    Quorel::Testing::clearGraphJournal();
    scene.RenderUpdate(false);
    scene.RenderUpdate(true);
    EXPECT_EQ(Commits(), 0) << "level 5 was seen already";
    Statistics(6);
    scene.RenderUpdate(false);
    EXPECT_EQ(Commits(), 1);
}

TEST_F(OutputSceneGate, FirstChangedFrameHandsTheRendererItsTargetAndPasses)
{
    OutputScene& scene = MakeScene();
    Bind("depth", Quorel::RENDER_PASS_Z_DEPTH);
    TakeJournal();
    scene.RenderUpdate(true);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{
                                 "ApiRenderEngine::setFps(1.000000)",
                                 "ApiRenderEngine::setRenderTargetNode(node)",
                                 "ApiRenderEngine::setAsyncTonemapParams(1, false, 2, 0)",
                                 "ApiRenderEngine::setAsyncTonemapRenderPasses(0,1003)",
                             }));
    EXPECT_EQ(Quorel::Testing::committedChangeLevel(), Quorel::Testing::changeLevel());
    EXPECT_GT(scene.renderTime, 0.0) << "the time this update began";
    // The render target cleared the passes-changed flag, the update the rest.
    for (std::atomic<bool>* flag : {&scene.timeSamplesChanged, &scene.passesChanged, &scene.sceneChanged,
                                    &scene.camerasChanged, &scene.environmentChanged, &scene.lightsChanged,
                                    &scene.meshesChanged, &scene.particlesChanged, &scene.volumesChanged,
                                    &scene.materialsChanged, &scene.texturesChanged})
        EXPECT_FALSE(flag->load());
}

TEST_F(OutputSceneGate, NothingHappensWithoutACamera)
{
    m_scene = std::make_unique<OutputScene>();
    TakeJournal();
    Quorel::Testing::clearGraphJournal();
    m_scene->RenderUpdate(true);
    EXPECT_FALSE(m_scene->RenderCompleted());
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_THAT(Quorel::Testing::graphJournal(), IsEmpty());
    EXPECT_FALSE(m_scene->IsRendering());
}

TEST_F(OutputSceneGate, TheShownMainWindowIsServedByEveryUpdate)
{
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    ASSERT_TRUE(scene.ShowQuorelWindow(true));
    // The session runs the loop only until it first stopped in this process.
    TakeJournal();
    QuorelSession::RunDispatchLoop();
    const std::vector<std::string> loop = TakeJournal();
    scene.RenderUpdate(false);
    EXPECT_EQ(TakeJournal(), loop);
    Quorel::Testing::clearGraphJournal();
    scene.sceneChanged = true;
    scene.RenderUpdate(true);
    const auto journal = Quorel::Testing::graphJournal();
    EXPECT_TRUE(std::any_of(journal.begin(), journal.end(), [](auto const& e) { return e.op == "unfold"; }))
        << "the window shows the rebuilt graph";

    ASSERT_TRUE(Quorel::Testing::closeMainWindow());
    EXPECT_FALSE(scene.QuorelWindowShown());
    TakeJournal();
    scene.RenderUpdate(false);
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(OutputSceneGate, ChangedRenderTargetSettingsAreASceneChange)
{
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    ASSERT_TRUE(scene.ShowQuorelWindow(true));
    auto unfolded = [&scene] {
        Quorel::Testing::clearGraphJournal();
        scene.RenderUpdate(true);
        const auto journal = Quorel::Testing::graphJournal();
        return std::any_of(journal.begin(), journal.end(), [](auto const& e) { return e.op == "unfold"; });
    };
    EXPECT_EQ(scene.RenderTargetSettings(), nullptr);
    auto owned = std::make_unique<OutputSceneNodeSettings>(&scene, Quorel::NT_RENDERTARGET);
    OutputSceneNodeSettings* settings = owned.get();
    scene.SetRenderTargetSettings(std::move(owned));
    EXPECT_EQ(scene.RenderTargetSettings(), settings);
    EXPECT_FALSE(unfolded()) << "unchanged settings";

    const int samples = 64;
    settings->AddNodeSetting("P_KERNEL:P_MAX_SAMPLES", Quorel::AT_INT, &samples, 1);
    EXPECT_TRUE(unfolded());
    settings->Dirty();
    EXPECT_FALSE(unfolded());
    // The scene deletes a replaced tree and the last one (the sanitizer build checks).
    scene.SetRenderTargetSettings(std::make_unique<OutputSceneNodeSettings>(&scene, Quorel::NT_RENDERTARGET));
}

// ---- render sizes ---------------------------------------------------------------

TEST_F(OutputSceneTest, RendersStartAtTheSubsampledResolution)
{
    struct Case {
        const char* name;
        uint32_t width, height;
        int subsampling;
        bool final;
        std::vector<int> resolution;
    };
    const Case cases[] = {
        {"a quarter", 1920, 1080, 4, false, {480, 270}},
        {"rounded up", 1921, 1081, 4, false, {481, 271}},
        {"a half", 1921, 1081, 2, false, {961, 541}},
        {"a final render at full size", 1920, 1080, 4, true, {1920, 1080}},
        {"no subsampling", 1920, 1080, 1, false, {1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputScene& scene = MakeScene(c.width, c.height);
        scene.SetSubsampling(c.subsampling);
        scene.finalRender = c.final;
        scene.RenderUpdate(true);
        EXPECT_EQ(Resolution(), c.resolution);
        m_scene.reset();
    }
}

TEST_F(OutputSceneTest, SubsamplingOneEndsTheReducedResolution)
{
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    Statistics(1, Quorel::RENDER_STATE_FINISHED);
    EXPECT_FALSE(scene.RenderCompleted()) << "at reduced resolution";

    scene.SetSubsampling(1);
    scene.RenderUpdate(true);
    EXPECT_EQ(Resolution(), (std::vector<int>{1920, 1080}));
    EXPECT_TRUE(scene.RenderCompleted());
}

// ---- completion ------------------------------------------------------------------

TEST_F(OutputSceneTest, CompletesWhenTheRendererFinishedItsLatestLevelAtFullSize)
{
    struct Case {
        const char* name;
        Quorel::RenderState state;
        uint64_t statistics;
        int subsampling;
        bool completed;
    };
    // The renderer reported update level 4.
    const Case cases[] = {
        {"finished at the renderer's level", Quorel::RENDER_STATE_FINISHED, 4, 1, true},
        {"finished at a later level", Quorel::RENDER_STATE_FINISHED, 5, 1, true},
        {"still rendering", Quorel::RENDER_STATE_RENDERING, 4, 1, false},
        {"paused", Quorel::RENDER_STATE_PAUSED, 4, 1, false},
        {"finished an older level", Quorel::RENDER_STATE_FINISHED, 3, 1, false},
        {"finished at reduced resolution", Quorel::RENDER_STATE_FINISHED, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputScene& scene = MakeScene();
        scene.SetSubsampling(c.subsampling);
        scene.RenderUpdate(true);
        Quorel::Testing::fireAsyncUpdate(4);
        Statistics(c.statistics, c.state, 7);
        EXPECT_EQ(scene.RenderCompleted(), c.completed);
        EXPECT_EQ(scene.CurrentSamples(), 7);
        EXPECT_EQ(scene.IsRendering(), !c.completed);
        EXPECT_FALSE(scene.RenderCompleted()) << "completion is reported once";
        m_scene.reset();
    }
}

TEST_F(OutputSceneTest, WithoutARenderCapableDeviceNothingIsSentAndRendersCompleteAtOnce)
{
    Quorel::Testing::setDevices({{true, false}, {false, false}});
    OutputScene& scene = MakeScene();
    EXPECT_EQ(scene.DeviceCount(), 2);
    EXPECT_EQ(scene.SupportedDeviceCount(), 1);
    EXPECT_EQ(scene.RenderDeviceCount(), 0);

    Quorel::Testing::clearGraphJournal();
    scene.RenderUpdate(true);
    EXPECT_FALSE(scene.CommitEnabled());
    EXPECT_TRUE(scene.RenderCompleted()) << "the first poll, at reduced resolution and nothing rendered";
    scene.RenderUpdate(true);
    Quorel::Testing::fireAsyncUpdate(2);
    Deliver(2);
    scene.RenderUpdate(false);
    EXPECT_EQ(Commits(), 0);
    EXPECT_EQ(Quorel::Testing::committedChangeLevel(), 0u);
}

TEST_F(OutputSceneTest, AFinalRenderThatOnlyExportsNeverSendsChanges)
{
    OutputScene& scene = MakeScene();
    scene.finalRender = true;
    OutputScene::ExportSceneSettings& record = scene.UserSceneExport();
    record.exportScene = true;
    record.baseFileName = "scene.qpak";
    record.exportWithoutRender = true;
    Quorel::Testing::clearGraphJournal();
    for (int frame = 0; frame < 2; ++frame) {
        scene.RenderUpdate(true);
        EXPECT_FALSE(scene.CommitEnabled());
        EXPECT_TRUE(scene.RenderCompleted());
    }
    EXPECT_EQ(Commits(), 0);

    record.exportWithoutRender = false;
    scene.RenderUpdate(true);
    EXPECT_EQ(Commits(), 1) << "exporting and rendering";
}

// ---- construction ----------------------------------------------------------------

// Points HOME at a folder of the test's for the object's life.
class ScopedHome final {
public:
    explicit ScopedHome(std::string const& home)
    {
        if (const char* old = std::getenv("HOME"))
            m_old = old;
        setenv("HOME", home.c_str(), 1);
    }
    ~ScopedHome()
    {
        if (m_old)
            setenv("HOME", m_old->c_str(), 1);
        else
            unsetenv("HOME");
    }
    ScopedHome(ScopedHome const&) = delete;
    ScopedHome& operator=(ScopedHome const&) = delete;

private:
    std::optional<std::string> m_old;
};

using OutputSceneStart = OutputSceneTest;

TEST_F(OutputSceneStart, TheDebugFolderInTheHomeFolderAsksForTheGraphDump)
{
    struct Case {
        const char* name;
        bool folder; // else a file of that name
        bool exists;
    };
    const Case cases[] = {{"a folder", true, true}, {"a file of that name", false, true}, {"none", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder home;
        if (c.exists && c.folder)
            home.MakeDirectory("hdQuorelScenes");
        else if (c.exists)
            home.WriteFile("hdQuorelScenes", "");
        ScopedHome scoped(home.Path());
        OutputScene scene;
        OutputScene::ExportSceneSettings& automatic = scene.AutomaticSceneExport();
        EXPECT_EQ(automatic.baseFileName, c.folder && c.exists ? home.Path() + "/hdQuorelScenes/hdQuorelExport.qpak" : "");
        EXPECT_EQ(automatic.exportViewportScenes, c.folder && c.exists);
        EXPECT_FALSE(automatic.exportScene);
        EXPECT_TRUE(scene.Started());
    }
}

TEST_F(OutputSceneStart, TheFirstChangedFrameDumpsTheGraphIntoTheDebugFolderOnce)
{
    TemporaryFolder home;
    home.MakeDirectory("hdQuorelScenes");
    ScopedHome scoped(home.Path());
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    const Quorel::Testing::SceneFile dump =
        Quorel::Testing::readSceneFile(home.Path() + "/hdQuorelScenes/hdQuorelExport.qpak");
    EXPECT_TRUE(dump.valid);
    EXPECT_TRUE(dump.packed);
    EXPECT_FALSE(scene.AutomaticSceneExport().exportViewportScenes) << "asked for the dump only";

    Quorel::Testing::clearGraphJournal();
    scene.RenderUpdate(true);
    const auto journal = Quorel::Testing::graphJournal();
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(), [](auto const& e) { return e.op == "exportToFile"; }))
        << "the file is there";
}

TEST_F(OutputSceneStart, TheWaitFileHoldsTheStartUntilItIsRemoved)
{
    TemporaryFolder home;
    home.MakeDirectory("hdQuorelScenes");
    home.WriteFile("hdQuorelScenes/hdQuorelWait.txt", "");
    ScopedHome scoped(home.Path());

    std::atomic<bool> started{false};
    std::unique_ptr<OutputScene> scene;
    testing::internal::CaptureStdout();
    std::thread host([&] {
        scene = std::make_unique<OutputScene>();
        started = true;
    });
    // Not a measurement: the start may not finish while the file is there.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(started.load());
    std::filesystem::remove(home.Path() + "/hdQuorelScenes/hdQuorelWait.txt");
    host.join();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "info : Waiting until " + home.Path() + "/hdQuorelScenes/hdQuorelWait.txt is removed\n");
    EXPECT_TRUE(scene->Started());
    scene.reset();

    // A folder of that name holds nothing.
    home.MakeDirectory("hdQuorelScenes/hdQuorelWait.txt");
    EXPECT_TRUE(OutputScene().Started());
}

TEST_F(OutputSceneStart, CountsDevicesAndSetsTheProjectTimeOnce)
{
    Quorel::Testing::setDevices({{true, true}, {true, false}, {false, false}, {true, true}});
    OutputScene scene;
    EXPECT_EQ(scene.DeviceCount(), 4);
    EXPECT_EQ(scene.SupportedDeviceCount(), 3);
    EXPECT_EQ(scene.RenderDeviceCount(), 2);
    EXPECT_TRUE(scene.CommitEnabled());

    struct Write {
        Quorel::ApiNode* node;
        Quorel::AttributeId attribute;
    };
    const Write writes[] = {{&Quorel::ApiProjectManager::projectSettings(), Quorel::A_FRAMES_PER_SECOND},
                            {&Quorel::ApiProjectManager::applicationPreferences(), Quorel::A_TIME_DISPLAY}};
    const auto journal = Quorel::Testing::graphJournal();
    for (const Write& w : writes) {
        const auto entry = std::find_if(journal.begin(), journal.end(), [&](auto const& e) {
            return e.op == "set" && e.item == w.node && e.attribute == w.attribute;
        });
        ASSERT_NE(entry, journal.end());
        EXPECT_TRUE(entry->evaluate);
    }
    const auto fps = Quorel::Testing::attribute(writes[0].node, Quorel::A_FRAMES_PER_SECOND);
    const auto display = Quorel::Testing::attribute(writes[1].node, Quorel::A_TIME_DISPLAY);
    ASSERT_TRUE(fps && display);
    EXPECT_EQ(fps->type, Quorel::AT_FLOAT);
    EXPECT_EQ(fps->get<float>(), 1.0f);
    EXPECT_EQ(display->type, Quorel::AT_INT);
    EXPECT_EQ(display->get<int>(), 1);
    EXPECT_THAT(Quorel::Testing::graphRefusals(), IsEmpty());
}

TEST_F(OutputSceneStart, AFailedStartLeavesTheSceneInert)
{
    Quorel::Testing::setStartBehaviour(Quorel::Testing::StartBehaviour::Fail, "no device");
    testing::internal::CaptureStdout();
    m_scene = std::make_unique<OutputScene>();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error : Could not initialize Quorel DLL:\nno device\n");
    OutputScene& scene = *m_scene;
    EXPECT_FALSE(scene.Started());
    EXPECT_EQ(scene.RenderDeviceCount(), 1);
    scene.SetCamera(new OutputSceneCamera(&scene));
    Bind("color", Quorel::RENDER_PASS_BEAUTY);
    TakeJournal();
    Quorel::Testing::clearGraphJournal();

    scene.RenderUpdate(true);
    scene.RenderUpdate(false);
    EXPECT_FALSE(scene.RenderCompleted());
    scene.PauseRendering(true);
    EXPECT_FALSE(scene.SetOutOfCoreSize(4));
    Deliver(1);
    EXPECT_FALSE(scene.IsRendering());
    EXPECT_EQ(scene.GetUpdate(), 0u);
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_THAT(Quorel::Testing::graphJournal(), IsEmpty());
    m_scene.reset();
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "nothing to leave";
}

// ---- renderer controls and settings ------------------------------------------------

TEST_F(OutputSceneTest, PauseAndWindowRequestsReachTheRendererOnlyOnAChange)
{
    OutputScene& scene = MakeScene();
    TakeJournal();
    scene.PauseRendering(false);
    scene.PauseRendering(true);
    scene.PauseRendering(true);
    scene.PauseRendering(false);
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiRenderEngine::pauseRendering()",
                                                        "ApiRenderEngine::continueRendering()"}));

    // The session opens windows once rendering has started (this scene did).
    EXPECT_FALSE(scene.ShowQuorelLog(false));
    EXPECT_FALSE(scene.ShowQuorelDeviceSettings(false));
    EXPECT_FALSE(scene.ShowQuorelNetRendering(false));
    EXPECT_FALSE(scene.ShowFinalNetRendering(false));
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_TRUE(scene.ShowQuorelLog(true));
    EXPECT_FALSE(scene.ShowQuorelLog(true));
    EXPECT_TRUE(scene.ShowQuorelDeviceSettings(true));
    EXPECT_FALSE(scene.ShowQuorelDeviceSettings(true));
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiLogManager::openQuorelLogWindow()",
                                                        "ApiRenderEngine::openDeviceSettings()"}));
    EXPECT_FALSE(scene.ShowQuorelLog(false)) << "the session's answer for false";
}

TEST_F(OutputSceneTest, OutOfCoreMemoryIsCountedInBytes)
{
    OutputScene& scene = MakeScene();
    struct Step {
        int gib;
        bool changed;
        const char* call; // null: none
        uint64_t bytes;
    };
    const Step steps[] = {
        {-3, false, nullptr, 0},
        {0, false, nullptr, 0},
        {2, true, "ApiRenderEngine::enableOutOfCore(2147483648)", 2147483648ull},
        {2, false, nullptr, 2147483648ull},
        {-3, true, "ApiRenderEngine::disableOutOfCore()", 0},
        {8, true, "ApiRenderEngine::enableOutOfCore(8589934592)", 8589934592ull},
    };
    TakeJournal();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.gib);
        EXPECT_EQ(scene.SetOutOfCoreSize(s.gib), s.changed);
        const std::vector<std::string> journal = TakeJournal();
        if (s.call)
            EXPECT_EQ(journal, std::vector<std::string>{s.call});
        else
            EXPECT_THAT(journal, IsEmpty());
        EXPECT_EQ(Quorel::Testing::engineSettings().outOfCoreBytes, s.bytes);
    }
    EXPECT_EQ(scene.OutOfCoreSize(), 8);
}

TEST_F(OutputSceneTest, SettersReportChangesAndAChangedEnvironmentRaisesItsFlag)
{
    OutputScene& scene = MakeScene();
    EXPECT_EQ(scene.Kernel(), Quorel::NT_KERN_PATHTRACING);
    EXPECT_EQ(scene.BackgroundEnvironment(), Quorel::NT_ENV_DAYLIGHT);
    EXPECT_EQ(scene.BackgroundColor(), (QuorelVec::Vec3<float>{1, 1, 1}));
    scene.environmentChanged = false;
    EXPECT_FALSE(scene.SetKernel(Quorel::NT_KERN_PATHTRACING));
    EXPECT_TRUE(scene.SetKernel(Quorel::NT_KERN_DIRECTLIGHTING));
    EXPECT_FALSE(scene.SetBackgroundColor({1, 1, 1}));
    EXPECT_TRUE(scene.SetBackgroundColor({0, 0.5f, 1}));
    EXPECT_FALSE(scene.environmentChanged.load());
    EXPECT_FALSE(scene.SetBackgroundEnvironment(Quorel::NT_ENV_DAYLIGHT));
    EXPECT_FALSE(scene.environmentChanged.load());
    EXPECT_TRUE(scene.SetBackgroundEnvironment(Quorel::NT_ENV_TEXTURE));
    EXPECT_TRUE(scene.environmentChanged.load());
}

// ---- time -------------------------------------------------------------------------

TEST_F(OutputSceneTest, AnimatedValuesAreTimedInFramesPerSecondOnlyForFinalMotionBlur)
{
    struct Case {
        const char* name;
        bool final;
        int motionBlurSamples;
        bool legacyTiming;
        float fps;
    };
    const Case cases[] = {
        {"interactive", false, 8, false, 1},
        {"final with motion blur", true, 8, false, 24},
        {"final without motion blur", true, 1, false, 1},
        {"final with the legacy timing", true, 8, true, 1},
    };
    OutputScene& scene = MakeScene();
    scene.framesPerSecond = 24;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene.finalRender = c.final;
        scene.SetMotionBlurSamples(c.motionBlurSamples);
        scene.UserSceneExport().legacyOneFramePerSecond = c.legacyTiming;
        EXPECT_EQ(scene.TimeFPS(), c.fps);
        EXPECT_EQ(scene.TimeFrame(), 1.0f / c.fps);
    }
    EXPECT_EQ(scene.TimeShutterOpen(), 0.25f);
    EXPECT_EQ(scene.TimeShutterClose(), 0.75f);
}

TEST_F(OutputSceneTest, FrameTimeSamplesFollowTheFrameAndTheSampleCount)
{
    OutputScene& scene = MakeScene();
    scene.SetMotionBlurSamples(1);
    EXPECT_FALSE(scene.UpdateFrameTimeSamples()) << "the initial one-sample frame";

    scene.finalRender = true;
    scene.framesPerSecond = 25;
    scene.SetMotionBlurSamples(3);
    EXPECT_TRUE(scene.UpdateFrameTimeSamples());
    EXPECT_FALSE(scene.UpdateFrameTimeSamples());
    const float frame = 1.0f / 25.0f, open = frame * 0.25f, close = frame * 0.75f;
    EXPECT_EQ(scene.TimeSpan().frameDuration, frame);
    EXPECT_EQ(scene.TimeSpan().shutterOpen, open);
    EXPECT_EQ(scene.TimeSpan().shutterClose, close);
    EXPECT_EQ(scene.TimeSpan().unit, 1.0f);
    ASSERT_EQ(scene.FrameTimeSamples().times.size(), 3u);
    const Quorel::ApiTimeSampling& sampling = scene.TimeSampling();
    EXPECT_TRUE(sampling.isExplicit());
    ASSERT_EQ(sampling.sampleCount(), 3u);
    EXPECT_FLOAT_EQ(float(sampling.sampleTime(0)), open);
    EXPECT_FLOAT_EQ(float(sampling.sampleTime(2)), close);
    EXPECT_FLOAT_EQ(float(sampling.period()), close - open);
    EXPECT_FLOAT_EQ(float(sampling.endTime()), close);
    EXPECT_EQ(sampling.animationType(), Quorel::ANIMATION_TYPE_ONCE);

    scene.SetMotionBlurSamples(1);
    EXPECT_TRUE(scene.UpdateFrameTimeSamples());
    EXPECT_EQ(scene.TimeSpan().frameDuration, 1.0f) << "one frame a second without motion blur";
    EXPECT_FALSE(scene.TimeSampling().isExplicit());
    EXPECT_EQ(scene.TimeSampling().sampleCount(), 1u);
    EXPECT_EQ(scene.TimeSampling().period(), 0.0);
    EXPECT_TRUE(scene.TimeSampling().isEndTimeAuto());
    EXPECT_EQ(scene.TimeSampling().animationType(), Quorel::ANIMATION_TYPE_ONCE);
}

TEST_F(OutputSceneTest, RenderTimeCountsFromTheStart)
{
    OutputScene& scene = MakeScene();
    const double first = scene.RenderTime();
    EXPECT_GE(first, 0.0);
    EXPECT_LT(first, 60.0);
    EXPECT_GE(scene.RenderTime(), first);
}

// ---- termination ----------------------------------------------------------------

TEST_F(OutputSceneTest, TerminationFinishesTheOpenSceneExport)
{
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    Quorel::ApiNode* target = Quorel::ApiRenderEngine::getRenderTargetNode();
    ASSERT_NE(target, nullptr);
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/animation.qpak";
    Quorel::ApiSceneExporter* exporter = Quorel::ApiSceneExporter::create(
        path.c_str(), &target, 1, 1.0, nullptr, 0, Quorel::GEOMETRY_EXPORT_FORMAT_NATIVE);
    ASSERT_NE(exporter, nullptr);
    for (int frame = 0; frame < 3; ++frame)
        ASSERT_TRUE(exporter->exportSample(Quorel::TimeSpanT(frame, frame + 1)));
    scene.UserSceneExport().sceneExporter = exporter;

    scene.RenderTerminate();
    EXPECT_EQ(scene.UserSceneExport().sceneExporter, nullptr);
    const Quorel::Testing::SceneFile file = Quorel::Testing::readSceneFile(path);
    EXPECT_TRUE(file.valid);
    EXPECT_TRUE(file.packed);
    EXPECT_EQ(file.samples.size(), 3u);
    EXPECT_EQ(file.frameRate, 1.0);
    TakeJournal();
    scene.RenderTerminate();
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "nothing left to finish";
}

TEST_F(OutputSceneTest, AnExportStillOpenWhenTheSceneGoesIsReleasedUnwritten)
{
    OutputScene& scene = MakeScene();
    scene.RenderUpdate(true);
    Quorel::ApiNode* target = Quorel::ApiRenderEngine::getRenderTargetNode();
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/unfinished.qpak";
    scene.UserSceneExport().sceneExporter = Quorel::ApiSceneExporter::create(
        path.c_str(), &target, 1, 1.0, nullptr, 0, Quorel::GEOMETRY_EXPORT_FORMAT_NATIVE);
    ASSERT_NE(scene.UserSceneExport().sceneExporter, nullptr);
    TakeJournal();
    m_scene.reset(); // the sanitizer build reports an exporter left behind
    EXPECT_THAT(TakeJournal(), Contains("ApiSceneExporter::destroy()"));
    EXPECT_FALSE(std::filesystem::exists(path));
}

} // namespace
