#include "Quorel/ApiRenderEngine.h"

#include "CallbackSlot.h"
#include "EngineImages.h"
#include "EngineInternal.h"
#include "Quorel/TestingEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>

// The render thread. It sleeps until a change is committed, then renders the
// committed job one sample per step: after each step it delivers one image per
// tonemapped pass and updates the statistics. A newer commit replaces the job
// at the next step; pause and stop take effect between steps and their calls
// return only once the step in flight has ended, so a paused render really
// holds its sample count. Callbacks always run without the engine's mutex.

namespace Quorel {
namespace {

using Testing::EngineMode;

struct Engine
{
    std::mutex mutex;
    std::condition_variable wake;     ///< render thread: something to do
    std::condition_variable stepDone; ///< pause/stop/state waiters

    // Everything below is guarded by mutex.
    EngineMode mode = EngineMode::Running;
    Testing::EngineSettings settings;
    ApiNode* renderTarget = nullptr;
    std::vector<Testing::Device> devices{Testing::Device{}};
    RenderResultStatistics statistics;
    uint64_t committedLevel = 0;
    std::map<RenderPassId, Internal::StoredImage> latest;

    // Running mode, written by commits and the render thread.
    bool hasPendingJob = false;   ///< a commit waits to be picked up
    Internal::RenderJob pending;
    bool rendering = false;       ///< the thread refines `current`
    Internal::RenderJob current;
    bool stepRunning = false;     ///< a step is between pick-up and end
    std::thread thread;
    std::thread::id threadId;
    bool quit = false;

    Internal::CallbackSlot<ApiRenderEngine::AsyncUpdateCallback> onUpdate;
    Internal::CallbackSlot<ApiRenderEngine::OnNewStatisticsCallback> onStatistics;
    Internal::CallbackSlot<ApiRenderEngine::OnNewImageCallback> onImage;

    ~Engine() { stopThread(); }

    /// Ends the render thread; the engine lock must not be held.
    void stopThread()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!thread.joinable()) return;
            quit = true;
        }
        wake.notify_all();
        thread.join();
        std::lock_guard<std::mutex> lock(mutex);
        quit = false;
        thread = std::thread();
    }

    /// Waits, holding `lock`, until no step is in flight, unless the caller is
    /// the render thread itself (a callback that pauses or stops).
    void waitForStep(std::unique_lock<std::mutex>& lock)
    {
        if (std::this_thread::get_id() == threadId) return;
        stepDone.wait(lock, [this] { return !stepRunning; });
    }

    /// Pixels of the current job by pass, image type and colour space; only
    /// the render thread uses it.
    using PixelCache = std::map<std::tuple<RenderPassId, ImageType, NamedColorSpace>,
                                std::shared_ptr<const std::vector<uint8_t>>>;

    void run();
    /// One render step of `job` at `samples` samples: renders, delivers, stores.
    void deliverStep(const Internal::RenderJob& job, uint32_t samples, const std::vector<RenderPassId>& passes,
                     const Testing::EngineSettings& look, PixelCache& cache);
};

Engine& engine()
{
    static Engine state;
    return state;
}

float encodeSrgb(float linear)
{
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

/// Pixels of one pass of `job` in the layout of `type`.
std::shared_ptr<const std::vector<uint8_t>> renderPass(const Internal::RenderJob& job, RenderPassId pass,
                                                       ImageType type, NamedColorSpace colorSpace)
{
    const size_t bpp = Internal::bytesPerPixel(type);
    auto pixels = std::make_shared<std::vector<uint8_t>>(size_t(job.width) * job.height * bpp);
    // The background is all there is: colour passes show it, every other
    // pass shows nothing (zero).
    const bool colour = pass == RENDER_PASS_BEAUTY || pass == RENDER_PASS_ENVIRONMENT;
    for (uint32_t y = 0; y < job.height; ++y) {
        const float t = job.height > 1 ? float(y) / float(job.height - 1) : 0.0f;
        float rgba[4];
        for (int c = 0; c < 4; ++c) rgba[c] = colour ? job.top[c] + (job.bottom[c] - job.top[c]) * t : 0.0f;
        uint8_t px[16];
        if (type == IMAGE_TYPE_RGBA8) {
            for (int c = 0; c < 4; ++c) {
                const float v = c < 3 && colorSpace == NAMED_COLOR_SPACE_SRGB ? encodeSrgb(rgba[c])
                                                                              : std::clamp(rgba[c], 0.0f, 1.0f);
                px[c] = static_cast<uint8_t>(std::lround(v * 255.0f));
            }
        } else {
            std::memcpy(px, rgba, bpp);
        }
        uint8_t* row = pixels->data() + size_t(y) * job.width * bpp;
        for (uint32_t x = 0; x < job.width; ++x) std::memcpy(row + x * bpp, px, bpp);
    }
    return pixels;
}

void Engine::deliverStep(const Internal::RenderJob& job, uint32_t samples, const std::vector<RenderPassId>& passes,
                         const Testing::EngineSettings& look, PixelCache& cache)
{
    std::vector<Internal::StoredImage> batch;
    for (RenderPassId pass : passes) {
        const ImageType type = pass == RENDER_PASS_Z_DEPTH ? IMAGE_TYPE_R32F
                               : look.bufferType == TONEMAP_BUFFER_TYPE_HDR ? IMAGE_TYPE_RGBA32F
                                                                            : IMAGE_TYPE_RGBA8;
        Internal::StoredImage stored;
        auto& pixels = cache[{pass, type, look.colorSpace}];
        if (!pixels) pixels = renderPass(job, pass, type, look.colorSpace);
        stored.pixels = pixels;
        stored.image = {type, job.width, job.height, stored.pixels->data(), pass, samples, job.maxSamples,
                        job.changeLevel};
        batch.push_back(std::move(stored));
    }
    std::vector<ApiRenderImage> records;
    for (const auto& s : batch) records.push_back(s.image);
    onImage.invoke<true>(ApiArray<ApiRenderImage>(records.data(), records.size()));
    std::lock_guard<std::mutex> lock(mutex);
    for (auto& s : batch) latest[s.image.renderPassId] = std::move(s);
}

void Engine::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    // The pixels of one job never change between steps: only the sample
    // count grows. Rendering them once per job keeps a step cheap.
    PixelCache cache;
    for (;;) {
        wake.wait(lock, [this] {
            return quit || (!settings.paused && (hasPendingJob || (rendering && statistics.samplesPerPixel <
                                                                                     current.maxSamples)));
        });
        if (quit) return;
        const bool newJob = hasPendingJob;
        if (newJob) {
            cache.clear();
            current = pending;
            hasPendingJob = false;
            rendering = true;
            statistics.changeLevel = current.changeLevel;
            statistics.samplesPerPixel = 0;
            statistics.maxSamplesPerPixel = current.maxSamples;
            statistics.width = current.width;
            statistics.height = current.height;
            statistics.renderState = RENDER_STATE_RENDERING;
        }
        const Internal::RenderJob job = current;
        const uint32_t samples = statistics.samplesPerPixel + 1;
        const std::vector<RenderPassId> passes = settings.tonemapPasses;
        const Testing::EngineSettings look = settings;
        stepRunning = true;
        lock.unlock();

        if (newJob) onUpdate.invoke<true>(job.changeLevel);
        deliverStep(job, samples, passes, look, cache);

        lock.lock();
        stepRunning = false;
        if (rendering && current.changeLevel == job.changeLevel) {
            statistics.samplesPerPixel = samples;
            if (samples >= job.maxSamples && !hasPendingJob) statistics.renderState = RENDER_STATE_FINISHED;
        }
        lock.unlock();
        stepDone.notify_all();
        onStatistics.invoke<true>();
        lock.lock();
    }
}

std::string passList(const RenderPassId* passes, size_t count)
{
    std::string text;
    for (size_t i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(passes[i]);
    return text;
}

} // namespace

// ---- callbacks --------------------------------------------------------------

void ApiRenderEngine::setForceCallbacksInRenderThreads(bool force)
{
    Internal::journalCall(std::string("ApiRenderEngine::setForceCallbacksInRenderThreads(") +
                          Internal::boolText(force) + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.settings.forceCallbacksInRenderThreads = force;
}

void ApiRenderEngine::setAsyncUpdateCallback(AsyncUpdateCallback callback, void* user)
{
    Internal::journalCall(std::string("ApiRenderEngine::setAsyncUpdateCallback(") + (callback ? "callback" : "null") + ")");
    engine().onUpdate.set(callback, user);
}

void ApiRenderEngine::setOnNewStatisticsCallback(OnNewStatisticsCallback callback, void* user)
{
    Internal::journalCall(std::string("ApiRenderEngine::setOnNewStatisticsCallback(") + (callback ? "callback" : "null") + ")");
    engine().onStatistics.set(callback, user);
}

void ApiRenderEngine::setOnNewImageCallback(OnNewImageCallback callback, void* user)
{
    Internal::journalCall(std::string("ApiRenderEngine::setOnNewImageCallback(") + (callback ? "callback" : "null") + ")");
    engine().onImage.set(callback, user);
}

// ---- rendering ----------------------------------------------------------------

void ApiRenderEngine::setRenderPriority(int priority)
{
    Internal::journalCall("ApiRenderEngine::setRenderPriority(" + std::to_string(priority) + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.settings.renderPriority = std::clamp(priority, 0, 3);
}

void ApiRenderEngine::stopRendering()
{
    Internal::journalCall("ApiRenderEngine::stopRendering()");
    Engine& e = engine();
    std::unique_lock<std::mutex> lock(e.mutex);
    e.hasPendingJob = false;
    e.rendering = false;
    e.statistics.renderState = RENDER_STATE_STOPPED;
    e.waitForStep(lock);
}

void ApiRenderEngine::setRenderTargetNode(ApiNode* renderTarget)
{
    Internal::journalCall(std::string("ApiRenderEngine::setRenderTargetNode(") + (renderTarget ? "node" : "null") + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (e.renderTarget != renderTarget) e.latest.clear();
    e.renderTarget = renderTarget;
}

ApiNode* ApiRenderEngine::getRenderTargetNode()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.renderTarget;
}

void ApiRenderEngine::setAsyncTonemapParams(TonemapBufferType bufferType, bool cryptomatteFinal,
                                            NamedColorSpace colorSpace, PremultipliedAlphaType premultipliedAlpha)
{
    Internal::journalCall("ApiRenderEngine::setAsyncTonemapParams(" + std::to_string(bufferType) + ", " +
                          Internal::boolText(cryptomatteFinal) + ", " + std::to_string(colorSpace) + ", " +
                          std::to_string(premultipliedAlpha) + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.settings.bufferType = bufferType;
    e.settings.cryptomatteFinal = cryptomatteFinal;
    e.settings.colorSpace = colorSpace;
    e.settings.premultipliedAlpha = premultipliedAlpha;
}

void ApiRenderEngine::setAsyncTonemapRenderPasses(const RenderPassId* passes, size_t count)
{
    if (!passes) count = 0;
    Internal::journalCall("ApiRenderEngine::setAsyncTonemapRenderPasses(" + passList(passes, count) + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.settings.tonemapPasses.assign(passes, passes + count);
}

void ApiRenderEngine::setFps(float fps)
{
    Internal::journalCall("ApiRenderEngine::setFps(" + std::to_string(fps) + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (fps > 0) e.settings.fps = fps;
}

void ApiRenderEngine::pauseRendering()
{
    Internal::journalCall("ApiRenderEngine::pauseRendering()");
    Engine& e = engine();
    std::unique_lock<std::mutex> lock(e.mutex);
    e.settings.paused = true;
    if (e.statistics.renderState == RENDER_STATE_RENDERING) e.statistics.renderState = RENDER_STATE_PAUSED;
    e.waitForStep(lock);
}

void ApiRenderEngine::continueRendering()
{
    Internal::journalCall("ApiRenderEngine::continueRendering()");
    Engine& e = engine();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        e.settings.paused = false;
        if (e.statistics.renderState == RENDER_STATE_PAUSED) e.statistics.renderState = RENDER_STATE_RENDERING;
    }
    e.wake.notify_all();
}

void ApiRenderEngine::enableOutOfCore(uint64_t bytes)
{
    Internal::journalCall("ApiRenderEngine::enableOutOfCore(" + std::to_string(bytes) + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.settings.outOfCoreBytes = bytes;
}

void ApiRenderEngine::disableOutOfCore()
{
    Internal::journalCall("ApiRenderEngine::disableOutOfCore()");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.settings.outOfCoreBytes = 0;
}

// ---- devices ----------------------------------------------------------------------

uint32_t ApiRenderEngine::getDeviceCount()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return static_cast<uint32_t>(e.devices.size());
}

bool ApiRenderEngine::isSupportedDevice(uint32_t index)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return index < e.devices.size() && e.devices[index].supported;
}

bool ApiRenderEngine::deviceCanRender(uint32_t index)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return index < e.devices.size() && e.devices[index].supported && e.devices[index].canRender;
}

void ApiRenderEngine::openDeviceSettings()
{
    Internal::journalCall("ApiRenderEngine::openDeviceSettings()");
}

void ApiRenderEngine::getRenderResultStatistics(RenderResultStatistics& statistics)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    statistics = e.statistics;
}

// ---- stand-in internals ------------------------------------------------------------

namespace Internal {

size_t bytesPerPixel(ImageType type)
{
    switch (type) {
    case IMAGE_TYPE_RGBA8:
    case IMAGE_TYPE_RGBA8_B:
    case IMAGE_TYPE_RGBA8_C:
    case IMAGE_TYPE_R32F: return 4;
    case IMAGE_TYPE_RGBA32F: return 16;
    case IMAGE_TYPE_RG32F: return 8;
    }
    return 0;
}

bool latestImage(RenderPassId pass, StoredImage& out)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.latest.find(pass);
    if (it == e.latest.end()) return false;
    out = it->second;
    return true;
}

uint64_t commitChanges(uint64_t graphLevel)
{
    Engine& e = engine();
    ApiNode* target;
    uint64_t level;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        // The graph's own level, kept rising across graph resets in tests.
        level = e.committedLevel = std::max(e.committedLevel, graphLevel);
        target = e.renderTarget;
        if (e.mode == EngineMode::Manual) return level;
    }
    // Read outside the lock: the graph belongs to the committing thread.
    RenderJob job;
    const bool renderable = target && readRenderJob(target, job);
    job.changeLevel = level;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (e.mode == EngineMode::Manual) return level;
        if (!renderable) {
            e.hasPendingJob = false;
            e.rendering = false;
            e.statistics.renderState = target ? RENDER_STATE_WAITING : RENDER_STATE_STOPPED;
            return level;
        }
        e.pending = job;
        e.hasPendingJob = true;
        e.statistics.renderState = e.settings.paused ? RENDER_STATE_PAUSED : RENDER_STATE_RENDERING;
        if (!e.thread.joinable()) {
            e.thread = std::thread([&e] { e.run(); });
            e.threadId = e.thread.get_id();
        }
    }
    e.wake.notify_all();
    return level;
}

void resetRenderEngine()
{
    Engine& e = engine();
    e.stopThread();
    e.onUpdate.set(nullptr, nullptr);
    e.onStatistics.set(nullptr, nullptr);
    e.onImage.set(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(e.mutex);
    e.mode = EngineMode::Running;
    e.settings = {};
    e.renderTarget = nullptr;
    e.devices = {Testing::Device{}};
    e.statistics.clear();
    e.committedLevel = 0;
    e.latest.clear();
    e.hasPendingJob = false;
    e.rendering = false;
    e.stepRunning = false;
}

} // namespace Internal

// ---- test controls ----------------------------------------------------------------

namespace Testing {

void setEngineMode(EngineMode mode)
{
    Engine& e = engine();
    e.stopThread();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.mode = mode;
    e.hasPendingJob = false;
    e.rendering = false;
    e.statistics.renderState = RENDER_STATE_STOPPED;
}

void setDevices(const std::vector<Device>& devices)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.devices = devices;
}

EngineSettings engineSettings()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.settings;
}

uint64_t committedChangeLevel()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.committedLevel;
}

bool waitForRenderState(RenderState state, double timeoutSeconds)
{
    Engine& e = engine();
    std::unique_lock<std::mutex> lock(e.mutex);
    return e.stepDone.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [&] {
        return e.statistics.renderState == uint32_t(state) && e.statistics.changeLevel == e.committedLevel &&
               !e.stepRunning;
    });
}

void setRenderStatistics(const RenderResultStatistics& statistics)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.statistics = statistics;
}

bool fireAsyncUpdate(uint64_t changeLevel)
{
    return engine().onUpdate.invoke<true>(changeLevel);
}

bool fireNewStatistics()
{
    return engine().onStatistics.invoke<true>();
}

bool deliverImages(const std::vector<ApiRenderImage>& images)
{
    Engine& e = engine();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        for (const ApiRenderImage& image : images) {
            const size_t bytes = size_t(image.width) * image.height * Internal::bytesPerPixel(image.type);
            if (!image.pixels || !bytes) continue;
            const auto* first = static_cast<const uint8_t*>(image.pixels);
            auto copy = std::make_shared<const std::vector<uint8_t>>(first, first + bytes);
            Internal::StoredImage stored{image, copy};
            stored.image.pixels = copy->data();
            e.latest[image.renderPassId] = std::move(stored);
        }
    }
    return e.onImage.invoke<true>(ApiArray<ApiRenderImage>(images.data(), images.size()));
}

OwnedImage makeImage(ImageType type, uint32_t width, uint32_t height, RenderPassId pass, uint32_t samplesPerPixel,
                     uint32_t maxSamplesPerPixel, uint64_t changeLevel)
{
    OwnedImage owned;
    owned.image = {type, width, height, nullptr, pass, samplesPerPixel, maxSamplesPerPixel, changeLevel};
    const size_t bpp = Internal::bytesPerPixel(type);
    const bool isFloat = type == IMAGE_TYPE_RGBA32F || type == IMAGE_TYPE_R32F || type == IMAGE_TYPE_RG32F;
    const size_t channels = isFloat ? bpp / 4 : bpp;
    owned.pixels.resize(size_t(width) * height * bpp);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (size_t c = 0; c < channels; ++c) {
                const unsigned v = (x * 7u + y * 13u + unsigned(c) * 51u + unsigned(pass)) % 256u;
                uint8_t* at = owned.pixels.data() + (size_t(y) * width + x) * bpp;
                if (isFloat) {
                    const float f = float(v) / 256.0f;
                    std::memcpy(at + c * 4, &f, 4);
                } else {
                    at[c] = static_cast<uint8_t>(v);
                }
            }
    return owned;
}

} // namespace Testing
} // namespace Quorel
