#include "EngineInternal.h"
#include "EngineState.h"

#include <algorithm>
#include <new>
#include <string>

// The render thread and the commits it renders. A commit reads the render
// target into the ray caster's snapshot and leaves it as the pending job.
// The thread sleeps until there is a job to refine, then renders it one
// sample per step. A step announces a new job's level (async-update
// callback), renders one sample (Caster.h), keeps its images as each pass's
// latest, delivers them (image callback), updates the statistics and
// announces them (statistics callback). A newer commit replaces the job at
// the next step.
//
// Pause, stop and newer commits interrupt the step in flight at its next
// tile; such a step delivers nothing. Pause and stop return only once the
// step in flight, its callbacks included, has ended, so a paused render
// really holds its sample count; a step during which pause or stop was
// called (from inside a callback, which does not wait) skips its
// statistics callback. Callbacks always run without the engine's mutex.
// Manual mode runs the same steps on a test's thread (`renderSamples`).

namespace Quorel::Internal {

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
    if (stepRunning && std::this_thread::get_id() == stepThread) return;
    stepDone.wait(lock, [this] { return !stepRunning; });
}

bool Engine::step(std::unique_lock<std::mutex>& lock)
{
    if (settings.paused) return false;
    const bool newJob = hasPendingJob;
    if (newJob) {
        current = pending;
        pending = RenderJob();
        hasPendingJob = false;
        rendering = true;
        statistics.changeLevel = current.changeLevel;
        statistics.samplesPerPixel = 0;
        statistics.maxSamplesPerPixel = current.scene->maxSamples;
        statistics.width = current.scene->width;
        statistics.height = current.scene->height;
        statistics.renderState = RENDER_STATE_RENDERING;
    } else if (!rendering || statistics.samplesPerPixel >= current.scene->maxSamples) {
        return false;
    }
    const RenderJob job = current;
    const uint32_t sample = statistics.samplesPerPixel;
    const Testing::EngineSettings look = settings;
    const uint64_t memory = filmMemory;
    const uint64_t holdsAtStart = holds;
    const uint64_t interruptionsAtStart = interruptions.load();
    const unsigned threads = renderThreads ? renderThreads : std::max(1u, std::thread::hardware_concurrency());
    if (!pool || pool->threads() != threads) pool = std::make_shared<WorkerPool>(threads);
    const std::shared_ptr<WorkerPool> workers = pool;
    stepRunning = true;
    stepThread = std::this_thread::get_id();
    lock.unlock();

    if (newJob) {
        caster.begin(job);
        onUpdate.invoke<true>(job.changeLevel);
    }
    Batch batch;
    std::vector<std::string> log;
    const Caster::Outcome outcome = caster.step(
        sample, look, memory, *workers,
        [&] { return interruptions.load(std::memory_order_relaxed) != interruptionsAtStart; }, batch, log);
    if (outcome == Caster::Outcome::Rendered) {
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
    if (isCurrent && outcome == Caster::Outcome::Failed) {
        // A film that does not fit waits for a change; a pending job gets
        // its own try.
        if (!hasPendingJob) {
            rendering = false;
            statistics.renderState = RENDER_STATE_WAITING;
        }
    } else if (isCurrent && outcome == Caster::Outcome::Rendered) {
        statistics.samplesPerPixel = sample + 1;
        if (sample + 1 >= job.scene->maxSamples && !hasPendingJob) statistics.renderState = RENDER_STATE_FINISHED;
    }
    const bool held = holds != holdsAtStart;
    lock.unlock();
    for (const std::string& line : log) logError(line);
    if (!held && outcome != Caster::Outcome::Abandoned) onStatistics.invoke<true>();
    lock.lock();
    stepRunning = false;
    stepDone.notify_all();
    return true;
}

void Engine::run()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        wake.wait(lock, [this] {
            return quit || (!settings.paused && (hasPendingJob || (rendering && statistics.samplesPerPixel <
                                                                                     current.scene->maxSamples)));
        });
        if (quit) return;
        step(lock);
    }
}

void commitChanges(const std::function<uint64_t()>& commitGraph)
{
    Engine& e = engine();
    std::unique_lock<std::mutex> order(e.commitMutex);
    const uint64_t graphLevel = commitGraph();
    ApiNode* target;
    uint64_t level;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        // The graph's own level, kept rising across graph resets in tests.
        level = e.committedLevel = std::max(e.committedLevel, graphLevel);
        target = e.renderTarget;
    }
    // Read without the engine's lock: the graph has its own.
    std::vector<std::string> problems;
    std::shared_ptr<const Snapshot> scene;
    try {
        if (target) scene = readSnapshot(target, e.meshes, e.images, e.environments, problems);
    } catch (const std::bad_alloc&) {
        e.meshes.clear();
        e.images.clear();
        e.environments.clear();
        problems.push_back("Cannot allocate the scene of the render target; rendering waits for the next change");
    }
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        const bool running = e.mode == Testing::EngineMode::Running;
        e.interruptions.fetch_add(1);
        if (!scene) {
            e.hasPendingJob = false;
            e.pending = RenderJob();
            e.rendering = false;
            if (running) e.statistics.renderState = target ? RENDER_STATE_WAITING : RENDER_STATE_STOPPED;
        } else {
            e.pending = {target, level, scene};
            e.hasPendingJob = true;
            // In manual mode the test's statistics stand until it renders.
            if (running) {
                e.statistics.renderState = e.settings.paused ? RENDER_STATE_PAUSED : RENDER_STATE_RENDERING;
                if (!e.thread.joinable()) e.thread = std::thread([&e] { e.run(); });
            }
        }
    }
    order.unlock();
    for (const std::string& line : problems) logError(line);
    e.wake.notify_all();
}

} // namespace Quorel::Internal
