/*
 * Turns public calls into changes of one shared engine state, which the render thread works from.
 * Calls that change something are journalled first, with their arguments as the caller gave them,
 * while plain queries leave no entry. Settings, target, images, devices and statistics are then
 * read or written under the engine mutex; the callback slots are set without it. Stop and pause
 * also raise a hold and an interruption and wait for the current step, and continuing wakes the
 * waiting threads.
 */
#include "Quorel/ApiRenderEngine.h"

#include "EngineInternal.h"
#include "EngineState.h"

#include <algorithm>
#include <mutex>
#include <string>

// The engine's public calls: callbacks, render settings, pause and stop,
// devices and statistics. The render thread and commits are in
// RenderThread.cpp, the ray caster in the Caster*.cpp files, the test
// controls in EngineTesting.cpp.

namespace Quorel {

namespace Internal {

// The state is built on the first call, which the language makes safe when several threads arrive
// at once. Every caller then shares the same object.
Engine& engine()
{
    static Engine state;
    return state;
}

} // namespace Internal

namespace {

using Internal::Engine;
using Internal::engine;

std::string passList(const RenderPassId* passes, size_t count)
{
    std::string text;
    // The comma goes before each id but the first: ids 3 and 7 give "3,7", and a count of zero
    // gives an empty text without touching the pointer.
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
    // The callback and its user pointer are handed over in one call, so they change together. Null
    // is accepted and shows in the journal as "null".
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
    // Out-of-range priorities are pulled to the nearest end: 7 is stored as 3 and -1 as 0. The
    // journal keeps the number that was passed.
    e.settings.renderPriority = std::clamp(priority, 0, 3);
}

void ApiRenderEngine::stopRendering()
{
    Internal::journalCall("ApiRenderEngine::stopRendering()");
    Engine& e = engine();
    // A unique_lock, since waitForStep takes the lock object itself.
    std::unique_lock<std::mutex> lock(e.mutex);
    // The waiting job is dropped together with the running state, so no earlier commit is left
    // pending after the stop.
    e.hasPendingJob = false;
    e.rendering = false;
    e.statistics.renderState = RENDER_STATE_STOPPED;
    // The hold and the interruption are both raised before the wait, under the same lock as the
    // state change.
    ++e.holds;
    e.interruptions.fetch_add(1);
    e.waitForStep(lock);
}

void ApiRenderEngine::setRenderTargetNode(ApiNode* renderTarget)
{
    Internal::journalCall(std::string("ApiRenderEngine::setRenderTargetNode(") + (renderTarget ? "node" : "null") + ")");
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // Stored images belong to the previous target, so they go when the node changes. Setting the
    // same node again keeps them.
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
    // With a null array the count must become zero before passList reads the ids. The assign below
    // then gets an empty range and clears the list.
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
    // Zero, negative and NaN rates fail this test and leave the previous rate in place.
    if (fps > 0) e.settings.fps = fps;
}

void ApiRenderEngine::pauseRendering()
{
    Internal::journalCall("ApiRenderEngine::pauseRendering()");
    Engine& e = engine();
    std::unique_lock<std::mutex> lock(e.mutex);
    e.settings.paused = true;
    // Only a rendering state turns into paused; a stopped engine still reports stopped, though the
    // paused flag is set either way.
    if (e.statistics.renderState == RENDER_STATE_RENDERING) e.statistics.renderState = RENDER_STATE_PAUSED;
    ++e.holds;
    e.interruptions.fetch_add(1);
    e.waitForStep(lock);
}

void ApiRenderEngine::continueRendering()
{
    Internal::journalCall("ApiRenderEngine::continueRendering()");
    Engine& e = engine();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        e.settings.paused = false;
        // Undoes just the change made by pauseRendering, so a stopped engine is not reported as
        // rendering.
        if (e.statistics.renderState == RENDER_STATE_PAUSED) e.statistics.renderState = RENDER_STATE_RENDERING;
    }
    // Notified after the block has released the mutex, so a woken thread need not block on it at
    // once.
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
    // Zero stands for off, so enableOutOfCore(0) leaves the same setting as this call.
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
    // The bounds test comes first and guards the element access; an index past the end is simply
    // unsupported.
    return index < e.devices.size() && e.devices[index].supported;
}

bool ApiRenderEngine::deviceCanRender(uint32_t index)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // A device flagged canRender still gives false unless it is also supported.
    return index < e.devices.size() && e.devices[index].supported && e.devices[index].canRender;
}

void ApiRenderEngine::openDeviceSettings()
{
    // Opens no window; the journal entry is the call's whole effect.
    Internal::journalCall("ApiRenderEngine::openDeviceSettings()");
}

void ApiRenderEngine::getRenderResultStatistics(RenderResultStatistics& statistics)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // Copied under the lock, so the fields all come from the same moment.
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
    // Four channels of four bytes each; a 64 by 48 image therefore takes 49152 bytes.
    case IMAGE_TYPE_RGBA32F: return 16;
    case IMAGE_TYPE_RG32F: return 8;
    }
    // Reached only by a value outside the cases above, so callers must be ready for a size of
    // zero.
    return 0;
}

bool latestImage(RenderPassId pass, StoredImage& out)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    auto it = e.latest.find(pass);
    // With no image stored for the pass, out keeps what the caller had in it.
    if (it == e.latest.end()) return false;
    out = it->second;
    return true;
}

} // namespace Internal
} // namespace Quorel
