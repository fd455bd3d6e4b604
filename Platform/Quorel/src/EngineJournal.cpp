/*
 * Keeps one process-wide list of text entries behind a mutex: entries are added only while a
 * recording is on, and readers get a copy they can use without the lock. The full engine reset
 * also lives here; it clears the list last, so nothing the individual resets might append outlives
 * it.
 */
#include "EngineInternal.h"
#include "Recording.h"

#include "Quorel/TestingEngine.h"

#include <mutex>

namespace Quorel::Internal {
namespace {

std::mutex& journalMutex()
{
    static std::mutex mutex;
    return mutex;
}

/// Guarded by journalMutex().
std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}

} // namespace

void journalCall(std::string entry)
{
    // Tested before locking, so calls outside a recording never contend for the mutex.
    if (!recording()) return;
    std::lock_guard<std::mutex> lock(journalMutex());
    journal().push_back(std::move(entry));
}

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

} // namespace Quorel::Internal

namespace Quorel::Testing {

std::vector<std::string> engineJournal()
{
    std::lock_guard<std::mutex> lock(Internal::journalMutex());
    return Internal::journal();
}

void clearEngineJournal()
{
    std::lock_guard<std::mutex> lock(Internal::journalMutex());
    Internal::journal().clear();
}

} // namespace Quorel::Testing

namespace Quorel::Testing {

void resetEngine()
{
    Internal::resetRenderEngine();
    Internal::resetImageSaving();
    Internal::resetSharedMode();
    Internal::resetWindows();
    Internal::resetNetRender();
    clearEngineJournal();
}

} // namespace Quorel::Testing
