/*
 * Holds one process-wide start state that client calls and tests share. `apiMode_Shared_start`
 * journals the call, counts it, checks its arguments and then plays the outcome a test chose with
 * `setStartBehaviour`. All access takes the state's mutex except `apiMode_Shared_isStarted`, which
 * reads the atomic flag alone.
 */
#include "Quorel/ApiMode.h"

#include "EngineInternal.h"
#include "Quorel/TestingEngine.h"

#include <atomic>
#include <mutex>

namespace Quorel {
namespace {

struct SharedMode
{
    std::atomic<bool> started{false}; ///< written under mutex, read anywhere

    std::mutex mutex;
    Testing::StartBehaviour behaviour = Testing::StartBehaviour::Succeed; ///< under mutex
    std::string failureText;  ///< under mutex; the text a failure hands out
    // Separate from `failureText`, so a new `setStartBehaviour` does not disturb a text already
    // handed out.
    std::string errorText;    ///< under mutex; what *errorText points at
    int startCount = 0;       ///< under mutex
};

SharedMode& shared()
{
    // Built on first use, which C++ makes safe between threads.
    static SharedMode state;
    return state;
}

} // namespace

bool apiMode_Shared_isStarted()
{
    return shared().started.load();
}

bool apiMode_Shared_start(const char* clientId,
                          bool runDispatchLoop,
                          const char** errorText,
                          const char* dataFolder,
                          void* reserved,
                          bool verbose)
{
    SharedMode& s = shared();
    Internal::journalCall(std::string("apiMode_Shared_start(") + (clientId ? clientId : "null") + ", " +
                          Internal::boolText(runDispatchLoop) + ", " + (dataFolder ? dataFolder : "null") +
                          ", " + (reserved ? "non-null" : "null") + ", " + Internal::boolText(verbose) + ")");
    std::lock_guard<std::mutex> lock(s.mutex);
    // Counts every call, also those that are refused or find the mode already started.
    ++s.startCount;
    // Comes before the argument checks: once started, even a call without a client identifier
    // succeeds.
    if (s.started.load()) return true;

    auto fail = [&](const char* why) {
        // The caller gets a pointer into the shared state, not a copy; it holds until the next
        // failure or reset.
        s.errorText = why;
        if (errorText) *errorText = s.errorText.c_str();
        return false;
    };
    if (!clientId || !*clientId) return fail("no client identifier");
    if (reserved) return fail("the reserved argument must be null");

    switch (s.behaviour) {
    case Testing::StartBehaviour::Succeed:
        s.started.store(true);
        return true;
    case Testing::StartBehaviour::Fail:
        return fail(s.failureText.c_str());
    case Testing::StartBehaviour::SucceedUnstarted:
        // Reports success while `apiMode_Shared_isStarted` keeps returning false.
        return true;
    }
    return false;
}

namespace Internal {

void resetSharedMode()
{
    SharedMode& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.started.store(false);
    s.behaviour = Testing::StartBehaviour::Succeed;
    s.failureText.clear();
    // Ends the life of any error text handed out earlier.
    s.errorText.clear();
    s.startCount = 0;
}

} // namespace Internal

namespace Testing {

void setStartBehaviour(StartBehaviour behaviour, const std::string& failureText)
{
    SharedMode& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.behaviour = behaviour;
    s.failureText = failureText;
}

void setSharedStarted(bool started)
{
    SharedMode& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Changes only the flag; the start count and the chosen behaviour stay.
    s.started.store(started);
}

int sharedStartCount()
{
    SharedMode& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.startCount;
}

} // namespace Testing
} // namespace Quorel
