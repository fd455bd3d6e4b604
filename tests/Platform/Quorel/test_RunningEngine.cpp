/*
 * Drives the engine through its public calls and checks what its render thread delivers: sample
 * counts, pixel bytes, change levels and render states. A typical test changes pins, commits with
 * ApiChangeManager::update(), waits for a state or a number of batches, and pauses or removes the
 * callbacks before it compares. That order matters because the callbacks fill their records on
 * another thread. The fixture builds a small scene and installs recording callbacks, but leaves
 * the first commit to the test. Later tests swap the image callback for one that blocks inside a
 * delivery or saves from it.
 */
#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"
#include "Platform/Quorel/SdkErrors.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

// Safety limit for waits on the render thread, never reached by a passing test.
constexpr double kPatience = 60.0;

/// What the engine's callbacks saw, filled on its render thread.
struct Deliveries
{
    // Guards the four records below: the callbacks lock it on the render thread, the tests when
    // they read.
    std::mutex mutex;
    // Signalled for image batches only. onUpdate wakes nobody, so a wait on updateLevels would
    // need its own notification.
    std::condition_variable changed;
    std::vector<uint64_t> updateLevels;
    // The copies include the `pixels` pointers, but the tests take pixel values from `first` and
    // do not follow these pointers after the callback has returned.
    std::vector<ApiRenderImage> images;      ///< records as delivered
    std::vector<std::vector<uint8_t>> first; ///< the first pixel's bytes of each
    // Counts callback calls, while `images` counts records. They agree here because one render
    // pass is delivered: 4 samples give 4 batches and 4 images.
    int batches = 0;

    // Static because the engine takes a plain function pointer; `user` must be the Deliveries
    // object given at registration.
    static void onUpdate(unsigned long long level, void* user)
    {
        auto* d = static_cast<Deliveries*>(user);
        std::lock_guard<std::mutex> lock(d->mutex);
        d->updateLevels.push_back(level);
    }
    static void onImages(const ApiArray<ApiRenderImage>& images, void* user)
    {
        auto* d = static_cast<Deliveries*>(user);
        {
            std::lock_guard<std::mutex> lock(d->mutex);
            ++d->batches;
            for (const ApiRenderImage& image : images) {
                d->images.push_back(image);
                const auto* p = static_cast<const uint8_t*>(image.pixels);
                // Four float channels make 16 bytes for RGBA32F, four byte channels make 4 for
                // RGBA8. An image type with another pixel size would need its own length here.
                d->first.emplace_back(p, p + (image.type == IMAGE_TYPE_RGBA32F ? 16 : 4));
            }
        }
        // Outside the lock, so that a thread woken in waitForBatches can take the mutex at once.
        d->changed.notify_all();
    }

    /// Waits until at least `count` batches arrived.
    bool waitForBatches(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is tested before sleeping too, so batches that came before the call count.
        // False means the time limit passed first.
        return changed.wait_for(lock, std::chrono::duration<double>(kPatience), [&] { return batches >= count; });
    }
    int batchCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return batches;
    }
};

/// The engine in running mode with a render target of 8 × 4 pixels, a
/// uniform texture environment and the beauty pass tonemapped.
class RunningEngine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Testing::resetEngine();
        Testing::resetGraph();
        target = ApiNode::create(NT_RENDERTARGET, ApiProjectManager::rootNodeGraph(), true);
        ASSERT_NE(target, nullptr);
        setMaxSamples(4);
        ASSERT_TRUE(target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(8, 4)));
        // setBackground writes through this pointer, so the node must exist before the call below.
        environment = target->createInternal(P_ENVIRONMENT, NT_ENV_TEXTURE);
        ASSERT_NE(environment, nullptr);
        setBackground(QuorelVec::Vec3<float>(0.5f, 0.25f, 1.0f));
        // A single pass gives one image per batch, which the tests rely on when they equate
        // batches, images and samples.
        const RenderPassId passes[] = {RENDER_PASS_BEAUTY};
        ApiRenderEngine::setAsyncTonemapRenderPasses(passes, 1);
        ApiRenderEngine::setAsyncUpdateCallback(Deliveries::onUpdate, &seen);
        ApiRenderEngine::setOnNewImageCallback(Deliveries::onImages, &seen);
        // No commit follows, so a test can still change samples, resolution or film memory before
        // its first update() starts a job.
        ApiRenderEngine::setRenderTargetNode(target);
    }
    void TearDown() override
    {
        // Runs before the fixture's members are destroyed, so `seen` still exists while the engine
        // that was given its address is reset.
        Testing::resetEngine();
        Testing::resetGraph();
    }

    // Must return void, as ASSERT_TRUE leaves the function without a value. A failure ends this
    // helper, not the test that called it.
    void setMaxSamples(int samples)
    {
        ASSERT_TRUE(target->connectedNode(P_KERNEL)->setPinValue(P_MAX_SAMPLES, samples));
    }
    void setBackground(const QuorelVec::Vec3<float>& colour)
    {
        ASSERT_TRUE(environment->setPinValue(P_TEXTURE, colour));
    }
    static RenderResultStatistics statistics()
    {
        RenderResultStatistics s;
        ApiRenderEngine::getRenderResultStatistics(s);
        return s;
    }

    Testing::Recording recording; ///< a destroyed target stays dead
    ApiNode* target = nullptr;
    ApiNode* environment = nullptr;
    Deliveries seen;
};

} // namespace

// The job has to end by itself: the state is FINISHED before the pause and must still be FINISHED,
// not PAUSED, after it.
TEST_F(RunningEngine, RendersTheCommittedTargetUpToItsSampleLimitAndStops)
{
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    // Once the step in flight has ended nothing more may come.
    ApiRenderEngine::pauseRendering();

    const RenderResultStatistics s = statistics();
    EXPECT_EQ(s.renderState, uint32_t(RENDER_STATE_FINISHED));
    EXPECT_EQ(s.samplesPerPixel, 4u);
    EXPECT_EQ(s.changeLevel, Testing::committedChangeLevel());
    std::lock_guard<std::mutex> lock(seen.mutex);
    // A single entry: the update callback reports the commit once, not once per sample.
    EXPECT_EQ(seen.updateLevels, std::vector<uint64_t>{Testing::committedChangeLevel()});
    ASSERT_EQ(seen.batches, 4);
    ASSERT_EQ(seen.images.size(), 4u);
    // onImages appends to `first` and `images` together, so one index serves both.
    for (size_t i = 0; i < seen.images.size(); ++i) {
        const ApiRenderImage& image = seen.images[i];
        EXPECT_EQ(image.type, IMAGE_TYPE_RGBA8);
        EXPECT_EQ(image.width, 8u);
        EXPECT_EQ(image.height, 4u);
        EXPECT_EQ(image.renderPassId, RENDER_PASS_BEAUTY);
        EXPECT_EQ(image.samplesPerPixel, uint32_t(i + 1));
        EXPECT_EQ(image.maxSamplesPerPixel, 4u);
        EXPECT_EQ(image.changeLevel, Testing::committedChangeLevel());
        // sRGB of linear 0.5, 0.25 and 1.
        EXPECT_EQ(seen.first[i], (std::vector<uint8_t>{188, 137, 255, 255})) << i;
    }
}

TEST_F(RunningEngine, HdrBuffersCarryTheLinearBackground)
{
    ApiRenderEngine::setAsyncTonemapParams(TONEMAP_BUFFER_TYPE_HDR, false, NAMED_COLOR_SPACE_LINEAR_SRGB,
                                           PREMULTIPLIED_ALPHA_TYPE_NONE);
    // Power scales the colour: (0.5, 0.25, 1) times 2 gives (1, 0.5, 2). Blue above 1 shows that
    // the buffer is not clamped, and as these are powers of two the floats can be compared
    // exactly.
    ASSERT_TRUE(environment->setPinValue(P_POWER, 2.0f));
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    ApiRenderEngine::pauseRendering();
    std::lock_guard<std::mutex> lock(seen.mutex);
    ASSERT_FALSE(seen.images.empty());
    EXPECT_EQ(seen.images.back().type, IMAGE_TYPE_RGBA32F);
    float rgba[4];
    // Copied because the bytes sit in a uint8_t vector, which must not be read through a float
    // pointer.
    std::memcpy(rgba, seen.first.back().data(), sizeof rgba);
    EXPECT_EQ(rgba[0], 1.0f);
    EXPECT_EQ(rgba[1], 0.5f);
    EXPECT_EQ(rgba[2], 2.0f);
    EXPECT_EQ(rgba[3], 1.0f);
}

TEST_F(RunningEngine, ALaterCommitRestartsAndFinishesAtItsOwnLevel)
{
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    const uint64_t firstLevel = Testing::committedChangeLevel();

    setBackground(QuorelVec::Vec3<float>(0.0f, 0.0f, 0.0f));
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    ApiRenderEngine::pauseRendering();
    EXPECT_GT(Testing::committedChangeLevel(), firstLevel);
    // Ties the finished state to the second job; a leftover result of the first one would still
    // carry firstLevel.
    EXPECT_EQ(statistics().changeLevel, Testing::committedChangeLevel());
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.updateLevels, (std::vector<uint64_t>{firstLevel, Testing::committedChangeLevel()}));
    // Sample counts of the second job's images alone. They must begin at 1 again, so nothing
    // accumulated under the old background is carried over.
    std::vector<uint32_t> restarted;
    for (const ApiRenderImage& image : seen.images)
        if (image.changeLevel == Testing::committedChangeLevel()) restarted.push_back(image.samplesPerPixel);
    EXPECT_EQ(restarted, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(seen.first.back(), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(RunningEngine, PauseHoldsTheSampleCountUntilContinued)
{
    // About a billion samples, far beyond what the test can reach, so the job cannot finish and
    // show FINISHED where PAUSED is expected.
    setMaxSamples(1 << 30);
    ApiChangeManager::update();
    ASSERT_TRUE(seen.waitForBatches(3));
    ApiRenderEngine::pauseRendering();
    const RenderResultStatistics paused = statistics();
    const int batches = seen.batchCount();
    EXPECT_EQ(paused.renderState, uint32_t(RENDER_STATE_PAUSED));
    // Not exactly 3: the render thread goes on between the third batch and the pause.
    EXPECT_GE(paused.samplesPerPixel, 3u);
    // Holds only if the pause returned after the batch in flight was delivered; otherwise the
    // sample count could be one ahead of the callbacks.
    EXPECT_EQ(paused.samplesPerPixel, uint32_t(batches));

    // Give a render thread that ignored the pause every chance to show it.
    for (int i = 0; i < 20; ++i) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(statistics().samplesPerPixel, paused.samplesPerPixel);
    EXPECT_EQ(seen.batchCount(), batches);

    ApiRenderEngine::continueRendering();
    ASSERT_TRUE(seen.waitForBatches(batches + 2));
    ApiRenderEngine::pauseRendering();
    EXPECT_GT(statistics().samplesPerPixel, paused.samplesPerPixel);
}

// A null target means STOPPED, while a target that is set but cannot be rendered means WAITING.
// The states are read straight after update() without a wait, so the commit itself has to settle
// them.
TEST_F(RunningEngine, WithoutARenderableTargetNothingRenders)
{
    struct Case
    {
        const char* name;
        ApiNode* target;
        RenderState state;
    };
    ApiNode* camera = ApiNode::create(NT_CAM_THINLENS, ApiProjectManager::rootNodeGraph(), true);
    ApiNode* destroyed = ApiNode::create(NT_RENDERTARGET, ApiProjectManager::rootNodeGraph(), true);
    destroyed->destroy();
    const Case cases[] = {
        {"no target", nullptr, RENDER_STATE_STOPPED},
        {"not a render target", camera, RENDER_STATE_WAITING},
        {"destroyed target", destroyed, RENDER_STATE_WAITING},
    };
    for (const Case& c : cases) {
        ApiRenderEngine::setRenderTargetNode(c.target);
        ApiChangeManager::update();
        EXPECT_EQ(statistics().renderState, uint32_t(c.state)) << c.name;
    }
    // A width of 0 leaves a film without pixels on an otherwise valid target, which counts as not
    // renderable rather than as an error or a finished job.
    ASSERT_TRUE(target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(0, 4)));
    ApiRenderEngine::setRenderTargetNode(target);
    ApiChangeManager::update();
    EXPECT_EQ(statistics().renderState, uint32_t(RENDER_STATE_WAITING)) << "empty film";
    EXPECT_EQ(seen.batchCount(), 0);
}

TEST_F(RunningEngine, AFilmThatCannotBeAllocatedWaitsWithOneError)
{
    SdkErrors errors;
    // 8 × 4 pixels at 4 bytes for the RGBA8 beauty pass make 128 bytes. A limit of 127 must fail
    // and a limit of 128 must be enough, which pins the check to the exact size.
    const uint64_t beautyBytes = 8 * 4 * 4;
    Testing::setFilmMemory(beautyBytes - 1);
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_WAITING, kPatience));
    ASSERT_EQ(errors.messages().size(), 1u);
    EXPECT_NE(errors.messages()[0].find("8 x 4"), std::string::npos) << errors.messages()[0];
    EXPECT_EQ(seen.batchCount(), 0);

    // Once the passes fit, the next commit renders.
    Testing::setFilmMemory(beautyBytes);
    // No pin was changed since the failed attempt, so a commit alone has to be enough to try the
    // allocation again.
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    ApiRenderEngine::pauseRendering();
    EXPECT_EQ(seen.batchCount(), 4);
    // Still the message from the first attempt: the successful one adds none.
    EXPECT_EQ(errors.messages().size(), 1u);
}

namespace {

/// Waits until `ready` holds; a safety limit, not a measurement.
template <typename Ready>
bool eventually(Ready ready)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(kPatience);
    // The condition is tested before the clock, so one that already holds succeeds whatever the
    // time.
    while (!ready()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::yield();
    }
    return true;
}

/// Image and statistics callbacks around a pause or stop: the first delivery
/// holds (it blocks until released, or calls `fromInside` itself), and every
/// call after the pause or stop returned is counted.
struct HeldDelivery
{
    // Null selects the blocking variant, where another thread makes the pause or stop call.
    void (*fromInside)() = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool inside = false;   ///< under mutex
    bool released = false; ///< under mutex
    // Atomic because the thread that paused or stopped sets it, while the render thread and the
    // test read it.
    std::atomic<bool> holdReturned{false};
    std::atomic<bool> returnedDuringDelivery{false};
    std::atomic<int> batches{0};
    std::atomic<int> lateImages{0};
    std::atomic<int> lateStatistics{0};

    static void onImages(const ApiArray<ApiRenderImage>&, void* user)
    {
        auto* h = static_cast<HeldDelivery*>(user);
        // Tested before anything else, so that later deliveries are counted as well, not just the
        // first.
        if (h->holdReturned) ++h->lateImages;
        // Only the first delivery holds; later ones must pass through or they would disturb the
        // counts.
        if (h->batches++ > 0) return;
        if (h->fromInside) {
            // Pauses or stops on the thread that runs this callback. Waiting for the delivery in
            // flight would mean waiting for this very call, so here the engine must return without
            // doing so.
            h->fromInside();
            h->holdReturned = true;
            return;
        }
        std::unique_lock<std::mutex> lock(h->mutex);
        h->inside = true;
        h->changed.notify_all();
        // Gives up the mutex while it sleeps, which lets the test see `inside` and later set
        // `released`.
        h->changed.wait(lock, [h] { return h->released; });
        // The delivery is still running at this point, so a pause or stop that has already
        // returned did not wait for it.
        if (h->holdReturned) h->returnedDuringDelivery = true;
    }
    static void onStatistics(void* user)
    {
        auto* h = static_cast<HeldDelivery*>(user);
        if (h->holdReturned) ++h->lateStatistics;
    }
};

} // namespace

TEST_F(RunningEngine, PauseAndStopWaitForTheDeliveryInFlightAndEndTheStatistics)
{
    struct Case
    {
        const char* name;
        void (*hold)();
        RenderState state;
        bool fromCallback;
    };
    const Case cases[] = {
        {"pause", ApiRenderEngine::pauseRendering, RENDER_STATE_PAUSED, false},
        {"stop", ApiRenderEngine::stopRendering, RENDER_STATE_STOPPED, false},
        {"pause from the image callback", ApiRenderEngine::pauseRendering, RENDER_STATE_PAUSED, true},
        {"stop from the image callback", ApiRenderEngine::stopRendering, RENDER_STATE_STOPPED, true},
    };
    setMaxSamples(1 << 30);
    for (const Case& c : cases) {
        // Nothing left of the case before: the first delivery is this case's.
        ApiRenderEngine::stopRendering();
        // Lifts the hold left by the stop above, so that the commit below can render.
        ApiRenderEngine::continueRendering();
        // Lives for one case only. The engine is given its address, which is why the callbacks are
        // removed before the loop body ends.
        HeldDelivery held;
        held.fromInside = c.fromCallback ? c.hold : nullptr;
        ApiRenderEngine::setOnNewImageCallback(HeldDelivery::onImages, &held);
        ApiRenderEngine::setOnNewStatisticsCallback(HeldDelivery::onStatistics, &held);
        setBackground(QuorelVec::Vec3<float>(0.5f, 0.5f, 0.5f));
        ApiChangeManager::update();

        if (!c.fromCallback) {
            {
                // The hold must begin while a delivery is running. Called earlier, it could return
                // before the first image and the case would prove nothing.
                std::unique_lock<std::mutex> lock(held.mutex);
                ASSERT_TRUE(held.changed.wait_for(lock, std::chrono::duration<double>(kPatience),
                                                  [&] { return held.inside; }))
                    << c.name;
            }
            // Needs its own thread: the hold blocks until the callback ends, and the callback ends
            // only after this thread sets `released`. Called from here, both would wait forever.
            std::thread host([&] {
                c.hold();
                held.holdReturned = true;
            });
            // The call has begun once the engine shows its state; it must
            // not return while the image callback still runs.
            ASSERT_TRUE(eventually([&] { return statistics().renderState == uint32_t(c.state); })) << c.name;
            EXPECT_FALSE(held.holdReturned) << c.name;
            {
                // Set under the mutex, so the change cannot fall between the callback's test of
                // `released` and its sleep and be missed.
                std::lock_guard<std::mutex> lock(held.mutex);
                held.released = true;
            }
            held.changed.notify_all();
            host.join();
        }
        ASSERT_TRUE(Testing::waitForRenderState(c.state, kPatience)) << c.name;
        // Removing the callbacks waits for calls in flight: a late one would
        // be counted before these return.
        ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
        ApiRenderEngine::setOnNewStatisticsCallback(nullptr, nullptr);
        // When the callback itself paused or stopped, no thread was joined; the removal above is
        // what guarantees that holdReturned has been set by now.
        EXPECT_TRUE(held.holdReturned) << c.name;
        EXPECT_FALSE(held.returnedDuringDelivery) << c.name;
        EXPECT_EQ(held.batches, 1) << c.name;
        EXPECT_EQ(held.lateImages, 0) << c.name;
        EXPECT_EQ(held.lateStatistics, 0) << c.name;
        if (c.state == RENDER_STATE_PAUSED) {
            // Pausing keeps the one sample that was delivered. The count after a stop is left
            // unchecked.
            EXPECT_EQ(statistics().samplesPerPixel, 1u) << c.name;
        }
    }
}

// Two threads change the same pin and commit 40 times each, so commits overlap. Whatever the
// interleaving, the last job must show the final pin value.
TEST_F(RunningEngine, ConcurrentCommitsEndOnTheLatestGraphAtTheHighestLevel)
{
    ApiRenderEngine::setAsyncTonemapParams(TONEMAP_BUFFER_TYPE_HDR, false, NAMED_COLOR_SPACE_LINEAR_SRGB,
                                           PREMULTIPLIED_ALPHA_TYPE_NONE);
    std::vector<std::thread> hosts;
    for (int t = 0; t < 2; ++t)
        hosts.emplace_back([this, t] {
            for (int round = 0; round < 40; ++round) {
                // Red names the thread and green the round. Sixty-fourths are exact in a float
                // (39/64 is 0.609375), so the delivered colour can be compared with the pin
                // without a tolerance.
                environment->setPinValue(P_TEXTURE, QuorelVec::Vec3<float>(float(t), float(round) / 64.0f, 1.0f));
                ApiChangeManager::update();
            }
        });
    for (std::thread& host : hosts) host.join();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    ApiRenderEngine::pauseRendering();

    // No change is left uncommitted once both threads have ended.
    EXPECT_EQ(Testing::committedChangeLevel(), Testing::changeLevel());
    EXPECT_EQ(statistics().changeLevel, Testing::committedChangeLevel());
    const std::optional<Testing::Value> latest = Testing::pinValue(environment, P_TEXTURE);
    ASSERT_TRUE(latest);
    std::lock_guard<std::mutex> lock(seen.mutex);
    // Equal neighbours are allowed; only a step back to a lower level fails.
    EXPECT_TRUE(std::is_sorted(seen.updateLevels.begin(), seen.updateLevels.end()))
        << "a job started at a lower level than one before it";
    ASSERT_FALSE(seen.images.empty());
    EXPECT_EQ(seen.images.back().changeLevel, Testing::committedChangeLevel());
    float rgb[3];
    std::memcpy(rgb, seen.first.back().data(), sizeof rgb);
    for (size_t c = 0; c < 3; ++c) EXPECT_EQ(rgb[c], latest->get<float>(c)) << c;
}

// Saves from inside the image callback, on the render thread, so saving must not wait for the
// delivery that is calling it. With a limit of 2 samples the same file is written twice.
TEST_F(RunningEngine, TheImageCallbackCanSaveTheBatchItIsGiven)
{
    struct Saves
    {
        std::string folder;
        std::atomic<int> accepted{0};
        std::atomic<int> refused{0};
    } saves;
    TemporaryFolder folder;
    saves.folder = folder.Path();
    setMaxSamples(2);
    // A lambda without captures converts to the function pointer the engine wants, so the counters
    // and the folder travel through `user`.
    ApiRenderEngine::setOnNewImageCallback(
        [](const ApiArray<ApiRenderImage>&, void* user) {
            auto* s = static_cast<Saves*>(user);
            const RenderPassExport pass{RENDER_PASS_BEAUTY, "beauty.png"};
            const bool saved =
                ApiRenderEngine::saveRenderPasses(s->folder.c_str(), &pass, 1, IMAGE_SAVE_FORMAT_PNG_8, nullptr,
                                                  PREMULTIPLIED_ALPHA_TYPE_NONE, EXR_COMPRESSION_ZIP, 45.0f, nullptr,
                                                  0, false);
            ++(saved ? s->accepted : s->refused);
        },
        &saves);
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    // Waits for a call in flight, so the counters are final below and `saves` is not used after it
    // goes out of scope.
    ApiRenderEngine::setOnNewImageCallback(nullptr, nullptr);
    EXPECT_EQ(saves.accepted, 2);
    EXPECT_EQ(saves.refused, 0);
    EXPECT_FALSE(folder.ReadFile("beauty.png").empty());
}
