#include "QuorelOutputScene/OutputScene.h"
#include "QuorelSDK/QuorelSession.h"
#include "QuorelSDK/QuorelSettingsFolder.h"
#include "support/SessionTest.h"

#include "Quorel/ApiNetRenderManager.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Quorel::Testing::NetRenderState;
using testing::IsEmpty;

// Found by the test macros' argument lookup.
namespace Quorel::Testing {
static std::ostream& operator<<(std::ostream& out, const NetRenderState& state)
{
    out << state.firstValue << '/' << state.secondValue << (state.enabled ? " on" : " off") << " values";
    for (uint32_t value : state.values)
        out << ' ' << value;
    out << " strings";
    for (const std::string& text : state.strings)
        out << " '" << text << "'";
    return out;
}
} // namespace Quorel::Testing

namespace {

// Hands `state` to the SDK as its configuration and enabled flag.
void configureSdk(const NetRenderState& state)
{
    std::vector<const char*> strings;
    for (const std::string& text : state.strings)
        strings.push_back(text.c_str());
    Quorel::NetRenderSettings settings;
    settings.firstValue = state.firstValue;
    settings.secondValue = state.secondValue;
    settings.values = state.values.data();
    settings.valueCount = static_cast<uint32_t>(state.values.size());
    settings.strings = strings.data();
    settings.stringCount = static_cast<uint32_t>(strings.size());
    ASSERT_TRUE(Quorel::ApiNetRenderManager::configure(settings));
    Quorel::ApiNetRenderManager::enable(state.enabled);
}

// Plays the user choosing `state` in the SDK's preferences dialog.
void userChooses(const NetRenderState& state)
{
    Quorel::Testing::setPreferencesDialogHook([state] { configureSdk(state); });
}

// The session's current profile, as the SDK's testing record.
NetRenderState currentProfile()
{
    const Quorel::NetRenderSettings& settings = *QuorelSession::NetRenderingSettings();
    NetRenderState state;
    state.firstValue = settings.firstValue;
    state.secondValue = settings.secondValue;
    state.values.assign(settings.values, settings.values + settings.valueCount);
    for (uint32_t i = 0; i < settings.stringCount; ++i)
        state.strings.emplace_back(settings.strings[i]);
    state.enabled = QuorelSession::NetRenderingEnabled();
    return state;
}

const NetRenderState kViewportProfile{1, 2, {10, 20}, {"viewport host"}, true};
const NetRenderState kFinalProfile{3, 4, {30}, {"farm one", "", "farm two"}, true};

} // namespace

class SessionWindows : public SessionTest {
protected:
    void TearDown() override
    {
        m_scene.reset();
        SessionTest::TearDown();
    }
    void StartScene() { m_scene = std::make_unique<OutputScene>(); }

    std::unique_ptr<OutputScene> m_scene;
};

TEST_F(SessionWindows, NothingOpensBeforeRenderingHasStarted)
{
    EXPECT_FALSE(QuorelSession::ShowQuorelWindow(true));
    EXPECT_FALSE(QuorelSession::ShowQuorelLog(true));
    EXPECT_FALSE(QuorelSession::ShowQuorelDevice(true));
    EXPECT_FALSE(QuorelSession::ShowQuorelNetRendering(true));
    EXPECT_FALSE(QuorelSession::ShowFinalNetRendering(true));
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(SessionWindows, MainWindowIsFetchedOnceAndHiddenOnStop)
{
    StartScene();
    TakeJournal();
    EXPECT_FALSE(QuorelSession::ShowQuorelWindow(false));
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "no window fetched yet";

    EXPECT_TRUE(QuorelSession::ShowQuorelWindow(true));
    EXPECT_TRUE(QuorelSession::ShowQuorelWindow(true));
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiMainWindow::fetchOrCreateInstance",
                                                        "ApiMainWindow::show(false)", "ApiMainWindow::show(false)"}));
    EXPECT_TRUE(Quorel::Testing::mainWindowShown());
    EXPECT_FALSE(QuorelSession::ShowQuorelWindow(false));
    EXPECT_EQ(TakeJournal(), std::vector<std::string>{"ApiMainWindow::hide()"});

    EXPECT_TRUE(QuorelSession::ShowQuorelWindow(true));
    TakeJournal();
    m_scene.reset();
    const std::vector<std::string> stop = TakeJournal();
    ASSERT_GE(stop.size(), 2u);
    EXPECT_EQ(stop[0], "ApiMainWindow::hide()");
    EXPECT_EQ(stop[1], "ApiRenderEngine::stopRendering()");
    EXPECT_FALSE(Quorel::Testing::mainWindowShown());
}

TEST_F(SessionWindows, ShowingSucceedsWhenTheSdkGivesNoMainWindow)
{
    Quorel::Testing::setMainWindowAvailable(false);
    StartScene();
    TakeJournal();
    EXPECT_TRUE(QuorelSession::ShowQuorelWindow(true));
    EXPECT_TRUE(QuorelSession::ShowQuorelWindow(true));
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiMainWindow::fetchOrCreateInstance",
                                                        "ApiMainWindow::fetchOrCreateInstance"}))
        << "asked again each time, never shown";
    EXPECT_FALSE(QuorelSession::ShowQuorelWindow(false));
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "no window to hide";
    EXPECT_FALSE(Quorel::Testing::mainWindowShown());
}

TEST_F(SessionWindows, LogAndDeviceWindowsOpenOnlyWhenAsked)
{
    StartScene();
    TakeJournal();
    EXPECT_FALSE(QuorelSession::ShowQuorelLog(false));
    EXPECT_FALSE(QuorelSession::ShowQuorelDevice(false));
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_TRUE(QuorelSession::ShowQuorelLog(true));
    EXPECT_TRUE(QuorelSession::ShowQuorelDevice(true));
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiLogManager::openQuorelLogWindow()",
                                                        "ApiRenderEngine::openDeviceSettings()"}));
    EXPECT_EQ(Quorel::Testing::logWindowOpenCount(), 1);
}

TEST_F(SessionWindows, ClosingTheMainWindowClearsTheFlagsOfEveryScene)
{
    auto below = std::make_unique<OutputScene>();
    auto gone = std::make_unique<OutputScene>(); // leaves a gap in the stack
    StartScene();
    gone.reset();
    below->sdkWindow = true;
    m_scene->sdkWindow = true;
    EXPECT_TRUE(below->ShowQuorelWindow(true));
    EXPECT_TRUE(m_scene->ShowQuorelWindow(true));
    TakeJournal();
    EXPECT_FALSE(m_scene->ShowQuorelWindow(true)) << "already asked for";
    EXPECT_THAT(TakeJournal(), IsEmpty());

    // The user closes it; the SDK calls back on a thread of its own.
    std::thread user([] { EXPECT_TRUE(Quorel::Testing::closeMainWindow()); });
    user.join();
    for (OutputScene* scene : {below.get(), m_scene.get()}) {
        EXPECT_FALSE(scene->QuorelWindowShown());
        EXPECT_FALSE(scene->sdkWindow.load());
    }

    // The next request opens it again.
    EXPECT_TRUE(m_scene->ShowQuorelWindow(true));
    EXPECT_EQ(TakeJournal(), std::vector<std::string>{"ApiMainWindow::show(false)"});
    EXPECT_TRUE(Quorel::Testing::mainWindowShown());
}

TEST_F(SessionWindows, NetworkRenderingNeedsSupportAndAShowRequest)
{
    Quorel::Testing::setNetRenderSupported(false);
    StartScene();
    EXPECT_FALSE(QuorelSession::NetRenderingEnabled());
    TakeJournal();
    EXPECT_FALSE(QuorelSession::ShowQuorelNetRendering(true));
    EXPECT_FALSE(QuorelSession::ShowFinalNetRendering(true));
    m_scene.reset();

    Quorel::Testing::setNetRenderSupported(true);
    StartScene();
    TakeJournal();
    EXPECT_FALSE(QuorelSession::ShowQuorelNetRendering(false));
    EXPECT_FALSE(QuorelSession::ShowFinalNetRendering(false));
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(SessionWindows, CurrentProfileIsReadAtStartAndAfterThePreferences)
{
    configureSdk(kViewportProfile);
    StartScene();
    EXPECT_EQ(currentProfile(), kViewportProfile);

    NetRenderState edited = kViewportProfile;
    edited.values.push_back(99);
    edited.enabled = false;
    userChooses(edited);
    EXPECT_TRUE(QuorelSession::ShowQuorelNetRendering(true));
    EXPECT_EQ(currentProfile(), edited);
    EXPECT_EQ(Quorel::Testing::savedNetRenderState(), NetRenderState()) << "the SDK's configuration is not saved";

    // The session keeps its own copy: the SDK's storage goes with its next
    // configuration (the sanitizer build reports a read of it).
    configureSdk(kFinalProfile);
    EXPECT_EQ(currentProfile(), edited);
}

TEST_F(SessionWindows, FinalProfileIsEditedAsideAndAppliedOnRequest)
{
    configureSdk(kViewportProfile);
    StartScene();
    userChooses(kFinalProfile);
    EXPECT_TRUE(QuorelSession::ShowFinalNetRendering(true));

    // Viewport renders go on with the current profile.
    EXPECT_EQ(Quorel::Testing::netRenderState(), kViewportProfile);
    EXPECT_EQ(Quorel::Testing::savedNetRenderState(), kViewportProfile);
    EXPECT_EQ(currentProfile(), kViewportProfile);

    // A final render applies the final profile and makes it current.
    TakeJournal();
    EXPECT_TRUE(QuorelSession::SetFinalNetRendering());
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiNetRenderManager::enable(false)",
                                                        "ApiNetRenderManager::configure(1 values, 3 strings)",
                                                        "ApiNetRenderManager::enable(true)",
                                                        "ApiNetRenderManager::isEnabled()",
                                                        "ApiNetRenderManager::saveConfiguration()"}));
    EXPECT_EQ(Quorel::Testing::netRenderState(), kFinalProfile);
    EXPECT_EQ(Quorel::Testing::savedNetRenderState(), kFinalProfile);
    EXPECT_EQ(currentProfile(), kFinalProfile);
}

TEST_F(SessionWindows, RefusedFinalProfileLeavesNetworkRenderingOff)
{
    configureSdk(kViewportProfile);
    StartScene();
    userChooses(kFinalProfile);
    ASSERT_TRUE(QuorelSession::ShowFinalNetRendering(true));
    Quorel::Testing::setNetRenderConfigureAccepted(false);
    EXPECT_FALSE(QuorelSession::SetFinalNetRendering());
    EXPECT_FALSE(Quorel::Testing::netRenderState().enabled);
    EXPECT_EQ(currentProfile(), kViewportProfile);
}

TEST_F(SessionWindows, DisabledFinalProfileIsNotApplied)
{
    StartScene();
    NetRenderState off = kFinalProfile;
    off.enabled = false;
    userChooses(off);
    ASSERT_TRUE(QuorelSession::ShowFinalNetRendering(true));
    TakeJournal();
    EXPECT_FALSE(QuorelSession::SetFinalNetRendering());
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(SessionWindows, WithoutASettingsFolderTheFinalProfileStaysInMemory)
{
    if (!QuorelSession::SettingsFolder().empty())
        GTEST_SKIP() << "an earlier case of this process made a settings folder";
    EXPECT_FALSE(QuorelSession::SaveFinalNetRendering());
    EXPECT_FALSE(QuorelSession::LoadFinalNetRendering());
}

// The one case that uses the settings folder beside the test program (the
// plug-ins layout). It runs from a program of its own, so that no other case
// finds the folder.
TEST_F(SessionWindows, FinalProfileIsKeptInTheSettingsFile)
{
    const std::string library = moduleFilePath();
    const std::string directory = library.substr(0, library.rfind('/') + 1);
    const std::string plugins = directory + "usd_plugins";
    const std::string folder = plugins + "/" + nameFromFilePath(library) + "/settings/";
    std::filesystem::create_directories(folder);
    struct Cleanup {
        std::string path;
        ~Cleanup() { std::filesystem::remove_all(path); }
    } cleanup{plugins};
    ASSERT_EQ(QuorelSession::SettingsFolder(), folder);
    const std::string file = folder + "NetRenderingSettings.txt";

    StartScene();
    userChooses(kFinalProfile);
    ASSERT_TRUE(QuorelSession::ShowFinalNetRendering(true));
    const auto read = [&file] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    EXPECT_EQ(read(), "13000200\n3\n4\n1\n3\n30\nfarm one\n\nfarm two\n1\n");

    // The dialog opens on the file's profile next time.
    Quorel::Testing::setPreferencesDialogHook([] {
        EXPECT_EQ(Quorel::Testing::netRenderState(), kFinalProfile);
    });
    ASSERT_TRUE(QuorelSession::ShowFinalNetRendering(true));

    // A profile written by hand is loaded and applied.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "13000200\n5\n6\n0\n1\nby hand\n1\n";
    EXPECT_TRUE(QuorelSession::LoadFinalNetRendering());
    EXPECT_TRUE(QuorelSession::SetFinalNetRendering());
    EXPECT_EQ(Quorel::Testing::netRenderState(), (NetRenderState{5, 6, {}, {"by hand"}, true}));

    // A damaged file is reported and changes nothing.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "13000200\n7\n8\n3\n0\n1\n";
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QuorelSession::LoadFinalNetRendering());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("error : Network-rendering settings file '" + file));
    EXPECT_TRUE(QuorelSession::SetFinalNetRendering());
    EXPECT_EQ(Quorel::Testing::netRenderState(), (NetRenderState{5, 6, {}, {"by hand"}, true}));

    // A file that cannot be written is reported as a failure.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(QuorelSession::SaveFinalNetRendering());
    EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::StartsWith("error : Network-rendering settings file '" + file));
}
