/*
 * Tests the stack of output scenes that share one SDK session. Creating a scene pushes it, starts
 * the SDK if needed and makes it the active one; destroying it hands rendering back to the newest
 * scene that remains, and the last to leave stops rendering but not the SDK. The fake SDK writes
 * its calls to a journal, which TakeJournal returns and empties, so most tests take it once to
 * discard the setup and again to check a single step. Its callbacks are fired by hand to see which
 * scene they reach.
 */
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelSDK/QuorelSession.h"
#include "support/SessionTest.h"

#include "Quorel/ApiRenderEngine.h"
#include "Quorel/ApiWindows.h"

#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using Quorel::Testing::StartBehaviour;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

namespace {

// What one start installs in the SDK, after the shared-mode start itself.
const std::vector<std::string> kInstallCalls = {
    "ApiRenderEngine::setForceCallbacksInRenderThreads(true)",
    "ApiLogManager::registerLogCallbackProc(callback)",
    "ApiRenderEngine::setAsyncUpdateCallback(callback)",
    "ApiRenderEngine::setOnNewStatisticsCallback(callback)",
    "ApiRenderEngine::setOnNewImageCallback(callback)",
    "ApiRenderEngine::setRenderPriority(2)",
};

// What every start and every further scene reads of network rendering.
const std::vector<std::string> kNetRenderingQuery = {
    "ApiNetRenderManager::isSupported()",
    "ApiNetRenderManager::isEnabled()",
    "ApiNetRenderManager::configuration()",
};

// What the last scene's leaving asks of the SDK (no main window was shown).
const std::vector<std::string> kStopCalls = {
    "ApiRenderEngine::stopRendering()",
    "ApiRenderEngine::setOnNewImageCallback(null)",
    "ApiRenderEngine::setOnNewStatisticsCallback(null)",
    "ApiRenderEngine::setAsyncUpdateCallback(null)",
    "ApiRenderEngine::setForceCallbacksInRenderThreads(false)",
    "ApiRenderEngine::setRenderPriority(0)",
};

// Puts the expected call lists one after the other, in the order in which the journal has to show
// them.
std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string>& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One delivered batch of a single 2x2 beauty image at `level`.
bool deliverAt(uint64_t level)
{
    // Kept in a local variable so that the image behind the record lives until the delivery has
    // returned.
    const Quorel::Testing::OwnedImage image =
        Quorel::Testing::makeImage(Quorel::IMAGE_TYPE_RGBA8, 2, 2, Quorel::RENDER_PASS_BEAUTY, 1, 16, level);
    // The result tells whether an image callback was installed, not whether a scene used the
    // image.
    return Quorel::Testing::deliverImages({image.record()});
}

} // namespace

using Session = SessionTest;

TEST_F(Session, FirstSceneStartsTheSdkAndLastSceneStopsRendering)
{
    auto scene = std::make_unique<OutputScene>();
    std::vector<std::string> journal = TakeJournal();
    ASSERT_FALSE(journal.empty());
    // The dispatch-loop mode passed depends on whether an earlier case of this
    // process has stopped the session already.
    EXPECT_THAT(journal.front(), MatchesRegex("apiMode_Shared_start\\(hdQuorel, (true|false), null, null, false\\)"));
    // The start call has been checked by pattern, so it is removed and the rest can be compared
    // exactly.
    journal.erase(journal.begin());
    EXPECT_EQ(journal, join({kInstallCalls, kNetRenderingQuery}));
    EXPECT_TRUE(QuorelSession::IsActive(scene.get()));
    EXPECT_TRUE(scene->renderingActive.load());
    EXPECT_TRUE(Quorel::Testing::engineSettings().forceCallbacksInRenderThreads);

    scene.reset();
    // The order matters as well: rendering stops before the callbacks are taken out, and the log
    // callback is not among those removed.
    EXPECT_EQ(TakeJournal(), kStopCalls);
    EXPECT_EQ(QuorelSession::ActiveScene(), nullptr);
    EXPECT_TRUE(QuorelSession::QuorelSDKStarted()) << "the SDK is never shut down";
    EXPECT_EQ(Quorel::Testing::engineSettings().renderPriority, 0);
}

TEST_F(Session, FurtherScenesOnlyRefreshTheNetworkProfile)
{
    auto first = std::make_unique<OutputScene>();
    TakeJournal();
    auto second = std::make_unique<OutputScene>();
    // The callbacks serve the whole session, so a second scene must not install them again.
    EXPECT_EQ(TakeJournal(), kNetRenderingQuery);
    second.reset();
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "a scene remains";
}

TEST_F(Session, LaterStartsJoinTheRunningSdkAndNoLongerRunTheDispatchLoop)
{
    // One full cycle of start and stop, which leaves the SDK started but without a scene.
    std::make_unique<OutputScene>().reset();
    const int starts = Quorel::Testing::sharedStartCount();
    TakeJournal();

    auto scene = std::make_unique<OutputScene>();
    EXPECT_EQ(Quorel::Testing::sharedStartCount(), starts);
    // No start call in the journal, but the callbacks and the priority are installed again,
    // because the last scene's leaving had reset them.
    EXPECT_EQ(TakeJournal(), join({kInstallCalls, kNetRenderingQuery}));
    QuorelSession::RunDispatchLoop();
    // An empty journal shows that the request to run the dispatch loop no longer reaches the SDK
    // after a stop.
    EXPECT_THAT(TakeJournal(), IsEmpty());
}

TEST_F(Session, JoinsAnSdkThatAnotherClientStarted)
{
    // Set before the scene exists, so the session finds a started SDK that it did not start
    // itself. It has to skip the start call and still install its callbacks.
    Quorel::Testing::setSharedStarted(true);
    auto scene = std::make_unique<OutputScene>();
    EXPECT_EQ(Quorel::Testing::sharedStartCount(), 0);
    EXPECT_EQ(TakeJournal(), join({kInstallCalls, kNetRenderingQuery}));
    EXPECT_TRUE(QuorelSession::IsActive(scene.get()));
}

TEST_F(Session, StartingTheActiveSceneAgainChangesNothing)
{
    auto scene = std::make_unique<OutputScene>();
    TakeJournal();
    // Success without any SDK call: the active scene counts as started and is not pushed a second
    // time.
    EXPECT_TRUE(QuorelSession::StartScene(scene.get()));
    EXPECT_THAT(TakeJournal(), IsEmpty());
    EXPECT_TRUE(QuorelSession::IsActive(scene.get()));
}

// Just the top scene has renderingActive set. The test follows the stack a, b, c while scenes
// leave from the middle and from the top.
TEST_F(Session, StackActivatesTheNewestRemainingScene)
{
    auto a = std::make_unique<OutputScene>();
    auto b = std::make_unique<OutputScene>();
    EXPECT_FALSE(a->renderingActive.load());
    auto c = std::make_unique<OutputScene>();
    EXPECT_FALSE(b->renderingActive.load());
    EXPECT_TRUE(c->renderingActive.load());

    // A scene below the top cannot be started again.
    EXPECT_FALSE(QuorelSession::StartScene(a.get()));
    EXPECT_EQ(QuorelSession::ActiveScene(), c.get());
    EXPECT_FALSE(a->renderingActive.load());
    EXPECT_FALSE(QuorelSession::StartScene(nullptr));

    // A scene that leaves from below the top leaves a gap; the top stays, and
    // so it does when a scene that is no longer registered leaves again.
    for (const char* step : {"registered below the top", "no longer registered"}) {
        // False here means that the scene was not the active one, not that something failed.
        EXPECT_FALSE(QuorelSession::StopScene(b.get())) << step;
        EXPECT_FALSE(b->renderingActive.load()) << step;
        EXPECT_TRUE(QuorelSession::IsActive(c.get())) << step;
        EXPECT_TRUE(c->renderingActive.load()) << step;
    }

    // The top leaving skips the gap and re-activates A.
    EXPECT_TRUE(QuorelSession::StopScene(c.get()));
    EXPECT_FALSE(c->renderingActive.load());
    EXPECT_EQ(QuorelSession::ActiveScene(), a.get());
    EXPECT_TRUE(a->renderingActive.load());
    // Both scenes have already left the stack, so their destruction is a second leaving and must
    // not disturb a.
    c.reset();
    b.reset();
    EXPECT_TRUE(QuorelSession::IsActive(a.get()));
    EXPECT_TRUE(a->renderingActive.load());
}

TEST_F(Session, StoppingOnAnEmptyStackStillStopsTheSdk)
{
    // Starts the SDK without registering a scene, which leaves something to stop while the stack
    // is empty.
    ASSERT_TRUE(QuorelSession::StartQuorel());
    TakeJournal();
    // Returns false because no scene left, yet the journal below shows the full stop sequence. The
    // return value does not tell whether the SDK was stopped.
    EXPECT_FALSE(QuorelSession::StopScene(nullptr));
    EXPECT_EQ(TakeJournal(), kStopCalls);
    EXPECT_FALSE(QuorelSession::StopRendering()) << "rendering was never started";
}

TEST_F(Session, FailedStartPrintsTheSdkTextLiterallyAndRegistersNothing)
{
    // A per-cent sign in the SDK's text must not act as a format.
    Quorel::Testing::setStartBehaviour(StartBehaviour::Fail, "no device: 100% busy, %s %n");
    // Capturing has to begin before the scene is created, since its constructor makes the failing
    // start.
    testing::internal::CaptureStdout();
    auto scene = std::make_unique<OutputScene>();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "error : Could not initialize Quorel DLL:\nno device: 100% busy, %s %n\n");
    EXPECT_EQ(QuorelSession::ActiveScene(), nullptr);
    EXPECT_FALSE(scene->renderingActive.load());
    EXPECT_FALSE(QuorelSession::ShowQuorelLog(true)) << "rendering has not started";

    // The next start tries again from the beginning.
    Quorel::Testing::setStartBehaviour(StartBehaviour::Succeed);
    EXPECT_TRUE(scene->InitQuorel());
    // Two attempts: the failed one from the constructor and the successful one from InitQuorel.
    // The scene object survives a failed start and can be used for the retry.
    EXPECT_EQ(Quorel::Testing::sharedStartCount(), 2);
    EXPECT_TRUE(scene->renderingActive.load());
}

TEST_F(Session, StartThatLeavesTheSdkStoppedIsAFailure)
{
    // The start call reports success although the SDK does not become started, so the session
    // cannot rely on the call's result alone.
    Quorel::Testing::setStartBehaviour(StartBehaviour::SucceedUnstarted);
    testing::internal::CaptureStdout();
    auto scene = std::make_unique<OutputScene>();
    const std::string output = testing::internal::GetCapturedStdout();
    // Only a text kept from an earlier failure of this process may print.
    EXPECT_TRUE(output.empty() || output.rfind("error : Could not initialize Quorel DLL:\n", 0) == 0) << output;
    EXPECT_EQ(QuorelSession::ActiveScene(), nullptr);
    EXPECT_FALSE(QuorelSession::ShowQuorelDevice(true));
    // This scene was never registered, so its destruction has to cope with an empty stack.
    scene.reset();

    // Nothing of the failed start is left behind: the next start really starts.
    Quorel::Testing::setStartBehaviour(StartBehaviour::Succeed);
    scene = std::make_unique<OutputScene>();
    EXPECT_TRUE(QuorelSession::IsActive(scene.get()));
    EXPECT_TRUE(QuorelSession::QuorelSDKStarted());
}

TEST_F(Session, StopAfterTheSdkWasLostStartsAfreshNextTime)
{
    auto scene = std::make_unique<OutputScene>();
    // Shows the main window so that the session holds one when the SDK is lost.
    ASSERT_TRUE(QuorelSession::ShowQuorelWindow(true));
    // The SDK no longer reports itself started (reset by its host process).
    Quorel::Testing::setSharedStarted(false);
    // Discards the calls for starting and for showing the window, so that the next check sees only
    // what leaving causes.
    TakeJournal();
    scene.reset();
    EXPECT_THAT(TakeJournal(), IsEmpty()) << "nothing of ours is left in the SDK";

    scene = std::make_unique<OutputScene>();
    std::vector<std::string> journal = TakeJournal();
    ASSERT_FALSE(journal.empty());
    // A start call comes first again: the session has to notice that the SDK is gone instead of
    // relying on its own memory of an earlier start.
    EXPECT_THAT(journal.front(), MatchesRegex("apiMode_Shared_start\\(.*\\)"));
    EXPECT_TRUE(QuorelSession::QuorelSDKStarted());
    EXPECT_TRUE(QuorelSession::ShowQuorelWindow(true));
    // Fetching the window again shows that the pointer from the lost session was dropped; using it
    // would reach into an SDK that no longer exists.
    EXPECT_EQ(TakeJournal(), (std::vector<std::string>{"ApiMainWindow::fetchOrCreateInstance", "ApiMainWindow::show(false)"}))
        << "the window of the lost session was forgotten";
}

TEST_F(Session, LogPrintsOnlyTheSdkErrorsAndOutlivesTheScenes)
{
    // Starts and ends a session first. The messages below are delivered with no scene left, which
    // works because stopping does not remove the log callback.
    std::make_unique<OutputScene>().reset();
    struct Case {
        Quorel::ApiLogManager::LogMessageType type;
        const char* text;
        const char* printed;
    };
    const Case cases[] = {
        {Quorel::ApiLogManager::LOG_ERROR, "device lost at 100%", "Quorel Error: device lost at 100%\n"},
        {Quorel::ApiLogManager::LOG_ERROR, "", "Quorel Error: \n"},
        {Quorel::ApiLogManager::LOG_INFO, "loaded", ""},
        {Quorel::ApiLogManager::LOG_WARNING, "slow", ""},
        {Quorel::ApiLogManager::LOG_DEBUG, "step", ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        // True means that a callback took the message, so for the types that print nothing the
        // silence comes from filtering and not from a missing callback.
        EXPECT_TRUE(Quorel::Testing::emitLogMessage(c.type, c.text));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << c.text;
    }
}

TEST_F(Session, ImagesAndUpdatesReachOnlyTheActiveScene)
{
    auto below = std::make_unique<OutputScene>();
    auto top = std::make_unique<OutputScene>();
    // Only images that reach a bound pass count.
    std::vector<float> pixels(2 * 2 * 4);
    for (OutputScene* scene : {below.get(), top.get()}) {
        OutputSceneRenderPass* pass = nullptr;
        scene->AddRenderPass(pass, pixels.data(), 2, 2, static_cast<OutputSceneBufferFormat>(15), "color",
                             Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1, pixels.data());
    }

    EXPECT_TRUE(deliverAt(5));
    EXPECT_TRUE(deliverAt(3)) << "an older image does not lower the level";
    EXPECT_TRUE(Quorel::Testing::fireAsyncUpdate(7));
    EXPECT_TRUE(Quorel::Testing::fireNewStatistics());
    // The two delivered images count; the update and the statistics callback do not.
    EXPECT_EQ(top->GetUpdate(), 2u);
    // The level is the highest one seen, so 5 followed by 3 stays 5. The renderer's own level
    // below is kept apart from it and comes from the asynchronous update.
    EXPECT_EQ(top->ImageUpdateLevel(), 5u);
    EXPECT_EQ(top->RendererUpdateLevel(), 7u);
    EXPECT_EQ(below->GetUpdate(), 0u);
    EXPECT_EQ(below->RendererUpdateLevel(), 0u);

    // Removing the top makes the lower scene active, so the same callbacks now have to reach that
    // one.
    top.reset();
    EXPECT_TRUE(deliverAt(9));
    EXPECT_TRUE(Quorel::Testing::fireAsyncUpdate(9));
    // One and not three: the images delivered while this scene was covered were not counted or
    // saved up for it.
    EXPECT_EQ(below->GetUpdate(), 1u);
    EXPECT_EQ(below->ImageUpdateLevel(), 9u);
    EXPECT_EQ(below->RendererUpdateLevel(), 9u);

    below.reset();
    EXPECT_FALSE(deliverAt(10)) << "no image callback once no scene is left";
    EXPECT_FALSE(Quorel::Testing::fireAsyncUpdate(10));
}

TEST_F(Session, AnInactiveSceneIgnoresImages)
{
    auto below = std::make_unique<OutputScene>();
    auto top = std::make_unique<OutputScene>();
    const Quorel::Testing::OwnedImage image =
        Quorel::Testing::makeImage(Quorel::IMAGE_TYPE_RGBA8, 2, 2, Quorel::RENDER_PASS_BEAUTY);
    const Quorel::ApiRenderImage record = image.record();
    // Calls the scene directly, past the session, as a delivery would that arrives just after the
    // scene lost its place at the top.
    below->DisplayImages(Quorel::ApiArray<Quorel::ApiRenderImage>(&record, 1));
    EXPECT_EQ(below->GetUpdate(), 0u);
    EXPECT_EQ(below->ImageUpdateLevel(), 0u);
}

// Renderer threads deliver images and update levels without pause while host
// threads create and destroy scenes. The sanitizer build reports a callback
// that reaches a scene after it has left.
TEST_F(Session, CallbacksRacingSceneRemovalNeverReachASceneThatLeft)
{
    struct Case {
        const char* name;
        bool keepOneScene; // false: the stack empties and the callbacks go
    };
    const Case cases[] = {{"a scene stays registered", true}, {"the stack empties", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Registered first, so it lies at the bottom of the stack and becomes active whenever the
        // other scenes are gone.
        std::unique_ptr<OutputScene> keeper = c.keepOneScene ? std::make_unique<OutputScene>() : nullptr;
        std::atomic<bool> done{false};
        std::vector<std::thread> renderers;
        for (int t = 0; t < 3; ++t) {
            // The flag is captured by reference because the threads must see it change, the index
            // by value because the loop goes on changing it.
            renderers.emplace_back([&done, t] {
                for (uint64_t level = 1; !done.load(); ++level) {
                    // One thread sends update levels and the other two send images, so both kinds
                    // of callback race with the removals.
                    if (t == 0)
                        Quorel::Testing::fireAsyncUpdate(level);
                    else
                        deliverAt(level);
                }
            });
        }
        // A second host thread adds and removes scenes during the loop below, so registration
        // itself is contested and not just the callbacks.
        std::thread otherHost([] {
            for (int i = 0; i < 100; ++i)
                std::make_unique<OutputScene>().reset();
        });
        for (int i = 0; i < 100; ++i) {
            auto lower = std::make_unique<OutputScene>();
            auto upper = std::make_unique<OutputScene>();
            lower.reset(); // leaves from below the top
            upper.reset();
        }
        // Joined before the flag is set, so that the renderer threads keep calling until the last
        // removal is over.
        otherHost.join();
        done.store(true);
        for (std::thread& renderer : renderers)
            renderer.join();
        if (keeper != nullptr) {
            EXPECT_TRUE(QuorelSession::IsActive(keeper.get()));
        }
    }
    // The keeper, where there was one, was destroyed at the end of its round, so the stack is
    // empty after both cases.
    EXPECT_EQ(QuorelSession::ActiveScene(), nullptr);
}
