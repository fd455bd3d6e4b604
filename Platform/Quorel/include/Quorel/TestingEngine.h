#pragma once

#include "Quorel/ApiNetRenderManager.h"
#include "Quorel/ApiWindows.h"

#include <functional>
#include <string>
#include <vector>

// Test controls of the SDK's session, engine, windows, log and network
// rendering. Tests use them to observe what a client asked of the SDK and to
// play the part of the user and of the renderer; clients never include this.
// Everything here is thread-safe.

namespace Quorel::Testing {

/// Puts everything this header controls back to its process start state:
/// SDK not started, start succeeds, no callbacks, windows closed, network
/// rendering supported with an empty configuration, empty journal. Call it at
/// the start of a test, while no other thread uses the SDK.
void resetEngine();

// ---- journal ----------------------------------------------------------------

/// Every SDK call of the session, engine, window, log and network-rendering
/// families since the last reset, in call order, as "Class::method(args)"
/// (for example "ApiMainWindow::show(false)", "ApiNetRenderManager::enable(true)").
std::vector<std::string> engineJournal();

/// Empties the journal.
void clearEngineJournal();

// ---- shared-mode start --------------------------------------------------------

enum class StartBehaviour
{
    Succeed,            ///< the SDK starts
    Fail,               ///< the start fails with the failure text
    SucceedUnstarted,   ///< the start reports success, yet the SDK stays stopped
};

/// What the next `apiMode_Shared_start` calls do; `failureText` is the error
/// text they hand out for `Fail`.
void setStartBehaviour(StartBehaviour behaviour, const std::string& failureText = {});

/// Marks the SDK as started (as if another client had started it) or stopped.
void setSharedStarted(bool started);

/// Number of `apiMode_Shared_start` calls since the last reset.
int sharedStartCount();

// ---- windows and log ------------------------------------------------------------

/// True while the main window exists and is shown.
bool mainWindowShown();

/// Plays the user closing the main window: hides it and calls its close
/// callback on the calling thread. False (and nothing happens) while the
/// window was never created.
bool closeMainWindow();

/// Sends one log message to the registered log callback on the calling
/// thread; false when none is registered.
bool emitLogMessage(ApiLogManager::LogMessageType type, const std::string& text);

/// Number of times the log window was opened.
int logWindowOpenCount();

// ---- network rendering ------------------------------------------------------------

/// Whether this SDK build supports network rendering (default true).
void setNetRenderSupported(bool supported);

/// Whether `configure` accepts records (default true).
void setNetRenderConfigureAccepted(bool accepted);

/// Runs `whileOpen` inside every `openQuorelPreferences` call, as the user's
/// edits while the dialog is open (it may call `configure` and `enable`).
/// An empty function removes the hook.
void setPreferencesDialogHook(std::function<void()> whileOpen);

/// The network configuration with its arrays and enabled flag, copied.
struct NetRenderState
{
    uint16_t firstValue = 0;
    uint16_t secondValue = 0;
    std::vector<uint32_t> values;
    std::vector<std::string> strings;
    bool enabled = false;

    bool operator==(const NetRenderState& o) const
    {
        return firstValue == o.firstValue && secondValue == o.secondValue && values == o.values &&
               strings == o.strings && enabled == o.enabled;
    }
};

/// The current configuration.
NetRenderState netRenderState();

/// The configuration last stored by `saveConfiguration` (empty before).
NetRenderState savedNetRenderState();

} // namespace Quorel::Testing
