/*
 * Collects the text of warnings posted through TfDiagnosticMgr while an object is alive.
 * Construction registers it as a delegate and destruction unregisters it; a mutex guards the list,
 * which posting threads fill and the test drains.
 */
#pragma once

// Records the diagnostics' warnings, for the Hydra layer's tests.

#include "pxr/pxr.h"
#include "pxr/base/tf/diagnosticMgr.h"

#include <mutex>
#include <string>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

/// The warnings posted while it lives, from any thread.
class WarningRecorder final : public TfDiagnosticMgr::Delegate {
public:
    WarningRecorder() { TfDiagnosticMgr::GetInstance().AddDelegate(this); }
    ~WarningRecorder() override { TfDiagnosticMgr::GetInstance().RemoveDelegate(this); }

    void IssueError(const TfError&) override {}
    void IssueFatalError(const TfCallContext&, const std::string&) override {}
    void IssueStatus(const TfStatus&) override {}
    void IssueWarning(const TfWarning& warning) override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _warnings.push_back(warning.GetCommentary());
    }

    // The swap under the lock leaves the list empty, so a second call returns only warnings posted
    // since the first.
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(_mutex);
        std::vector<std::string> warnings;
        warnings.swap(_warnings);
        return warnings;
    }

private:
    std::mutex _mutex;
    std::vector<std::string> _warnings;
};
