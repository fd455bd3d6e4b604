#pragma once

// Session entry points of the renderer SDK. The SDK runs once per process and
// may be shared by several clients of that process: the first client starts
// it, later ones find it started and join. There is no shut-down: once
// started, the SDK stays started until the process ends.

namespace Quorel {

/// True once any client of the process has started the SDK in shared mode.
/// Thread-safe; never blocks.
bool apiMode_Shared_isStarted();

/// Starts the SDK in shared mode for the client named `clientId`. With
/// `runDispatchLoop` the client promises to run the main window's dispatch
/// loop itself (`ApiMainWindow::runDispatchLoopUntil`). `dataFolder` names a
/// folder for the SDK's own files (null: the SDK's default), `reserved` must be
/// null and `verbose` adds start-up details to the log.
/// Returns true when the SDK is started afterwards, also when it was already
/// started by another client. On failure returns false and, when `errorText`
/// is not null, sets `*errorText` to a text owned by the SDK that stays valid
/// until the next call of this function; on success `*errorText` is left as
/// it was.
bool apiMode_Shared_start(const char* clientId,
                          bool runDispatchLoop,
                          const char** errorText,
                          const char* dataFolder,
                          void* reserved,
                          bool verbose);

} // namespace Quorel
