#ifndef PXR_BASE_TF_DIAGNOSTIC_MGR_H
#define PXR_BASE_TF_DIAGNOSTIC_MGR_H

#include "pxr/pxr.h"
#include "pxr/base/tf/callContext.h"
#include "pxr/base/tf/diagnosticLite.h"
#include "pxr/base/tf/enum.h"
#include "pxr/base/tf/error.h"
#include "pxr/base/tf/status.h"
#include "pxr/base/tf/warning.h"

#include <atomic>
#include <list>
#include <shared_mutex>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class TfErrorMark;

/// Every diagnostic passes through this singleton.
///
/// Errors go to the posting thread's error list while a TfErrorMark is alive
/// on that thread, where the mark can inspect and clear them; errors still
/// there when the thread's last mark goes away, and errors posted while no
/// mark is alive, are reported: handed to every delegate, or printed to
/// standard error when there is none. Warnings and status messages are
/// reported at once.
class TfDiagnosticMgr
{
public:
    using ErrorList = std::list<TfError>;
    using ErrorIterator = ErrorList::iterator;

    /// Receives reported diagnostics. Its methods must not post diagnostics
    /// themselves (those are dropped).
    class Delegate
    {
    public:
        virtual ~Delegate() = 0;
        virtual void IssueError(const TfError &err) = 0;
        virtual void IssueFatalError(const TfCallContext &context,
                                     const std::string &msg) = 0;
        virtual void IssueStatus(const TfStatus &status) = 0;
        virtual void IssueWarning(const TfWarning &warning) = 0;
    };

    static TfDiagnosticMgr &GetInstance();

    /// Adds \p delegate (again, if already added). Thread-safe.
    void AddDelegate(Delegate *delegate);
    /// Removes every entry equal to \p delegate. Thread-safe.
    void RemoveDelegate(Delegate *delegate);

    /// When set, nothing is printed to standard error.
    void SetQuiet(bool quiet) { _quiet = quiet; }

    /// The display name of a diagnostic code ("Coding Error", ...).
    static std::string GetCodeName(const TfEnum &code);
    /// The line printed for a diagnostic when no delegate is installed.
    static std::string FormatDiagnostic(const TfEnum &code,
                                        const TfCallContext &context,
                                        const std::string &msg);

    ErrorIterator GetErrorBegin();
    ErrorIterator GetErrorEnd();
    ErrorIterator EraseError(ErrorIterator i);
    ErrorIterator EraseRange(ErrorIterator first, ErrorIterator last);

    /// True while a TfErrorMark exists on the calling thread.
    bool HasActiveErrorMark();

    void PostError(TfEnum errorCode, const char *errorCodeString,
                   const TfCallContext &context, const std::string &commentary,
                   bool quiet);
    void PostWarning(TfEnum warningCode, const char *warningCodeString,
                     const TfCallContext &context,
                     const std::string &commentary, bool quiet) const;
    void PostStatus(TfEnum statusCode, const char *statusCodeString,
                    const TfCallContext &context,
                    const std::string &commentary, bool quiet) const;
    /// Tells every delegate, prints the message and aborts the process.
    [[noreturn]] void PostFatal(const TfCallContext &context,
                                TfEnum statusCode,
                                const std::string &msg) const;

    /// Posts one diagnostic of the kind its code gives (a warning, a status
    /// message or else an error).
    class ErrorHelper
    {
    public:
        ErrorHelper(const TfCallContext &context, TfEnum code,
                    const char *codeString)
            : _context(context), _code(code), _codeString(codeString)
        {
        }
        void Post(const char *fmt, ...) const
            __attribute__((format(printf, 2, 3)));
        void PostQuietly(const char *fmt, ...) const
            __attribute__((format(printf, 2, 3)));
        void Post(const std::string &msg) const { _Post(msg, false); }
        void PostQuietly(const std::string &msg) const { _Post(msg, true); }

    private:
        void _Post(const std::string &msg, bool quiet) const;

        TfCallContext _context;
        TfEnum _code;
        const char *_codeString;
    };
    using WarningHelper = ErrorHelper;
    using StatusHelper = ErrorHelper;

private:
    TfDiagnosticMgr();

    // The calling thread's error list and mark count.
    ErrorList &_LocalErrors();
    size_t &_LocalMarkCount();

    void _ReportError(const TfError &err);
    ErrorIterator _GetErrorMarkBegin(size_t mark, size_t *nErrors);
    void _CreateErrorMark() { ++_LocalMarkCount(); }
    // Returns true when the thread's last mark went away.
    bool _DestroyErrorMark() { return --_LocalMarkCount() == 0; }

    // _delegatesMutex guards _delegates: Add/RemoveDelegate write under a
    // unique lock, reporting threads read under a shared lock.
    mutable std::shared_mutex _delegatesMutex;
    std::vector<Delegate *> _delegates;

    // Serial number of the next posted error; marks remember it.
    std::atomic<size_t> _nextSerial{0};

    std::atomic<bool> _quiet{false};

    friend class TfErrorMark;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_DIAGNOSTIC_MGR_H
