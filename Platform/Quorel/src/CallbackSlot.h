#pragma once

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace Quorel::Internal {

/// Slots whose callbacks run on the calling thread, innermost last. Only the
/// calling thread touches its own list.
inline std::vector<const void*>& callbacksRunningOnThisThread()
{
    thread_local std::vector<const void*> running;
    return running;
}

/// One registered client callback with its user pointer.
///
/// The SDK promises its clients that once a call replacing or removing a
/// callback has returned, the previous callback never runs again. A client
/// relies on that to destroy what the user pointer leads to right after the
/// removal. So `set` waits until every invocation of the old callback that is
/// already running on another thread has returned. An invocation on the
/// setting thread itself (a callback that removes itself) is not waited for,
/// which would deadlock: a thread-local list tells those apart.
///
/// `Fn` is a plain function pointer type.
template <typename Fn>
class CallbackSlot final
{
public:
    /// Installs `fn` (null removes) and waits as described above.
    void set(Fn fn, void* user)
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _fn = fn;
        _user = user;
        _idle.wait(lock, [this] { return _running == ownDepth(); });
    }

    /// True while a callback is installed.
    bool isSet() const
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _fn != nullptr;
    }

    /// Calls the installed callback with `args...` and then, when `Fn` takes
    /// one, the user pointer (`withUser`). Returns false when none is set.
    template <bool withUser, typename... Args>
    bool invoke(Args&&... args)
    {
        Fn fn;
        void* user;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            if (!_fn) return false;
            fn = _fn;
            user = _user;
            ++_running;
        }
        callbacksRunningOnThisThread().push_back(this);
        if constexpr (withUser)
            fn(static_cast<Args&&>(args)..., user);
        else
            fn(static_cast<Args&&>(args)...);
        callbacksRunningOnThisThread().pop_back();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            --_running;
        }
        _idle.notify_all();
        return true;
    }

private:
    /// Invocations of this slot running on the calling thread (compared with
    /// `_running` under `_mutex`).
    int ownDepth() const
    {
        const auto& running = callbacksRunningOnThisThread();
        return static_cast<int>(std::count(running.begin(), running.end(), this));
    }

    mutable std::mutex _mutex;
    std::condition_variable _idle;
    Fn _fn = nullptr;      ///< under _mutex
    void* _user = nullptr; ///< under _mutex
    int _running = 0;      ///< invocations in flight on any thread, under _mutex
};

} // namespace Quorel::Internal
