#pragma once

#include "CallbackSlot.h"
#include "EngineImages.h"

#include "Quorel/TestingEngine.h"

#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// The render engine's state, shared by its public calls (RenderEngine.cpp),
// its render thread (RenderThread.cpp) and its test controls
// (EngineTesting.cpp).
//
// Locks. `commitMutex` lets one commit run at a time and is taken first: a
// commit then takes the graph's lock (to read the render target) and
// `mutex`, never both at once. `mutex` guards every field below it and is
// never held while a client callback runs or while waiting for one; pause,
// stop and the callback setters wait for callbacks in flight without it.

namespace Quorel::Internal {

struct Engine
{
    std::mutex commitMutex;           ///< one `ApiChangeManager::update()` at a time
    std::mutex mutex;
    std::condition_variable wake;     ///< render thread: something to do
    std::condition_variable stepDone; ///< pause/stop/state waiters

    // Everything below is guarded by mutex.
    Testing::EngineMode mode = Testing::EngineMode::Running;
    Testing::EngineSettings settings;
    ApiNode* renderTarget = nullptr;
    std::vector<Testing::Device> devices{Testing::Device{}};
    RenderResultStatistics statistics;
    uint64_t committedLevel = 0;
    std::map<RenderPassId, StoredImage> latest;
    /// Bytes the film's passes may take (`Testing::setFilmMemory`).
    uint64_t filmMemory = std::numeric_limits<uint64_t>::max();

    // Running mode, written by commits, pause, stop and the render thread.
    bool hasPendingJob = false;   ///< a commit waits to be picked up
    RenderJob pending;
    bool rendering = false;       ///< the thread refines `current`
    RenderJob current;
    bool stepRunning = false;     ///< a step, callbacks included, is between pick-up and end
    uint64_t holds = 0;           ///< pause and stop calls so far: a step sees whether one came during it
    std::thread thread;
    std::thread::id threadId;
    bool quit = false;

    CallbackSlot<ApiRenderEngine::AsyncUpdateCallback> onUpdate;
    CallbackSlot<ApiRenderEngine::OnNewStatisticsCallback> onStatistics;
    CallbackSlot<ApiRenderEngine::OnNewImageCallback> onImage;

    ~Engine() { stopThread(); }

    /// Ends the render thread; `mutex` must not be held.
    void stopThread();

    /// Waits, holding `lock` on `mutex`, until no step is in flight, unless
    /// the caller is the render thread itself (a callback that pauses or
    /// stops).
    void waitForStep(std::unique_lock<std::mutex>& lock);

    /// The render thread's loop (RenderThread.cpp).
    void run();
};

/// The process's engine.
Engine& engine();

} // namespace Quorel::Internal
