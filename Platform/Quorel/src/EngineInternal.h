#pragma once

#include <string>

// Shared by the engine-side sources of the stand-in (session, engine, windows,
// network rendering, saving, export).

namespace Quorel::Internal {

/// Appends one entry to the journal of SDK calls that "Quorel/TestingEngine.h"
/// reads. Thread-safe.
void journalCall(std::string entry);

/// "true" or "false".
const char* boolText(bool value);

/// Back to the process start state, one per source family; called by
/// `Testing::resetEngine` in this order.
void resetRenderEngine();
void resetImageSaving();
void resetSharedMode();
void resetWindows();
void resetNetRender();

} // namespace Quorel::Internal
