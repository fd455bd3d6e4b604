#include "Quorel/ApiProjectManager.h"
#include "Quorel/ApiRenderEngine.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

// Safety limit for waits on the render thread, never reached by a passing test.
constexpr double kPatience = 60.0;

/// What the engine's callbacks saw, filled on its render thread.
struct Deliveries
{
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<uint64_t> updateLevels;
    std::vector<ApiRenderImage> images;      ///< records as delivered
    std::vector<std::vector<uint8_t>> first; ///< the first pixel's bytes of each
    int batches = 0;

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
                d->first.emplace_back(p, p + (image.type == IMAGE_TYPE_RGBA32F ? 16 : 4));
            }
        }
        d->changed.notify_all();
    }

    /// Waits until at least `count` batches arrived.
    bool waitForBatches(int count)
    {
        std::unique_lock<std::mutex> lock(mutex);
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
        environment = target->createInternal(P_ENVIRONMENT, NT_ENV_TEXTURE);
        ASSERT_NE(environment, nullptr);
        setBackground(QuorelVec::Vec3<float>(0.5f, 0.25f, 1.0f));
        const RenderPassId passes[] = {RENDER_PASS_BEAUTY};
        ApiRenderEngine::setAsyncTonemapRenderPasses(passes, 1);
        ApiRenderEngine::setAsyncUpdateCallback(Deliveries::onUpdate, &seen);
        ApiRenderEngine::setOnNewImageCallback(Deliveries::onImages, &seen);
        ApiRenderEngine::setRenderTargetNode(target);
    }
    void TearDown() override
    {
        Testing::resetEngine();
        Testing::resetGraph();
    }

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

    ApiNode* target = nullptr;
    ApiNode* environment = nullptr;
    Deliveries seen;
};

} // namespace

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
    EXPECT_EQ(seen.updateLevels, std::vector<uint64_t>{Testing::committedChangeLevel()});
    ASSERT_EQ(seen.batches, 4);
    ASSERT_EQ(seen.images.size(), 4u);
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
    ASSERT_TRUE(environment->setPinValue(P_POWER, 2.0f));
    ApiChangeManager::update();
    ASSERT_TRUE(Testing::waitForRenderState(RENDER_STATE_FINISHED, kPatience));
    ApiRenderEngine::pauseRendering();
    std::lock_guard<std::mutex> lock(seen.mutex);
    ASSERT_FALSE(seen.images.empty());
    EXPECT_EQ(seen.images.back().type, IMAGE_TYPE_RGBA32F);
    float rgba[4];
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
    EXPECT_EQ(statistics().changeLevel, Testing::committedChangeLevel());
    std::lock_guard<std::mutex> lock(seen.mutex);
    EXPECT_EQ(seen.updateLevels, (std::vector<uint64_t>{firstLevel, Testing::committedChangeLevel()}));
    EXPECT_EQ(seen.images.back().changeLevel, Testing::committedChangeLevel());
    EXPECT_EQ(seen.images.back().samplesPerPixel, 4u);
    EXPECT_EQ(seen.first.back(), (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST_F(RunningEngine, PauseHoldsTheSampleCountUntilContinued)
{
    setMaxSamples(1 << 30);
    ApiChangeManager::update();
    ASSERT_TRUE(seen.waitForBatches(3));
    ApiRenderEngine::pauseRendering();
    const RenderResultStatistics paused = statistics();
    const int batches = seen.batchCount();
    EXPECT_EQ(paused.renderState, uint32_t(RENDER_STATE_PAUSED));
    EXPECT_GE(paused.samplesPerPixel, 3u);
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
    ASSERT_TRUE(target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(0, 4)));
    ApiRenderEngine::setRenderTargetNode(target);
    ApiChangeManager::update();
    EXPECT_EQ(statistics().renderState, uint32_t(RENDER_STATE_WAITING)) << "empty film";
    EXPECT_EQ(seen.batchCount(), 0);
}
