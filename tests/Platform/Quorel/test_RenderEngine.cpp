/*
 * Tests the render engine API against an engine the test drives by hand. Settings and callbacks go
 * in through ApiRenderEngine, while the Testing functions stand for the render side: they fire
 * updates, statistics and image batches, and read back settings and the call journal. What a
 * callback receives travels through its user pointer into a struct or counter owned by the test.
 * The last tests deliver from separate threads and check what removing a callback guarantees, both
 * from outside and from within the callback itself.
 */
#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

// Resetting on both sides means a test neither inherits callbacks, devices or settings nor leaves
// its own behind, even when an assertion ends it early. The recording member is constructed before
// SetUp runs and destroyed after TearDown.
class ManualEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Testing::resetEngine();
        Testing::setEngineMode(Testing::EngineMode::Manual);
    }
    void TearDown() override { Testing::resetEngine(); }

    Testing::Recording recording;
};

struct Received
{
    std::vector<uint64_t> levels;
    int statistics = 0;
    std::vector<ApiRenderImage> images;
    // Runs parallel to images: entry i holds the first four bytes of images[i], copied while the
    // callback runs, so later checks need not read through the pixels pointer.
    std::vector<std::vector<uint8_t>> firstBytes;
};

void onUpdate(unsigned long long level, void* user)
{
    static_cast<Received*>(user)->levels.push_back(level);
}
void onStatistics(void* user)
{
    ++static_cast<Received*>(user)->statistics;
}
void onImages(const ApiArray<ApiRenderImage>& images, void* user)
{
    auto* r = static_cast<Received*>(user);
    for (const ApiRenderImage& image : images) {
        r->images.push_back(image);
        // Four bytes are read without a check, so each delivered image needs a non-null pixels
        // pointer with at least that much behind it.
        const auto* p = static_cast<const uint8_t*>(image.pixels);
        r->firstBytes.emplace_back(p, p + 4);
    }
}

} // namespace

TEST_F(ManualEngine, TestScriptsUpdatesStatisticsAndImages)
{
    Received r;
    ApiRenderEngine::setAsyncUpdateCallback(onUpdate, &r);
    ApiRenderEngine::setOnNewStatisticsCallback(onStatistics, &r);
    ApiRenderEngine::setOnNewImageCallback(onImages, &r);

    EXPECT_TRUE(Testing::fireAsyncUpdate(7));
    RenderResultStatistics set;
    set.changeLevel = 7;
    set.samplesPerPixel = 12;
    set.renderState = RENDER_STATE_FINISHED;
    Testing::setRenderStatistics(set);
    // The statistics callback carries no numbers, only the user pointer; a client fetches the
    // values with getRenderResultStatistics, as the next lines do.
    EXPECT_TRUE(Testing::fireNewStatistics());
    RenderResultStatistics got;
    ApiRenderEngine::getRenderResultStatistics(got);
    EXPECT_EQ(got.changeLevel, 7u);
    EXPECT_EQ(got.samplesPerPixel, 12u);
    EXPECT_EQ(got.renderState, 3u);
    got.clear();
    EXPECT_EQ(got.changeLevel, 0u);
    EXPECT_EQ(got.renderState, 0u);

    const Testing::OwnedImage beauty = Testing::makeImage(IMAGE_TYPE_RGBA8, 4, 3, RENDER_PASS_BEAUTY, 5, 16, 7);
    const Testing::OwnedImage depth = Testing::makeImage(IMAGE_TYPE_R32F, 2, 2, RENDER_PASS_Z_DEPTH, 6, 16, 6);
    // Received has no lock. Joining the thread before the checks is what makes its writes visible
    // here, and beauty and depth outlive the delivery because they belong to the test body.
    std::thread renderThread([&] { EXPECT_TRUE(Testing::deliverImages({beauty.record(), depth.record()})); });
    renderThread.join();

    EXPECT_EQ(r.levels, std::vector<uint64_t>{7});
    EXPECT_EQ(r.statistics, 1);
    // An ASSERT rather than an EXPECT, since the lines below index both entries and must not run
    // on a shorter vector.
    ASSERT_EQ(r.images.size(), 2u);
    EXPECT_EQ(r.images[0].width, 4u);
    EXPECT_EQ(r.images[0].height, 3u);
    EXPECT_EQ(r.images[0].renderPassId, RENDER_PASS_BEAUTY);
    EXPECT_EQ(r.images[0].samplesPerPixel, 5u);
    EXPECT_EQ(r.images[0].changeLevel, 7u);
    EXPECT_EQ(r.images[1].type, IMAGE_TYPE_R32F);
    EXPECT_EQ(r.images[1].changeLevel, 6u);
    EXPECT_EQ(r.firstBytes[0], std::vector<uint8_t>(beauty.pixels.begin(), beauty.pixels.begin() + 4));
}

TEST_F(ManualEngine, WithoutCallbacksNothingIsCalled)
{
    EXPECT_FALSE(Testing::fireAsyncUpdate(1));
    EXPECT_FALSE(Testing::fireNewStatistics());
    // False here comes from the missing callback, not from the empty batch: with a callback
    // installed the same call returns true, as the next test shows.
    EXPECT_FALSE(Testing::deliverImages({}));
}

TEST_F(ManualEngine, EmptyBatchStillReachesTheClient)
{
    Received r;
    int batches = 0;
    // The lambda captures nothing so that it can convert to a plain function pointer; the counter
    // therefore has to arrive through user.
    ApiRenderEngine::setOnNewImageCallback([](const ApiArray<ApiRenderImage>& images, void* user) {
        EXPECT_TRUE(images.empty());
        ++*static_cast<int*>(user);
    }, &batches);
    EXPECT_TRUE(Testing::deliverImages({}));
    EXPECT_EQ(batches, 1);
}

TEST_F(ManualEngine, DevicesAsTheTestSetsThem)
{
    EXPECT_EQ(ApiRenderEngine::getDeviceCount(), 1u);
    // The first flag is support, the second the ability to render. The third device, {false,
    // true}, must still report that it cannot render, because support is required too. Index 3
    // lies past the end and must give false for both queries.
    Testing::setDevices({{true, true}, {true, false}, {false, true}});
    EXPECT_EQ(ApiRenderEngine::getDeviceCount(), 3u);
    const bool supported[] = {true, true, false, false};
    const bool renders[] = {true, false, false, false};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ApiRenderEngine::isSupportedDevice(i), supported[i]) << i;
        EXPECT_EQ(ApiRenderEngine::deviceCanRender(i), renders[i]) << i;
    }
}

TEST_F(ManualEngine, SettingsAreKeptAndJournalled)
{
    ApiRenderEngine::setForceCallbacksInRenderThreads(true);
    ApiRenderEngine::setRenderPriority(2);
    ApiRenderEngine::setAsyncTonemapParams(TONEMAP_BUFFER_TYPE_HDR, false, NAMED_COLOR_SPACE_LINEAR_SRGB,
                                           PREMULTIPLIED_ALPHA_TYPE_NONE);
    const RenderPassId passes[] = {RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH};
    ApiRenderEngine::setAsyncTonemapRenderPasses(passes, 2);
    ApiRenderEngine::setFps(25.0f);
    // The cast comes before the shift because 3 << 30 does not fit a 32-bit int; in 64 bits it
    // gives 3221225472, the number the journal shows.
    ApiRenderEngine::enableOutOfCore(uint64_t(3) << 30);
    ApiRenderEngine::pauseRendering();
    ApiNode* target = ApiNode::create(NT_RENDERTARGET, ApiProjectManager::rootNodeGraph(), true);
    ApiRenderEngine::setRenderTargetNode(target);
    EXPECT_EQ(ApiRenderEngine::getRenderTargetNode(), target);
    // Detached before target is destroyed, so the engine is not left holding a pointer to a dead
    // node.
    ApiRenderEngine::setRenderTargetNode(nullptr);
    EXPECT_EQ(ApiRenderEngine::getRenderTargetNode(), nullptr);
    target->destroy();

    const Testing::EngineSettings s = Testing::engineSettings();
    EXPECT_TRUE(s.forceCallbacksInRenderThreads);
    EXPECT_EQ(s.renderPriority, 2);
    EXPECT_EQ(s.bufferType, TONEMAP_BUFFER_TYPE_HDR);
    EXPECT_EQ(s.colorSpace, NAMED_COLOR_SPACE_LINEAR_SRGB);
    EXPECT_EQ(s.tonemapPasses, (std::vector<RenderPassId>{RENDER_PASS_BEAUTY, RENDER_PASS_Z_DEPTH}));
    EXPECT_EQ(s.fps, 25.0f);
    EXPECT_EQ(s.outOfCoreBytes, uint64_t(3) << 30);
    EXPECT_TRUE(s.paused);

    ApiRenderEngine::continueRendering();
    ApiRenderEngine::disableOutOfCore();
    EXPECT_FALSE(Testing::engineSettings().paused);
    EXPECT_EQ(Testing::engineSettings().outOfCoreBytes, 0u);

    const std::vector<std::string> journal = Testing::engineJournal();
    // The whole list is compared, so order counts and an extra entry fails too. Getters and the
    // node's creation and destruction leave no entry. Enums appear as numbers, so the two passes
    // read 0,1003, and a node pointer is reduced to node or null to keep the text stable between
    // runs.
    const std::vector<std::string> expected = {
        "ApiRenderEngine::setForceCallbacksInRenderThreads(true)",
        "ApiRenderEngine::setRenderPriority(2)",
        "ApiRenderEngine::setAsyncTonemapParams(1, false, 2, 0)",
        "ApiRenderEngine::setAsyncTonemapRenderPasses(0,1003)",
        "ApiRenderEngine::setFps(25.000000)",
        "ApiRenderEngine::enableOutOfCore(3221225472)",
        "ApiRenderEngine::pauseRendering()",
        "ApiRenderEngine::setRenderTargetNode(node)",
        "ApiRenderEngine::setRenderTargetNode(null)",
        "ApiRenderEngine::continueRendering()",
        "ApiRenderEngine::disableOutOfCore()",
    };
    EXPECT_EQ(journal, expected);
}

// A client destroys what its callback's user pointer leads to right after
// removing the callback; no delivery may reach it afterwards.
namespace {
struct Guarded
{
    // Only marks the moment a client would free the object. The memory itself stays valid until
    // the threads are joined, so a late callback is reported instead of touching freed memory.
    std::atomic<bool> destroyed{false};
    std::atomic<int> calls{0};
};
void guardedImages(const ApiArray<ApiRenderImage>&, void* user)
{
    auto* g = static_cast<Guarded*>(user);
    // Two checks around a yield: the first catches a callback that starts after removal, the
    // second one that was already running when removal returned.
    if (g->destroyed.load()) ADD_FAILURE() << "image callback ran after its removal returned";
    std::this_thread::yield();
    if (g->destroyed.load()) ADD_FAILURE() << "image callback still running after its removal returned";
    ++g->calls;
}
void guardedUpdate(unsigned long long, void* user)
{
    guardedImages({}, user);
}
void guardedStatistics(void* user)
{
    guardedImages({}, user);
}
} // namespace

TEST_F(ManualEngine, RemovedCallbacksNeverRunAfterRemovalReturns)
{
    for (int round = 0; round < 20; ++round) {
        Guarded g;
        ApiRenderEngine::setOnNewImageCallback(guardedImages, &g);
        ApiRenderEngine::setAsyncUpdateCallback(guardedUpdate, &g);
        ApiRenderEngine::setOnNewStatisticsCallback(guardedStatistics, &g);
        std::atomic<bool> stop{false};
        std::vector<std::thread> renderThreads;
        const Testing::OwnedImage image = Testing::makeImage(IMAGE_TYPE_RGBA8, 2, 2, RENDER_PASS_BEAUTY);
        for (int t = 0; t < 3; ++t)
            renderThreads.emplace_back([&, t] {
                while (!stop.load()) {
                    if (t == 0) Testing::deliverImages({image.record()});
                    if (t == 1) Testing::fireAsyncUpdate(1);
                    if (t == 2) Testing::fireNewStatistics();
                }
            });
        while (g.calls.load() < 30) std::this_thread::yield();
        // Removal happens while all three threads are still firing, after at least 30 calls in
        // total. Each setter has to wait for a callback in progress, or the second check in
        // guardedImages could fail.
        ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
        ApiRenderEngine::setAsyncUpdateCallback(nullptr, nullptr);
        ApiRenderEngine::setOnNewStatisticsCallback(nullptr, nullptr);
        // Set before stop, so the threads can go on firing for a moment against the removed
        // callbacks, which is when a late call would show.
        g.destroyed = true;
        stop = true;
        for (auto& t : renderThreads) t.join();
    }
}

TEST_F(ManualEngine, CallbackMayRemoveItselfFromTheRenderThread)
{
    int calls = 0;
    ApiRenderEngine::setOnNewImageCallback([](const ApiArray<ApiRenderImage>&, void* user) {
        ++*static_cast<int*>(user);
        // This runs inside the delivery it removes. A setter that waited for every running
        // callback, its own included, would hang here.
        ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
    }, &calls);
    std::thread t([] {
        EXPECT_TRUE(Testing::deliverImages({}));
        // The first delivery counts as made although its callback removed itself midway; the
        // second finds none installed.
        EXPECT_FALSE(Testing::deliverImages({}));
    });
    t.join();
    EXPECT_EQ(calls, 1);
}
