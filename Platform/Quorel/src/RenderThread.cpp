#include "EngineInternal.h"
#include "EngineState.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <tuple>

// The render thread. It sleeps until a change is committed, then renders the
// committed job one sample per step. A step announces a new job's level
// (async-update callback), keeps its images as each pass's latest, delivers
// them (image callback), updates the statistics and announces them
// (statistics callback). A newer commit replaces the job at the next step.
// Pause and stop take effect between steps and their calls return only once
// the step in flight, its callbacks included, has ended, so a paused render
// really holds its sample count; a step during which pause or stop was
// called (from inside a callback, which does not wait) skips its
// statistics callback. Callbacks always run without the engine's mutex.

namespace Quorel::Internal {
namespace {

/// Pixels of the current job by pass, image type and colour space; only the
/// render thread uses it.
using PixelKey = std::tuple<RenderPassId, ImageType, NamedColorSpace>;
using PixelCache = std::map<PixelKey, std::shared_ptr<const std::vector<uint8_t>>>;

float encodeSrgb(float linear)
{
    linear = std::clamp(linear, 0.0f, 1.0f);
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

ImageType imageType(RenderPassId pass, TonemapBufferType buffer)
{
    if (pass == RENDER_PASS_Z_DEPTH) return IMAGE_TYPE_R32F;
    return buffer == TONEMAP_BUFFER_TYPE_HDR ? IMAGE_TYPE_RGBA32F : IMAGE_TYPE_RGBA8;
}

/// Fills `pixels` with one pass of `job` in the layout of `type`.
void renderPass(const RenderJob& job, RenderPassId pass, ImageType type, NamedColorSpace colorSpace,
                std::vector<uint8_t>& pixels)
{
    const size_t bpp = bytesPerPixel(type);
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
        uint8_t* row = pixels.data() + size_t(y) * job.width * bpp;
        for (uint32_t x = 0; x < job.width; ++x) std::memcpy(row + x * bpp, px, bpp);
    }
}

/// One step's images: kept for saving, and the records the client gets.
struct Batch
{
    std::vector<StoredImage> stored;
    std::vector<ApiRenderImage> records;
};

/// The images of one step of `job` at `samples` samples, rendering into
/// `cache` what it lacks: the pixels of one job never change between steps,
/// only the sample count grows, so a step stays cheap. False, with `cache`
/// and `batch` emptied, when the film's passes need more than `memory` bytes
/// or cannot be allocated.
bool renderImages(const RenderJob& job, uint32_t samples, const Testing::EngineSettings& look, uint64_t memory,
                  PixelCache& cache, Batch& batch)
{
    const std::vector<RenderPassId>& passes = look.tonemapPasses;
    try {
        std::vector<PixelKey> keys;
        uint64_t bytes = 0;
        for (RenderPassId pass : passes) {
            const PixelKey key{pass, imageType(pass, look.bufferType), look.colorSpace};
            if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
            keys.push_back(key);
            bytes += uint64_t(job.width) * job.height * bytesPerPixel(std::get<1>(key));
        }
        if (bytes > memory) {
            cache.clear();
            return false;
        }
        for (RenderPassId pass : passes) {
            const ImageType type = imageType(pass, look.bufferType);
            auto& pixels = cache[{pass, type, look.colorSpace}];
            if (!pixels) {
                auto rendered = std::make_shared<std::vector<uint8_t>>(size_t(job.width) * job.height *
                                                                       bytesPerPixel(type));
                renderPass(job, pass, type, look.colorSpace, *rendered);
                pixels = std::move(rendered);
            }
            StoredImage stored;
            stored.pixels = pixels;
            stored.image = {type, job.width, job.height, pixels->data(), pass, samples, job.maxSamples,
                            job.changeLevel};
            batch.records.push_back(stored.image);
            batch.stored.push_back(std::move(stored));
        }
        return true;
    } catch (const std::bad_alloc&) {
        // The machine's own limit; never let it end the process.
        cache.clear();
        batch = Batch();
        return false;
    }
}

std::string filmError(const RenderJob& job)
{
    return "Cannot allocate the render passes of a " + std::to_string(job.width) + " x " +
           std::to_string(job.height) + " film; rendering waits for the next change";
}

} // namespace

void Engine::stopThread()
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

void Engine::waitForStep(std::unique_lock<std::mutex>& lock)
{
    if (std::this_thread::get_id() == threadId) return;
    stepDone.wait(lock, [this] { return !stepRunning; });
}

void Engine::run()
{
    std::unique_lock<std::mutex> lock(mutex);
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
        const RenderJob job = current;
        const uint32_t samples = statistics.samplesPerPixel + 1;
        const Testing::EngineSettings look = settings;
        const uint64_t memory = filmMemory;
        const uint64_t holdsAtStart = holds;
        stepRunning = true;
        lock.unlock();

        if (newJob) onUpdate.invoke<true>(job.changeLevel);
        Batch batch;
        const bool rendered = renderImages(job, samples, look, memory, cache, batch);
        if (rendered) {
            // Kept before the client hears of them: a save the image callback
            // asks for finds this batch.
            lock.lock();
            if (renderTarget == job.target)
                for (const StoredImage& stored : batch.stored) latest[stored.image.renderPassId] = stored;
            lock.unlock();
            onImage.invoke<true>(ApiArray<ApiRenderImage>(batch.records.data(), batch.records.size()));
        }

        lock.lock();
        const bool isCurrent = rendering && current.changeLevel == job.changeLevel;
        if (isCurrent && !rendered) {
            // A film that does not fit waits for a change; a pending job
            // gets its own try.
            if (!hasPendingJob) {
                rendering = false;
                statistics.renderState = RENDER_STATE_WAITING;
            }
        } else if (isCurrent) {
            statistics.samplesPerPixel = samples;
            if (samples >= job.maxSamples && !hasPendingJob) statistics.renderState = RENDER_STATE_FINISHED;
        }
        const bool held = holds != holdsAtStart;
        lock.unlock();
        if (!rendered) logError(filmError(job));
        if (!held) onStatistics.invoke<true>();
        lock.lock();
        stepRunning = false;
        stepDone.notify_all();
    }
}

void commitChanges(const std::function<uint64_t()>& commitGraph)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> order(e.commitMutex);
    const uint64_t graphLevel = commitGraph();
    ApiNode* target;
    uint64_t level;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        // The graph's own level, kept rising across graph resets in tests.
        level = e.committedLevel = std::max(e.committedLevel, graphLevel);
        target = e.renderTarget;
        if (e.mode == Testing::EngineMode::Manual) return;
    }
    // Read without the engine's lock: the graph has its own.
    RenderJob job;
    const bool renderable = target && readRenderJob(target, job);
    job.target = target;
    job.changeLevel = level;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (e.mode == Testing::EngineMode::Manual) return;
        if (!renderable) {
            e.hasPendingJob = false;
            e.rendering = false;
            e.statistics.renderState = target ? RENDER_STATE_WAITING : RENDER_STATE_STOPPED;
            return;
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
}

} // namespace Quorel::Internal
