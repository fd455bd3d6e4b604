#pragma once

#include "CallbackSlot.h"
#include "Caster.h"
#include "CasterSnapshot.h"
#include "EngineImages.h"
#include "WorkerPool.h"

#include "Quorel/TestingEngine.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The render engine's state, shared by its public calls (RenderEngine.cpp),
// its render thread and commits (RenderThread.cpp) and its test controls
// (EngineTesting.cpp).
//
// Locks. `commitMutex` lets one commit run at a time and is taken first: a
// commit then takes the graph's lock (to read its snapshot) and `mutex`,
// never both at once. `mutex` guards every field below it and is never held
// while a client callback runs, while a step renders or while waiting for
// one; pause, stop and the callback setters wait for callbacks in flight
// without it.
//
// Steps. One thread at a time steps the ray caster: the render thread in
// running mode, a test's `renderSamples` in manual mode. It marks
// `stepRunning` under `mutex` and then owns `caster` until it clears the
// mark; others read `caster` only under `mutex` while no step runs.

namespace Quorel::Internal {

struct Engine
{
    std::mutex commitMutex;           ///< one `ApiChangeManager::update()` at a time
    MeshCache meshes;                 ///< the last snapshot's meshes; under commitMutex
    ImageCache images;                ///< the last snapshot's texture images; under commitMutex
    EnvironmentCache environments;    ///< decoded environment images; under commitMutex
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

    // Jobs, written by commits, pause, stop and the stepping thread.
    bool hasPendingJob = false;   ///< a commit waits to be picked up
    RenderJob pending;
    bool rendering = false;       ///< steps refine `current`
    RenderJob current;
    bool stepRunning = false;     ///< a step, callbacks included, is between pick-up and end
    std::thread::id stepThread;   ///< the thread running that step
    uint64_t holds = 0;           ///< pause and stop calls so far: a step sees whether one came during it
    /// Raised with `mutex` held by pause, stop, commits and mode changes; a
    /// step reads it without the lock and stops at its next tile once it
    /// moved.
    std::atomic<uint64_t> interruptions{0};
    unsigned renderThreads = 0;   ///< `Testing::setRenderThreads`; 0: one per hardware thread
    std::shared_ptr<WorkerPool> pool; ///< the tiles' threads, made at a step's start when the count changed
    std::thread thread;
    bool quit = false;

    Caster caster; ///< the stepping thread's while a step runs (see Steps above)

    CallbackSlot<ApiRenderEngine::AsyncUpdateCallback> onUpdate;
    CallbackSlot<ApiRenderEngine::OnNewStatisticsCallback> onStatistics;
    CallbackSlot<ApiRenderEngine::OnNewImageCallback> onImage;

    ~Engine() { stopThread(); }

    /// Ends the render thread; `mutex` must not be held.
    void stopThread();

    /// Waits, holding `lock` on `mutex`, until no step is in flight, unless
    /// the caller is the stepping thread itself (a callback that pauses or
    /// stops).
    void waitForStep(std::unique_lock<std::mutex>& lock);

    /// Renders one step, holding `lock` on `mutex` before and after (not
    /// during): picks up a pending job, adds one sample, delivers it and
    /// updates the statistics. False when there is nothing to render
    /// (paused, stopped, no job, at the limit). The caller waited for any
    /// step in flight.
    bool step(std::unique_lock<std::mutex>& lock);

    /// The render thread's loop (RenderThread.cpp).
    void run();
};

/// The process's engine.
Engine& engine();

} // namespace Quorel::Internal
