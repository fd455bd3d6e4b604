#pragma once

#include "QuorelSDK/QuorelNetRenderingProfile.h"

#include "Quorel/ApiWindows.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

class OutputScene;

/// The process-wide connection to the renderer SDK, shared by every output
/// scene: starts the SDK in its shared mode (or joins a client that started it),
/// installs its callbacks, keeps the stack of output scenes of which the last is
/// the active one, opens the SDK's windows and keeps the network-rendering
/// profiles. All static; never instantiated.
///
/// Threads and locks. Host threads create and destroy output scenes and ask for
/// windows and profiles; the SDK's render threads call the image, update and
/// window-close callbacks, which read the scene stack. Two locks, always taken
/// in this order, and both before a scene's own mutex:
///  - m_controlMutex serialises the host-side operations (every public
///    operation but `RunDispatchLoop`, the queries of the stack and
///    `QuorelSDKStarted`). It is held
///    across SDK calls that wait for running callbacks (`stopRendering`,
///    removing a callback), so no callback ever takes it.
///  - m_sessionMutex guards the scene stack. A callback holds it for its whole
///    dispatch into the active scene, so once `StopScene` has taken it, no
///    callback is inside the leaving scene and none will enter it. It is never
///    held across an SDK call that waits for callbacks.
/// Session operations must not be called while holding a scene mutex.
class QuorelSession final {
public:
    QuorelSession() = delete;

    // ---- scenes and start ----------------------------------------------------

    /// Registers `scene` and makes it the active one, starting or joining the
    /// SDK first when needed; the previously active scene is deactivated. True
    /// when `scene` is active afterwards (also when it already was, which
    /// changes nothing); false, with nothing changed, when `scene` is registered
    /// below the top, is null, or the SDK could not be started.
    static bool StartScene(OutputScene* scene);

    /// Deactivates and unregisters `scene`; true when it was the active one.
    /// The newest remaining scene is activated again; when none remains, the
    /// session stops rendering and removes its callbacks (the SDK stays
    /// started). On return no callback is inside `scene` or will enter it.
    static bool StopScene(OutputScene* scene);

    /// `StartQuorel`, and marks rendering as started on success. On failure the
    /// SDK's kept start error, if any, is printed as one error line.
    static bool StartRendering(OutputScene* scene);

    /// `StopQuorel`, then clears the render-started mark; returns the mark's
    /// previous value.
    static bool StopRendering();

    /// True when the SDK is started (by this session or another client of the
    /// process) and the session's callbacks are installed. Every call refreshes
    /// the current network-rendering profile from the SDK.
    static bool StartQuorel();

    /// Stops rendering, hides the main window and removes every callback but
    /// the log callback. The SDK itself stays started.
    static void StopQuorel();

    /// The active scene, or null when none is registered.
    static OutputScene* ActiveScene();

    /// True when `scene` is the active scene.
    static bool IsActive(OutputScene* scene);

    /// Whether the SDK is started, asked of the SDK on every call.
    static bool QuorelSDKStarted();

    /// Runs the SDK windows' pending events once, until the session stops for
    /// the first time; nothing afterwards. Called on the host's render thread.
    static void RunDispatchLoop();

    // ---- windows ---------------------------------------------------------------

    /// Shows (true) or hides (false) the SDK main window; nothing before rendering
    /// has started. The window is fetched once per session start. Returns true
    /// for a show request once rendering has started, false otherwise.
    static bool ShowQuorelWindow(bool show);

    /// Opens the SDK log window for true; nothing closes it. Returns `show`, or
    /// false before rendering has started.
    static bool ShowQuorelLog(bool show);

    /// Opens the SDK device-settings dialog for true; as `ShowQuorelLog`.
    static bool ShowQuorelDevice(bool show);

    /// What the SDK main window's close callback does: clears the main-window
    /// flags of every registered scene, so that the next request opens the
    /// window again.
    static void QuorelWindowClosed();

    // ---- network rendering -------------------------------------------------------

    /// Lets the user edit the current profile in the SDK's preferences and reads
    /// it back. Only for true, once rendering has started and the SDK supports
    /// network rendering; true when the dialog was shown.
    static bool ShowQuorelNetRendering(bool show);

    /// Lets the user edit the final-render profile in the SDK's preferences,
    /// starting from the settings file when there is one, saves it to the file
    /// and restores the current profile in the SDK. Conditions and result as
    /// `ShowQuorelNetRendering`.
    static bool ShowFinalNetRendering(bool show);

    /// Applies the final-render profile to the SDK and makes it the current one.
    /// False, with nothing changed, when that profile is not enabled; false, with
    /// network rendering left off, when the SDK refuses it; otherwise whether
    /// network rendering is on.
    static bool SetFinalNetRendering();

    /// Writes the final-render profile to "NetRenderingSettings.txt" in the
    /// settings folder. False when there is no settings folder or the file could
    /// not be written (reported as an error line).
    static bool SaveFinalNetRendering();

    /// Reads the final-render profile from that file. False, with the profile
    /// unchanged, when there is no settings folder or no file, or the file is
    /// damaged (reported as an error line).
    static bool LoadFinalNetRendering();

    /// Whether network rendering is on in the current profile.
    static bool NetRenderingEnabled();

    /// The current profile; valid until the next operation that refreshes it.
    static const Quorel::NetRenderSettings* NetRenderingSettings();

    // ---- settings folder ------------------------------------------------------------

    /// The folder of settings files beside the plug-in library, ending with
    /// "/settings/", or empty when there is none. Found once, then unchanged for
    /// the rest of the process; searched again while not found. Any thread.
    static const std::string& SettingsFolder();

private:
    friend struct QuorelSessionCallbacks;

    // Serialises the host-side operations; see the class comment. Recursive:
    // public operations call one another (StartScene -> StartRendering ->
    // StartQuorel).
    static std::recursive_mutex m_controlMutex;
    // Guards m_quorelScenes; see the class comment.
    static std::mutex m_sessionMutex;

    // The scene stack, not owning; the last entry is the active scene and is
    // never null; an entry below it is null where a scene left while inactive.
    // Written by StartScene/StopScene and read by the callbacks, under
    // m_sessionMutex.
    static std::vector<OutputScene*> m_quorelScenes;

    // Passed to the SDK start; RunDispatchLoop runs the dispatch loop while set.
    // Cleared by the first StopQuorel (under m_controlMutex), never set again;
    // read without a lock by RunDispatchLoop, so that the render thread never
    // waits for a host thread's start or stop.
    static std::atomic<bool> m_runDispatchLoop;

    // The members below are written and read under m_controlMutex.

    // Text of the last failed SDK start.
    static std::string m_errorMsg;
    // The SDK main window once fetched; forgotten (not destroyed) on stop.
    static Quorel::ApiMainWindow* m_quorelMainWindow;
    // The SDK is started or joined and the callbacks are installed.
    static bool m_quorelSDKStarted;
    // A scene has started rendering; the windows open only while set.
    static bool m_renderStarted;
    static bool m_netRenderingSupported;
    static bool m_netRenderingEnabled;
    static QuorelNetRenderingProfile m_netRenderingSettings;
    static QuorelNetRenderingProfile m_finalNetRenderingSettings;
    static bool m_finalNetRenderingEnabled;
};
