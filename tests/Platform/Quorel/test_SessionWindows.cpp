#include "Quorel/ApiMode.h"
#include "Quorel/ApiNetRenderManager.h"
#include "Quorel/ApiWindows.h"
#include "Quorel/TestingEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

class SessionStandIn : public ::testing::Test
{
protected:
    // Clears what earlier tests in the same process left behind; the reset in TearDown does the
    // same for those that follow.
    void SetUp() override { Testing::resetEngine(); }
    void TearDown() override { Testing::resetEngine(); }

    // Built with the fixture before SetUp and destroyed after TearDown, so it spans both resets.
    Testing::Recording recording;
};

} // namespace

TEST_F(SessionStandIn, SharedStartStartsOnceAndLaterClientsJoin)
{
    EXPECT_FALSE(apiMode_Shared_isStarted());
    const char* error = nullptr;
    EXPECT_TRUE(apiMode_Shared_start("client", true, &error, nullptr, nullptr, false));
    EXPECT_EQ(error, nullptr);
    EXPECT_TRUE(apiMode_Shared_isStarted());
    EXPECT_TRUE(apiMode_Shared_start("other", false, &error, nullptr, nullptr, false));
    // The count covers calls rather than real starts: joining a running session adds to it too, so
    // two calls give 2.
    EXPECT_EQ(Testing::sharedStartCount(), 2);
    // The journal entry holds five of the six arguments; the error pointer is left out.
    EXPECT_EQ(Testing::engineJournal().front(), "apiMode_Shared_start(client, true, null, null, false)");
}

TEST_F(SessionStandIn, SharedStartFailureHandsOutItsText)
{
    // The percent sign makes the comparison below also catch text that was treated as a printf
    // format.
    Testing::setStartBehaviour(Testing::StartBehaviour::Fail, "no device: 100% busy");
    const char* error = nullptr;
    EXPECT_FALSE(apiMode_Shared_start("client", true, &error, nullptr, nullptr, false));
    ASSERT_NE(error, nullptr);
    EXPECT_STREQ(error, "no device: 100% busy");
    EXPECT_FALSE(apiMode_Shared_isStarted());
    EXPECT_FALSE(apiMode_Shared_start("client", true, nullptr, nullptr, nullptr, false)) << "null error pointer is fine";
}

TEST_F(SessionStandIn, SharedStartRejectsBadArguments)
{
    const char* error = nullptr;
    EXPECT_FALSE(apiMode_Shared_start(nullptr, true, &error, nullptr, nullptr, false));
    EXPECT_NE(error, nullptr);
    // Only supplies a non-null address for the fifth argument. The rest of the call matches one
    // that succeeds in the first test, so this pointer alone causes the refusal.
    int reserved = 0;
    EXPECT_FALSE(apiMode_Shared_start("client", true, &error, nullptr, &reserved, false));
    EXPECT_FALSE(apiMode_Shared_isStarted());
}

TEST_F(SessionStandIn, SuccessThatLeavesTheSdkStopped)
{
    // A true return and a started session are separate facts, so a client has to ask
    // apiMode_Shared_isStarted() even after success.
    Testing::setStartBehaviour(Testing::StartBehaviour::SucceedUnstarted);
    EXPECT_TRUE(apiMode_Shared_start("client", true, nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(apiMode_Shared_isStarted());
}

TEST_F(SessionStandIn, StartedByAnotherClient)
{
    // Sets the state without any start call from here: isStarted reports the session, not whether
    // this client started it.
    Testing::setSharedStarted(true);
    EXPECT_TRUE(apiMode_Shared_isStarted());
}

namespace {
// Keeps its value from test to test, so a test that checks it must zero it first.
std::atomic<int> g_closeCalls{0};
void* g_closeUser = nullptr;
void onClose(void* user)
{
    ++g_closeCalls;
    g_closeUser = user;
}
} // namespace

TEST_F(SessionStandIn, MainWindowIsOneInstanceThatShowsHidesAndCloses)
{
    g_closeCalls = 0;
    EXPECT_FALSE(Testing::closeMainWindow()) << "no window yet";
    int user = 0;
    ApiMainWindow* window = ApiMainWindow::fetchOrCreateInstance(onClose, &user);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(ApiMainWindow::fetchOrCreateInstance(onClose, &user), window);
    EXPECT_FALSE(Testing::mainWindowShown());
    window->show(false);
    EXPECT_TRUE(Testing::mainWindowShown());
    // Closing from the user's side hides the window and runs the callback once with the pointer
    // given at creation.
    EXPECT_TRUE(Testing::closeMainWindow());
    EXPECT_EQ(g_closeCalls, 1);
    EXPECT_EQ(g_closeUser, &user);
    EXPECT_FALSE(Testing::mainWindowShown());
    // The instance survives being closed, so the pointer fetched earlier can still show it again.
    window->show(true);
    window->hide();
    EXPECT_FALSE(Testing::mainWindowShown());
    ApiMainWindow::runDispatchLoopUntil(0);

    // Compares the complete journal. Both fetches appear although they gave one instance, the two
    // Testing::closeMainWindow() calls do not, and the loop time is written with six decimals.
    const std::vector<std::string> expected = {
        "ApiMainWindow::fetchOrCreateInstance", "ApiMainWindow::fetchOrCreateInstance",
        "ApiMainWindow::show(false)",           "ApiMainWindow::show(true)",
        "ApiMainWindow::hide()",                "ApiMainWindow::runDispatchLoopUntil(0.000000)"};
    EXPECT_EQ(Testing::engineJournal(), expected);
}

TEST_F(SessionStandIn, AnSdkWithoutAWindowSystemGivesNoMainWindow)
{
    Testing::setMainWindowAvailable(false);
    EXPECT_EQ(ApiMainWindow::fetchOrCreateInstance(onClose, nullptr), nullptr);
    EXPECT_FALSE(Testing::mainWindowShown());
    EXPECT_FALSE(Testing::closeMainWindow()) << "there is none to close";
    // The request is journaled even though it yielded null.
    EXPECT_EQ(Testing::engineJournal(), std::vector<std::string>{"ApiMainWindow::fetchOrCreateInstance"});
    Testing::resetEngine();
    EXPECT_NE(ApiMainWindow::fetchOrCreateInstance(onClose, nullptr), nullptr) << "after a reset";
}

TEST_F(SessionStandIn, ReplacingTheCloseCallbackStopsTheOldOne)
{
    g_closeCalls = 0;
    ApiMainWindow::fetchOrCreateInstance(onClose, nullptr);
    // A null callback replaces the registered one instead of leaving it in place. The close below
    // still returns true, so that result speaks of the window and not of a callback having run.
    ApiMainWindow::fetchOrCreateInstance(nullptr, nullptr);
    EXPECT_TRUE(Testing::closeMainWindow());
    EXPECT_EQ(g_closeCalls, 0);
}

namespace {
std::vector<std::pair<int, std::string>> g_log;
void onLog(ApiLogManager::LogMessageType type, const char* text)
{
    // The text is copied into a std::string, so the entry does not depend on the message pointer
    // after the callback returns.
    g_log.emplace_back(type, text);
}
} // namespace

TEST_F(SessionStandIn, LogMessagesReachTheRegisteredCallbackOnly)
{
    g_log.clear();
    // With no callback registered the message is dropped, not queued: "lost" is absent from the
    // expected log below.
    EXPECT_FALSE(Testing::emitLogMessage(ApiLogManager::LOG_ERROR, "lost"));
    ApiLogManager::registerLogCallbackProc(onLog);
    EXPECT_TRUE(Testing::emitLogMessage(ApiLogManager::LOG_ERROR, "bad"));
    EXPECT_TRUE(Testing::emitLogMessage(ApiLogManager::LOG_INFO, "fine"));
    ApiLogManager::registerLogCallbackProc(nullptr);
    EXPECT_FALSE(Testing::emitLogMessage(ApiLogManager::LOG_ERROR, "after"));
    const std::vector<std::pair<int, std::string>> expected = {{1, "bad"}, {0, "fine"}};
    EXPECT_EQ(g_log, expected);

    ApiLogManager::openQuorelLogWindow();
    ApiLogManager::openQuorelLogWindow();
    EXPECT_EQ(Testing::logWindowOpenCount(), 2);
}

namespace {
// Raised once removal has returned; from then on a callback that sees it set is a failure.
std::atomic<bool> g_logRemovedWhileRunning{false};
std::atomic<int> g_logRunning{0};
void slowLog(ApiLogManager::LogMessageType, const char*)
{
    ++g_logRunning;
    // Gives other threads a chance to run between entry and the check, which makes an overlap with
    // the removal more likely.
    std::this_thread::yield();
    if (g_logRemovedWhileRunning.load()) ADD_FAILURE() << "log callback ran after its removal returned";
    --g_logRunning;
}
void selfRemovingLog(ApiLogManager::LogMessageType, const char*)
{
    ApiLogManager::registerLogCallbackProc(nullptr);
}
} // namespace

TEST_F(SessionStandIn, LogCallbackNeverRunsAfterItsRemovalReturned)
{
    ApiLogManager::registerLogCallbackProc(slowLog);
    std::atomic<bool> stop{false};
    std::vector<std::thread> emitters;
    for (int t = 0; t < 4; ++t)
        emitters.emplace_back([&] {
            while (!stop.load()) Testing::emitLogMessage(ApiLogManager::LOG_INFO, "x");
        });
    while (g_logRunning.load() == 0) std::this_thread::yield();
    // Four threads are emitting at this point, so the call must wait for callbacks already running
    // before it returns.
    ApiLogManager::registerLogCallbackProc(nullptr);
    g_logRemovedWhileRunning = true;
    // An EXPECT lets the test go on to the joins; leaving early would destroy joinable threads and
    // terminate the process.
    EXPECT_EQ(g_logRunning.load(), 0);
    stop = true;
    for (auto& t : emitters) t.join();
    // Lowered only after the joins, when no emitter is left that could read it.
    g_logRemovedWhileRunning = false;
}

TEST_F(SessionStandIn, ACallbackMayRemoveItself)
{
    // Removal waits for running callbacks, yet here it is called from inside one. If it waited for
    // its own caller too, the first emit would never return.
    ApiLogManager::registerLogCallbackProc(selfRemovingLog);
    EXPECT_TRUE(Testing::emitLogMessage(ApiLogManager::LOG_INFO, "once"));
    EXPECT_FALSE(Testing::emitLogMessage(ApiLogManager::LOG_INFO, "twice"));
}

TEST_F(SessionStandIn, NetworkConfigurationIsCopiedAndSaved)
{
    EXPECT_TRUE(ApiNetRenderManager::isSupported());
    EXPECT_FALSE(ApiNetRenderManager::isEnabled());

    std::vector<uint32_t> values = {7, 8};
    std::vector<std::string> texts = {"alpha", "beta", ""};
    std::vector<const char*> strings;
    // Iterates by reference so that the pointers lead into texts itself; copies would leave them
    // dangling.
    for (auto& t : texts) strings.push_back(t.c_str());
    NetRenderSettings settings{3, 4, values.data(), 2, strings.data(), 3};
    ASSERT_TRUE(ApiNetRenderManager::configure(settings));
    // Altering the caller's storage after configure shows whether the engine kept a copy: it must
    // still report 7 and "alpha".
    values[0] = 99;
    texts[0] = "changed";

    const NetRenderSettings got = ApiNetRenderManager::configuration();
    EXPECT_EQ(got.firstValue, 3);
    EXPECT_EQ(got.secondValue, 4);
    ASSERT_EQ(got.valueCount, 2u);
    EXPECT_EQ(got.values[0], 7u);
    ASSERT_EQ(got.stringCount, 3u);
    EXPECT_STREQ(got.strings[0], "alpha");
    EXPECT_STREQ(got.strings[2], "");

    // Re-configuring with the SDK's own record is safe.
    EXPECT_TRUE(ApiNetRenderManager::configure(ApiNetRenderManager::configuration()));

    ApiNetRenderManager::enable(true);
    EXPECT_TRUE(ApiNetRenderManager::isEnabled());
    EXPECT_TRUE(ApiNetRenderManager::saveConfiguration());
    const Testing::NetRenderState expected{3, 4, {7, 8}, {"alpha", "beta", ""}, true};
    EXPECT_EQ(Testing::savedNetRenderState(), expected);
    EXPECT_EQ(Testing::netRenderState(), expected);
}

TEST_F(SessionStandIn, RefusedConfigurationsChangeNothing)
{
    const uint32_t value = 5;
    ASSERT_TRUE(ApiNetRenderManager::configure(NetRenderSettings{1, 2, &value, 1, nullptr, 0}));
    const Testing::NetRenderState before = Testing::netRenderState();

    struct Case
    {
        const char* name;
        NetRenderSettings settings;
    };
    // The valid first entry comes before the null one, so a configuration copied entry by entry
    // would be caught half applied.
    const char* nullString[] = {"a", nullptr};
    // The leading 9, 9 differ from the accepted 1, 2, so even a partial write shows up against the
    // snapshot.
    const Case cases[] = {
        {"values missing", {9, 9, nullptr, 2, nullptr, 0}},
        {"strings missing", {9, 9, nullptr, 0, nullptr, 1}},
        {"null string", {9, 9, nullptr, 0, nullString, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ApiNetRenderManager::configure(c.settings)) << c.name;
        EXPECT_EQ(Testing::netRenderState(), before) << c.name;
    }
    // The empty record breaks none of the rules above, so the refusal comes from this switch
    // alone.
    Testing::setNetRenderConfigureAccepted(false);
    EXPECT_FALSE(ApiNetRenderManager::configure(NetRenderSettings{}));
    EXPECT_EQ(Testing::netRenderState(), before);
}

TEST_F(SessionStandIn, WithoutSupportNetworkRenderingStaysOff)
{
    Testing::setNetRenderSupported(false);
    EXPECT_FALSE(ApiNetRenderManager::isSupported());
    // Without support the request is ignored silently; only isEnabled() tells the caller.
    ApiNetRenderManager::enable(true);
    EXPECT_FALSE(ApiNetRenderManager::isEnabled());
}

TEST_F(SessionStandIn, PreferencesHookRunsWhileTheDialogIsOpen)
{
    bool ran = false;
    // The hook captures ran by reference, so it may fire only while this body runs. It calls back
    // into the manager, which would hang if the dialog held a non-recursive lock meanwhile.
    Testing::setPreferencesDialogHook([&] {
        ran = true;
        ApiNetRenderManager::enable(true);
        EXPECT_TRUE(ApiNetRenderManager::configure(NetRenderSettings{11, 12, nullptr, 0, nullptr, 0}));
    });
    ApiNetRenderManager::openQuorelPreferences();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(ApiNetRenderManager::isEnabled());
    EXPECT_EQ(ApiNetRenderManager::configuration().firstValue, 11);
    const std::vector<std::string> journal = Testing::engineJournal();
    ASSERT_FALSE(journal.empty());
    // The dialog's entry has to come ahead of anything the hook's calls may add.
    EXPECT_EQ(journal.front(), "ApiNetRenderManager::openQuorelPreferences()");
}
