#pragma once

#include "Quorel/ApiWindows.h"

#include <mutex>
#include <string>
#include <vector>

/// Collects the error messages of the SDK's log, from any thread, while it
/// lives. The log callback takes no user pointer: one collector at a time.
class SdkErrors final
{
public:
    SdkErrors()
    {
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().errors.clear();
        }
        Quorel::ApiLogManager::registerLogCallbackProc(&SdkErrors::receive);
    }
    ~SdkErrors() { Quorel::ApiLogManager::registerLogCallbackProc(nullptr); }
    SdkErrors(const SdkErrors&) = delete;
    SdkErrors& operator=(const SdkErrors&) = delete;

    /// The errors so far, in order.
    std::vector<std::string> messages() const
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().errors;
    }

private:
    struct State
    {
        std::mutex mutex;
        std::vector<std::string> errors;
    };
    static State& state()
    {
        static State s;
        return s;
    }
    static void receive(Quorel::ApiLogManager::LogMessageType type, const char* text)
    {
        if (type != Quorel::ApiLogManager::LOG_ERROR) return;
        std::lock_guard<std::mutex> lock(state().mutex);
        state().errors.emplace_back(text);
    }
};
