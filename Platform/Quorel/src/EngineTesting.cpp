/*
 * Lets a test drive and inspect the one shared engine instead of going through its render thread.
 * Controls that change what is rendered first stop that thread and wait out a step in flight,
 * while simple settings and queries just take the engine's mutex. In manual mode the test's own
 * thread renders the samples, and the functions that fire callbacks call the registered client
 * callbacks directly. Images handed in by a test are copied into the engine's store of latest
 * images before the callback sees them.
 */
#include "EngineInternal.h"
#include "EngineState.h"

#include "Quorel/TestingEngine.h"

#include <chrono>
#include <cstring>
#include <mutex>

// The engine's test controls: its reset, the settings and statistics tests
// read and set, and manual mode, in which the test plays the render thread.

namespace Quorel {

using Internal::Engine;
using Internal::engine;

namespace Internal {

void resetRenderEngine()
{
    Engine& e = engine();
    // Comes before any lock is taken, because stopThread must not be called with the engine's
    // mutex held.
    e.stopThread();
    e.onUpdate.set(nullptr, nullptr);
    e.onStatistics.set(nullptr, nullptr);
    e.onImage.set(nullptr, nullptr);
    // Taken before the engine's mutex, as in a commit; the reverse order could deadlock with one.
    // Holding it also keeps commits away from the three caches while they are emptied.
    std::lock_guard<std::mutex> order(e.commitMutex);
    e.meshes.clear();
    e.images.clear();
    e.environments.clear();
    std::unique_lock<std::mutex> lock(e.mutex);
    // Makes a step in flight on another thread give up at its next tile, so the wait below is
    // short. The caster may only be cleared once that step has ended.
    e.interruptions.fetch_add(1);
    e.waitForStep(lock);
    e.mode = Testing::EngineMode::Running;
    e.settings = {};
    e.renderTarget = nullptr;
    e.devices = {Testing::Device{}};
    e.statistics.clear();
    e.committedLevel = 0;
    e.latest.clear();
    e.filmMemory = std::numeric_limits<uint64_t>::max();
    e.hasPendingJob = false;
    e.pending = Internal::RenderJob();
    e.rendering = false;
    e.current = Internal::RenderJob();
    e.caster.clear();
    e.renderThreads = 0;
    e.pool.reset();
}

} // namespace Internal

namespace Testing {

void setEngineMode(EngineMode mode)
{
    Engine& e = engine();
    e.stopThread();
    std::unique_lock<std::mutex> lock(e.mutex);
    e.interruptions.fetch_add(1);
    e.waitForStep(lock);
    e.mode = mode;
    e.hasPendingJob = false;
    e.pending = Internal::RenderJob();
    e.rendering = false;
    e.statistics.renderState = RENDER_STATE_STOPPED;
}

void setRenderThreads(unsigned threads)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.renderThreads = threads;
}

uint32_t renderSamples(uint32_t count)
{
    Engine& e = engine();
    std::unique_lock<std::mutex> lock(e.mutex);
    // The mode is read again each round because a step gives up the lock while it renders, so
    // another thread can change the mode in between.
    for (uint32_t i = 0; i < count && e.mode == EngineMode::Manual; ++i) {
        // From inside a callback of a step, this thread's step is not over.
        if (e.stepRunning && e.stepThread == std::this_thread::get_id()) break;
        e.waitForStep(lock);
        if (!e.step(lock)) break;
    }
    // The running total from the statistics, not the number of samples this call added.
    return e.statistics.samplesPerPixel;
}

std::optional<PixelHit> hitAt(uint32_t x, uint32_t y)
{
    Engine& e = engine();
    std::unique_lock<std::mutex> lock(e.mutex);
    e.waitForStep(lock);
    return e.caster.hitAt(x, y);
}

void setFilmMemory(uint64_t bytes)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    e.filmMemory = bytes;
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
    // The state alone is not enough: the statistics must also belong to the last committed level,
    // and the step, callbacks included, must be over. Returns false if that does not hold when the
    // time runs out.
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
        // The lock covers only the copying; its scope ends before the callback is invoked, so a
        // callback may call back into the engine.
        std::lock_guard<std::mutex> lock(e.mutex);
        for (const ApiRenderImage& image : images) {
            const size_t bytes = size_t(image.width) * image.height * Internal::bytesPerPixel(image.type);
            // An image without pixels or with zero size is not stored, yet the callback still
            // receives it, since the whole list is passed on.
            if (!image.pixels || !bytes) continue;
            const auto* first = static_cast<const uint8_t*>(image.pixels);
            auto copy = std::make_shared<const std::vector<uint8_t>>(first, first + bytes);
            Internal::StoredImage stored{image, copy};
            // Redirects the record from the caller's memory to the copy, which the shared pointer
            // keeps alive after the caller frees its own. Moving the record does not move the
            // buffer.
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
                // A pattern that varies with position, channel and pass, so swapped rows, channels
                // or passes show up. With x 10, y 5, channel 2 and a pass numbered 3, the sum is
                // 70 + 65 + 102 + 3 = 240: stored as the byte 240, or as 0.9375 in a float image.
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
