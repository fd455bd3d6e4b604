#include "Quorel/ApiWindows.h"

#include "CallbackSlot.h"
#include "EngineInternal.h"
#include "Quorel/TestingEngine.h"

#include <cstdio>
#include <mutex>
#include <new>
#include <string>

namespace Quorel {

/// Creates the one main window; the window's constructor is private.
struct MainWindowAccess
{
    static ApiMainWindow* create() { return new (std::nothrow) ApiMainWindow(); }
};

namespace {

struct WindowState
{
    std::mutex mutex;
    ApiMainWindow* window = nullptr; ///< under mutex; allocated once, never destroyed
    bool available = true;           ///< under mutex; fetchOrCreateInstance gives the window
    bool created = false;            ///< under mutex; fetched since the last reset
    bool shown = false;              ///< under mutex
    int logWindowOpens = 0;          ///< under mutex

    /// The window's close callback: replaced by every fetchOrCreateInstance.
    Internal::CallbackSlot<ApiMainWindow::CloseCallback> onClose;
    Internal::CallbackSlot<ApiLogManager::LogCallbackProc> log;
};

WindowState& windows()
{
    // Never destroyed: the render and writer threads, joined by static
    // destructors, may still report to the log.
    static WindowState* state = new WindowState();
    return *state;
}

} // namespace

ApiMainWindow* ApiMainWindow::fetchOrCreateInstance(CloseCallback onClose, void* user)
{
    Internal::journalCall("ApiMainWindow::fetchOrCreateInstance");
    WindowState& w = windows();
    w.onClose.set(onClose, user);
    std::lock_guard<std::mutex> lock(w.mutex);
    if (!w.available) return nullptr;
    if (!w.window) w.window = MainWindowAccess::create();
    w.created = w.window != nullptr;
    return w.window;
}

void ApiMainWindow::show(bool activate)
{
    Internal::journalCall(std::string("ApiMainWindow::show(") + Internal::boolText(activate) + ")");
    WindowState& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.shown = true;
}

void ApiMainWindow::hide()
{
    Internal::journalCall("ApiMainWindow::hide()");
    WindowState& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.shown = false;
}

void ApiMainWindow::runDispatchLoopUntil(double seconds)
{
    // No window system: there are never events to dispatch, so the loop has
    // nothing to wait for either.
    Internal::journalCall("ApiMainWindow::runDispatchLoopUntil(" + std::to_string(seconds) + ")");
}

void ApiLogManager::registerLogCallbackProc(LogCallbackProc callback)
{
    Internal::journalCall(std::string("ApiLogManager::registerLogCallbackProc(") +
                          (callback ? "callback" : "null") + ")");
    windows().log.set(callback, nullptr);
}

void ApiLogManager::openQuorelLogWindow()
{
    Internal::journalCall("ApiLogManager::openQuorelLogWindow()");
    WindowState& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    ++w.logWindowOpens;
}

namespace Internal {

void logError(const std::string& text)
{
    if (!windows().log.invoke<false>(ApiLogManager::LOG_ERROR, text.c_str()))
        std::fprintf(stderr, "%s\n", text.c_str());
}

void resetWindows()
{
    WindowState& w = windows();
    w.onClose.set(nullptr, nullptr);
    w.log.set(nullptr, nullptr);
    std::lock_guard<std::mutex> lock(w.mutex);
    w.available = true;
    w.created = false;
    w.shown = false;
    w.logWindowOpens = 0;
}

} // namespace Internal

namespace Testing {

void setMainWindowAvailable(bool available)
{
    WindowState& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.available = available;
    if (!available) w.created = w.shown = false;
}

bool mainWindowShown()
{
    WindowState& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.created && w.shown;
}

bool closeMainWindow()
{
    WindowState& w = windows();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        if (!w.created) return false;
        w.shown = false;
    }
    w.onClose.invoke<true>();
    return true;
}

bool emitLogMessage(ApiLogManager::LogMessageType type, const std::string& text)
{
    return windows().log.invoke<false>(type, text.c_str());
}

int logWindowOpenCount()
{
    WindowState& w = windows();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.logWindowOpens;
}

} // namespace Testing
} // namespace Quorel
