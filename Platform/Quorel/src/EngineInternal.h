#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Shared by the engine-side sources of the stand-in (session, engine, windows,
// network rendering, saving, export).

namespace Quorel::Internal {

/// Appends one entry to the journal of SDK calls that "Quorel/TestingEngine.h"
/// reads, while a test records. Thread-safe.
void journalCall(std::string entry);

/// "true" or "false".
const char* boolText(bool value);

/// Reports one of the SDK's errors: to the registered log callback as a
/// `LOG_ERROR` message, else as one line on standard error. Call it holding
/// none of the stand-in's locks.
void logError(const std::string& text);

/// Files written beside their targets under temporary names and put in
/// place together by `commit()`. What is not committed is removed when the
/// set goes, so a failed save or export leaves no file behind, neither
/// partial nor complete. Not thread-safe: one set per writer.
class FileSet final
{
public:
    FileSet() = default;
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;
    ~FileSet();

    /// Writes `target` through `write(temporary path)`. False when `write`
    /// returns false or throws; the partial file is removed at once.
    bool add(const std::string& target, const std::function<bool(const std::string&)>& write);

    /// Renames every file onto its target. False when a rename fails: the
    /// targets already renamed are removed again, the files they replaced
    /// are put back, and the rest is discarded.
    bool commit();

private:
    std::vector<std::pair<std::string, std::string>> mFiles; ///< (target, temporary), not yet committed
};

/// Back to the process start state, one per source family; called by
/// `Testing::resetEngine` in this order.
void resetRenderEngine();
void resetImageSaving();
void resetSharedMode();
void resetWindows();
void resetNetRender();

} // namespace Quorel::Internal
