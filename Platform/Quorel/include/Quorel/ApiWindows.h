#pragma once

// The SDK's own windows and its log. The windows have no user interface in
// this build: they keep their state and record every call, and a test drives
// what a user would do (closing the main window, log output) through
// "Quorel/TestingEngine.h".

namespace Quorel {

/// The SDK's main window, one per process.
class ApiMainWindow final
{
public:
    /// Called when the user closes the window, with the `user` pointer given
    /// to `fetchOrCreateInstance`.
    using CloseCallback = void (*)(void* user);

    /// Returns the process's main window, creating it on first use (hidden).
    /// Every call replaces the close callback and its user pointer. The window
    /// is never destroyed: the pointer stays valid for the whole process.
    /// Null when the SDK cannot give a window (no window system).
    static ApiMainWindow* fetchOrCreateInstance(CloseCallback onClose, void* user);

    /// Shows the window; with `activate` it also takes the keyboard focus.
    void show(bool activate);

    /// Hides the window; hiding a hidden window does nothing more.
    void hide();

    /// Runs the windows' event dispatch until `seconds` have passed; 0 handles
    /// the events already pending and returns at once. Needs no window
    /// instance and may be called before one exists.
    static void runDispatchLoopUntil(double seconds);

    ApiMainWindow(const ApiMainWindow&) = delete;
    ApiMainWindow& operator=(const ApiMainWindow&) = delete;

private:
    ApiMainWindow() = default;
    ~ApiMainWindow() = default;
    friend struct MainWindowAccess;
};

/// The SDK's log.
class ApiLogManager final
{
public:
    /// Kind of a log message; only `LOG_ERROR` (1) marks the SDK's errors.
    enum LogMessageType : int
    {
        LOG_INFO    = 0,
        LOG_ERROR   = 1,
        LOG_WARNING = 2,
        LOG_DEBUG   = 3,
    };

    /// Receives every log message; `text` is valid during the call only.
    using LogCallbackProc = void (*)(LogMessageType type, const char* text);

    /// Registers the log callback; null unregisters it. Once this call has
    /// returned, the previous callback is never called again (a call already
    /// running on another thread has finished). Called from inside the
    /// callback itself it does not wait for that call.
    static void registerLogCallbackProc(LogCallbackProc callback);

    /// Opens the SDK's log window (or brings it to the front).
    static void openQuorelLogWindow();

    ApiLogManager() = delete;
};

} // namespace Quorel
