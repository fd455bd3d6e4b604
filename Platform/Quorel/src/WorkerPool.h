#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The ray caster's threads: a fixed set of workers that, together with the
// thread asking, run the tasks of one parallel loop (the tiles of a render
// step, the chunks and subtrees of a BVH build). The work of one loop is
// split the same way whatever the number of threads, so the results never
// depend on it.

namespace Quorel::Internal {

class WorkerPool final
{
public:
    /// A pool of `threads` threads in all: the caller of `parallelFor` and
    /// `threads - 1` workers (none for 0 or 1).
    explicit WorkerPool(unsigned threads);
    /// Joins the workers; no loop may be running.
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    unsigned threads() const { return unsigned(mWorkers.size()) + 1; }

    /// Runs `task(i)` for every i below `count`, on the workers and the
    /// calling thread, and returns once all have run. Loops asked for by
    /// several threads run one after another; a task must not start a loop
    /// of its own. An exception a task throws (an allocation that failed)
    /// ends the loop's remaining tasks and is thrown again here.
    void parallelFor(size_t count, const std::function<void(size_t)>& task);

private:
    void work();
    void runTasks(const std::function<void(size_t)>& task, size_t count);

    std::mutex mLoopMutex; ///< one loop at a time
    std::mutex mMutex;     ///< guards the fields below it
    std::condition_variable mWake;
    std::condition_variable mDone;
    const std::function<void(size_t)>* mTask = nullptr; ///< the loop running, or null
    size_t mCount = 0;
    uint64_t mLoop = 0;    ///< number of the loop running
    unsigned mBusy = 0;    ///< workers inside the loop running
    bool mQuit = false;
    std::exception_ptr mFailure; ///< the first exception of the loop running
    std::atomic<size_t> mNext{0}; ///< next task to hand out
    std::vector<std::thread> mWorkers;
};

} // namespace Quorel::Internal
