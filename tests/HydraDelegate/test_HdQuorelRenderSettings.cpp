// The render-settings intake through the test host: each key's effect on the
// output scene, and which changes restart the render. The settings folder
// beside the program maps "quorel:global:maxsamples" to the kernel's maximum
// samples and "quorel:global:imager" to the imager node's flag.

#include "HydraFrameTest.h"

#include "QuorelOutputScene/OutputSceneNodeSettings.h"

#include "pxr/imaging/hd/camera.h"

#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <limits>
#include <utility>

namespace {

// Sends render settings to the delegate, runs frames and checks what arrives in the output scene
// and the engine. The table suite applies a row's keys in order, binds the buffers, runs one frame
// and hands the output scene to the row's own check; small builder functions make the rows that
// share a check. The restart suite begins from a converged render and judges a restart by the
// number of commits in the graph journal, so the journal has to be cleared before the change being
// measured.
const TfToken kMaxSamples("quorel:global:maxsamples");
const TfToken kImager("quorel:global:imager");
const TfToken kFps("houdini:fps");
const TfToken kViewport("houdini:viewport");

// The settings are a list rather than a map, so they are sent in the order written; an empty list
// is valid and runs a frame with nothing sent. The check is a std::function because the rows look
// at unrelated parts of the scene.
struct SettingsCase {
    const char* name;
    std::vector<std::pair<TfToken, VtValue>> settings;
    std::function<void(OutputScene&)> expect;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettingsCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SettingsCase& c, std::ostream* out)
{
    *out << c.name;
}

// HydraFrameTest is already a testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second Test base.
class HdQuorelSettingsTable : public HydraFrameTest, public testing::WithParamInterface<SettingsCase> {};

TEST_P(HdQuorelSettingsTable, EachKeyReachesItsTarget)
{
    // All keys of a row are in place before the frame runs, so settings that depend on one
    // another, such as the out-of-core switch and its size, are seen together.
    for (const auto& [key, value] : GetParam().settings)
        m_delegate->SetRenderSetting(key, value);
    BindViewerBuffers();
    RunFrame();
    GetParam().expect(Output());
}

// The key is sent even when the value is empty, so the absent row checks that an empty VtValue
// gives the default of 8. The other rows show the limits: 0 is raised to 1 and 100 is lowered to
// 64. The expected count is captured by value because the check runs long after this function has
// returned.
SettingsCase MotionBlur(const char* name, VtValue value, int samples)
{
    return {name, {{QuorelRenderSettingsTokens->motionBlurSamples, value}}, [samples](OutputScene& scene) {
                EXPECT_EQ(scene.MotionBlurSamples(), samples);
            }};
}

// The value sent is not the factor itself: 0 gives 1 and 1 gives 2, while 5 and an empty value
// both give 4.
SettingsCase Subsampling(const char* name, VtValue value, int factor)
{
    return {name, {{QuorelRenderSettingsTokens->subsampling, value}}, [factor](OutputScene& scene) { EXPECT_EQ(scene.Subsampling(), factor); }};
}

// Both keys are sent in every row, and a size counts just when the switch is on: off with 3
// expects 0, on with 3 expects 3.
SettingsCase OutOfCore(const char* name, bool on, int gib, int expected)
{
    return {name, {{QuorelRenderSettingsTokens->outOfCore, VtValue(on)}, {QuorelRenderSettingsTokens->outOfCoreSize, VtValue(gib)}}, [expected](OutputScene& scene) {
                EXPECT_EQ(scene.OutOfCoreSize(), expected);
                // The widening comes before the shift because 3 << 30 is 3221225472, which does
                // not fit a 32-bit int.
                EXPECT_EQ(Quorel::Testing::engineSettings().outOfCoreBytes, uint64_t(expected) << 30);
            }};
}

// Unlike the other builders, this one leaves the key out altogether when the value is empty. The
// absent row can therefore expect that no global settings exist, while a sent 0 creates them and
// is raised to 1.
SettingsCase MaxSamples(const char* name, VtValue value, int samples, bool present)
{
    std::vector<std::pair<TfToken, VtValue>> settings;
    if (!value.IsEmpty())
        settings.emplace_back(kMaxSamples, value);
    return {name, settings, [samples, present](OutputScene& scene) {
                EXPECT_EQ(scene.StoredBeautySamples(), samples);
                EXPECT_EQ(scene.BeautySamples(), samples);
                EXPECT_EQ(scene.GlobalSettings(), present);
            }};
}

// Comparing doubles exactly is fine here, since 24, 25 and 30 have exact representations. Empty,
// zero and NaN all fall back to 30, and an integer 25 is accepted as 25.0.
SettingsCase Fps(const char* name, VtValue value, double fps)
{
    return {name, {{kFps, value}}, [fps](OutputScene& scene) { EXPECT_EQ(scene.framesPerSecond, fps); }};
}

// The last argument turns a row's name into part of the test name, so names must be unique in this
// list and use just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Intake, HdQuorelSettingsTable,
    testing::Values(
        MotionBlur("MotionBlurAbsent", VtValue(), 8), MotionBlur("MotionBlurZero", VtValue(0), 1),
        MotionBlur("MotionBlurOne", VtValue(1), 1), MotionBlur("MotionBlurHundred", VtValue(100), 64),
        // A negative number does not cast to unsigned: the default.
        MotionBlur("MotionBlurNegative", VtValue(-5), 8),
        Subsampling("SubsamplingAbsent", VtValue(), 4), Subsampling("SubsamplingZero", VtValue(0), 1),
        Subsampling("SubsamplingOne", VtValue(1), 2), Subsampling("SubsamplingFive", VtValue(5), 4),
        OutOfCore("OutOfCoreOffWithASize", false, 3, 0), OutOfCore("OutOfCoreOnWithoutSize", true, 0, 0),
        OutOfCore("OutOfCoreOn", true, 3, 3),
        SettingsCase{"ViewportRenderShowsTheWindows",
                     {{kViewport, VtValue(true)}, {QuorelRenderSettingsTokens->quorelWindow, VtValue(true)}, {QuorelRenderSettingsTokens->quorelLog, VtValue(true)}},
                     [](OutputScene& scene) {
                         EXPECT_FALSE(scene.finalRender);
                         EXPECT_TRUE(scene.QuorelWindowShown());
                         EXPECT_TRUE(Quorel::Testing::mainWindowShown());
                         // A count rather than a flag, so opening the log twice would fail too.
                         EXPECT_EQ(Quorel::Testing::logWindowOpenCount(), 1);
                     }},
        SettingsCase{"FinalRenderLeavesTheWindows",
                     {{QuorelRenderSettingsTokens->quorelWindow, VtValue(true)}, {QuorelRenderSettingsTokens->quorelLog, VtValue(true)}},
                     [](OutputScene& scene) {
                         // The two window keys are the same as in the row above; the missing
                         // viewport key alone makes them ineffective.
                         EXPECT_TRUE(scene.finalRender) << "without houdini:viewport";
                         EXPECT_FALSE(scene.QuorelWindowShown());
                         EXPECT_EQ(Quorel::Testing::logWindowOpenCount(), 0);
                     }},
        MaxSamples("MaxSamplesAbsent", VtValue(), 128, false), MaxSamples("MaxSamplesZero", VtValue(0), 1, true),
        MaxSamples("MaxSamplesAbove65535", VtValue(100000), 65535, true),
        SettingsCase{"AnEmptySettingSwitchesNothingOff",
                     {{kImager, VtValue()}},
                     [](OutputScene& scene) {
                         // An empty value must not be read as false for the mapped flag: the tree
                         // exists but holds nothing. The ASSERT leaves the check before a null
                         // tree would be dereferenced.
                         ASSERT_NE(scene.RenderTargetSettings(), nullptr);
                         EXPECT_TRUE(scene.RenderTargetSettings()->Empty());
                         EXPECT_FALSE(scene.GlobalSettings());
                     }},
        SettingsCase{"ExportKeysByType",
                     {{QuorelRenderSettingsTokens->renderToMPlay, VtValue(true)},
                      {QuorelRenderSettingsTokens->mplayGamma, VtValue(0)},
                      {QuorelRenderSettingsTokens->colorSpace, VtValue(1000)},
                      {QuorelRenderSettingsTokens->fileFormat, VtValue(std::string("3"))},
                      {QuorelRenderSettingsTokens->output, VtValue(std::string("render/QUOREL_PASS.exr"))},
                      {QuorelRenderSettingsTokens->qpakBaseFileName, VtValue(TfToken("scene.qpak"))},
                      {QuorelRenderSettingsTokens->exportMode, VtValue(false)},
                      {QuorelRenderSettingsTokens->saveOnAbort, VtValue(2.5)}},
                     [](OutputScene& scene) {
                         const OutputScene::ExportImageSettings& image = scene.UserImageExport();
                         EXPECT_TRUE(image.renderToMPlay);
                         EXPECT_FALSE(image.mplayGamma) << "an int 0";
                         EXPECT_EQ(image.colorSpace, static_cast<Quorel::NamedColorSpace>(1000));
                         EXPECT_EQ(image.fileFormat, static_cast<Quorel::ImageSaveFormat>(3)) << "a text";
                         EXPECT_EQ(image.output, "render/QUOREL_PASS.exr");
                         // A plain cast would turn 2.5 into true, so false shows that the double
                         // was not taken.
                         EXPECT_FALSE(image.saveOnAbort) << "a double is no value for a flag";
                         EXPECT_EQ(scene.UserSceneExport().baseFileName, "scene.qpak") << "a token";
                         EXPECT_EQ(scene.UserSceneExport().exportMode, 0) << "a bool";
                     }},
        Fps("FpsAbsent", VtValue(), 30.0), Fps("FpsZero", VtValue(0.0), 30.0), Fps("Fps24", VtValue(24.0), 24.0),
        Fps("FpsAnInteger", VtValue(25), 25.0),
        Fps("FpsNotANumber", VtValue(std::numeric_limits<double>::quiet_NaN()), 30.0)),
    [](const testing::TestParamInfo<SettingsCase>& info) { return std::string(info.param.name); });

// ---- restarts ---------------------------------------------------------------------------

class HdQuorelSettingsRestarts : public HydraFrameTest {
protected:
    // Converging first means that commits seen later come from the change under test and not from
    // the initial setup.
    void SetUp() override
    {
        HydraFrameTest::SetUp();
        BindViewerBuffers();
        Converge();
    }
    // A fatal failure here during SetUp keeps the test body from running. The journal is cleared
    // last, so the commits made while converging are not counted afterwards.
    void Converge()
    {
        RunFrame();
        Render(1000);
        RunFrame();
        ASSERT_TRUE(IsConverged());
        Quorel::Testing::clearGraphJournal();
    }
    /// Sets `key` and runs a frame; whether it restarted the render.
    bool Restarts(const TfToken& key, const VtValue& value)
    {
        Quorel::Testing::clearGraphJournal();
        m_delegate->SetRenderSetting(key, value);
        RunFrame();
        // Any number of commits reads as a restart; tests that need exactly one compare Commits()
        // themselves.
        return Commits() != 0;
    }
};

TEST_F(HdQuorelSettingsRestarts, OnlyChangedValuesOfMappedKeysRestart)
{
    EXPECT_TRUE(Restarts(kMaxSamples, VtValue(16)));
    // The restart left the render unfinished, so it has to converge again before the checks below
    // can show that it stays converged.
    Converge();
    EXPECT_FALSE(Restarts(TfToken("quorel:global:nothingmapsthis"), VtValue(1)));
    EXPECT_TRUE(IsConverged());
    EXPECT_FALSE(Restarts(kMaxSamples, VtValue(16))) << "sent again unchanged";
    EXPECT_FALSE(Restarts(TfToken("houdini:frame"), VtValue(12.0))) << "stored, not used";
    EXPECT_TRUE(IsConverged());
}

// Every source of change is looked at in every frame: settings that change
// in a frame that changed anyway take effect in that frame.
TEST_F(HdQuorelSettingsRestarts, SettingsChangedWithTheSceneTakeEffectAtOnce)
{
    // Both changes are made before the same frame. If settings were looked at just in otherwise
    // unchanged frames, the sample count would not be 16 yet; the single commit shows that both
    // went in together.
    Scene().MarkDirty(TestBuiltInScene::Camera(), HdCamera::DirtyParams);
    m_delegate->SetRenderSetting(kMaxSamples, VtValue(16));
    RunFrame();
    EXPECT_EQ(Output().StoredBeautySamples(), 16);
    EXPECT_EQ(Commits(), 1);
}

TEST_F(HdQuorelSettingsRestarts, AToggledNodeFlagRestartsOnce)
{
    EXPECT_TRUE(Restarts(kImager, VtValue(false)));
    EXPECT_FALSE(IsConverged());
    Converge();
    EXPECT_FALSE(Restarts(kImager, VtValue(false)));
    EXPECT_TRUE(Restarts(kImager, VtValue(true))) << "switched back on";
    RunFrame();
    // The journal was last cleared inside the Restarts call above, so this counts that frame and
    // the one after it: the second must not commit again.
    EXPECT_EQ(Commits(), 1) << "once";
}

} // namespace
