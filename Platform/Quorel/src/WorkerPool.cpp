/*
 * Spreads the iterations of a loop over a fixed set of threads. parallelFor publishes the task
 * under mMutex, wakes the workers and draws indices through the same runTasks as they do. It then
 * closes the loop to latecomers and waits until no worker is inside it, since the task belongs to
 * its caller.
 */
#include "WorkerPool.h"

#include <utility>

namespace Quorel::Internal {

WorkerPool::WorkerPool(unsigned threads)
{
    for (unsigned i = 1; i < threads; ++i) mWorkers.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mQuit = true;
    }
    mWake.notify_all();
    for (std::thread& worker : mWorkers) worker.join();
}

void WorkerPool::runTasks(const std::function<void(size_t)>& task, size_t count)
{
    // Nothing may escape here: in a worker it would end the program, in the caller it would skip
    // the wait for the workers.
    try {
        for (size_t i = mNext.fetch_add(1, std::memory_order_relaxed); i < count;
             i = mNext.fetch_add(1, std::memory_order_relaxed))
            task(i);
    } catch (...) {
        // Hand out no further task; the caller throws it again.
        mNext.store(count, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(mMutex);
        if (!mFailure) mFailure = std::current_exception();
    }
}

void WorkerPool::parallelFor(size_t count, const std::function<void(size_t)>& task)
{
    if (count == 0) return;
    if (mWorkers.empty() || count == 1) {
        for (size_t i = 0; i < count; ++i) task(i);
        return;
    }
    std::lock_guard<std::mutex> loop(mLoopMutex);
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mTask = &task;
        mCount = count;
        // Relaxed order is enough for the counter, as mMutex already publishes the task and count
        // to the workers.
        mNext.store(0, std::memory_order_relaxed);
        ++mLoop;
    }
    mWake.notify_all();
    runTasks(task, count);
    std::unique_lock<std::mutex> lock(mMutex);
    // Workers that have not joined by now find the loop over.
    mTask = nullptr;
    mDone.wait(lock, [this] { return mBusy == 0; });
    if (mFailure) std::rethrow_exception(std::exchange(mFailure, nullptr));
}

void WorkerPool::work()
{
    uint64_t seen = 0;
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        // Without the test of seen, a worker that has finished a loop would join it again while
        // mTask is still set.
        mWake.wait(lock, [&] { return mQuit || (mTask && mLoop != seen); });
        if (mQuit) return;
        seen = mLoop;
        ++mBusy;
        const std::function<void(size_t)>& task = *mTask;
        const size_t count = mCount;
        lock.unlock();
        runTasks(task, count);
        lock.lock();
        if (--mBusy == 0) mDone.notify_all();
    }
}

} // namespace Quorel::Internal
