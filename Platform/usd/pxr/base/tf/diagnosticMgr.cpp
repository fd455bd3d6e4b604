/*
 * Takes diagnostics from the macros and brings them to the delegates or, when there are none, to
 * stderr. The macro helpers format the text and look up the code's name, then ErrorHelper::_Post
 * sorts by code into warnings, status messages and errors. Warnings and status messages are
 * reported at once. So is an error, unless its thread has a live TfErrorMark: then it waits in a
 * per-thread list until it is cleared or the last mark goes. A fatal diagnostic goes to the
 * delegates and to stderr, then aborts the process.
 */
#include "pxr/base/tf/diagnosticMgr.h"

#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/stringUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

PXR_NAMESPACE_OPEN_SCOPE

TF_REGISTRY_FUNCTION(TfEnum)
{
    // GetCodeName finds these display names, which begin the printed lines, as in "Warning: ...".
    TF_ADD_ENUM_NAME(TF_DIAGNOSTIC_CODING_ERROR_TYPE, "Coding Error");
    TF_ADD_ENUM_NAME(TF_DIAGNOSTIC_FATAL_CODING_ERROR_TYPE,
                     "Fatal Coding Error");
    TF_ADD_ENUM_NAME(TF_DIAGNOSTIC_RUNTIME_ERROR_TYPE, "Runtime Error");
    TF_ADD_ENUM_NAME(TF_DIAGNOSTIC_FATAL_ERROR_TYPE, "Fatal Error");
    TF_ADD_ENUM_NAME(TF_DIAGNOSTIC_NONFATAL_ERROR_TYPE, "Error");
    TF_ADD_ENUM_NAME(TF_DIAGNOSTIC_WARNING_TYPE, "Warning");
    TF_ADD_ENUM_NAME(TF_DIAGNOSTIC_STATUS_TYPE, "Status");
    TF_ADD_ENUM_NAME(TF_APPLICATION_EXIT_TYPE, "Application Exit");
}

namespace {

// Per-thread state: the pending errors and the number of live marks.
struct ThreadDiagnostics {
    TfDiagnosticMgr::ErrorList errors;
    size_t markCount = 0;
    // Set while this thread reports to delegates; diagnostics posted by a
    // delegate are dropped instead of recursing.
    bool reporting = false;
};

ThreadDiagnostics &Local()
{
    // Each thread has its own copy, so the errors and the count need no lock; iterators into the
    // list must stay on their thread.
    thread_local ThreadDiagnostics local;
    return local;
}

struct ReportingScope {
    // entered is set from the old flag before the body raises it. A nested scope therefore has
    // entered false, and its destructor leaves the flag to the outer scope.
    ReportingScope() : entered(!Local().reporting) { Local().reporting = true; }
    ~ReportingScope()
    {
        if (entered) {
            Local().reporting = false;
        }
    }
    const bool entered;
};

} // namespace

TfDiagnosticMgr::Delegate::~Delegate() = default;

TfDiagnosticMgr::TfDiagnosticMgr() = default;

TfDiagnosticMgr &TfDiagnosticMgr::GetInstance()
{
    // Never destroyed: diagnostics may be posted from static destructors.
    static TfDiagnosticMgr *instance = new TfDiagnosticMgr;
    return *instance;
}

void TfDiagnosticMgr::AddDelegate(Delegate *delegate)
{
    if (!delegate) {
        return;
    }
    std::unique_lock<std::shared_mutex> lock(_delegatesMutex);
    // The pointer is kept but not owned: nothing here deletes it. A delegate added twice is called
    // twice.
    _delegates.push_back(delegate);
}

void TfDiagnosticMgr::RemoveDelegate(Delegate *delegate)
{
    // Reports hold the shared lock while they call delegates, so this waits for calls in progress;
    // once it returns, the manager no longer uses the delegate. For the same reason a delegate
    // must not add or remove delegates from within its own Issue methods.
    std::unique_lock<std::shared_mutex> lock(_delegatesMutex);
    _delegates.erase(
        std::remove(_delegates.begin(), _delegates.end(), delegate),
        _delegates.end());
}

std::string TfDiagnosticMgr::GetCodeName(const TfEnum &code)
{
    std::string name = TfEnum::GetDisplayName(code);
    // A code with no registered name still gets a text, made of its type's name() and its integer
    // value in the form "(type)3".
    if (name.empty()) {
        name = TfStringPrintf("(%s)%d", code.GetType().name(),
                              code.GetValueAsInt());
    }
    return name;
}

std::string TfDiagnosticMgr::FormatDiagnostic(const TfEnum &code,
                                              const TfCallContext &context,
                                              const std::string &msg)
{
    const std::string codeName = GetCodeName(code);
    if (!context) {
        return TfStringPrintf("%s: %s\n", codeName.c_str(), msg.c_str());
    }
    return TfStringPrintf("%s: in %s at line %zu of %s -- %s\n",
                          codeName.c_str(), context.GetFunction(),
                          context.GetLine(), context.GetFile(), msg.c_str());
}

TfDiagnosticMgr::ErrorList &TfDiagnosticMgr::_LocalErrors()
{
    return Local().errors;
}

size_t &TfDiagnosticMgr::_LocalMarkCount()
{
    return Local().markCount;
}

bool TfDiagnosticMgr::HasActiveErrorMark()
{
    return _LocalMarkCount() > 0;
}

TfDiagnosticMgr::ErrorIterator TfDiagnosticMgr::GetErrorBegin()
{
    return _LocalErrors().begin();
}

TfDiagnosticMgr::ErrorIterator TfDiagnosticMgr::GetErrorEnd()
{
    return _LocalErrors().end();
}

TfDiagnosticMgr::ErrorIterator TfDiagnosticMgr::EraseError(ErrorIterator i)
{
    ErrorList &errors = _LocalErrors();
    // Erasing end() is undefined, so it is returned unchanged.
    return i == errors.end() ? i : errors.erase(i);
}

TfDiagnosticMgr::ErrorIterator TfDiagnosticMgr::EraseRange(ErrorIterator first,
                                                           ErrorIterator last)
{
    return first == last ? last : _LocalErrors().erase(first, last);
}

TfDiagnosticMgr::ErrorIterator
TfDiagnosticMgr::_GetErrorMarkBegin(size_t mark, size_t *nErrors)
{
    ErrorList &errors = _LocalErrors();
    size_t count = 0;
    auto it = errors.rbegin();
    // Serials rise along the list because a thread appends its errors in posting order, so the
    // search from the back can stop at the first older one. With serials 3, 5, 9 and mark 5 it
    // passes 9 and 5, count is 2, and base() turns the reverse iterator into a forward one at 5.
    // When nothing is new, base() equals end().
    while (it != errors.rend() && it->_serial >= mark) {
        ++it;
        ++count;
    }
    if (nErrors) {
        *nErrors = count;
    }
    return it.base();
}

void TfDiagnosticMgr::_ReportError(const TfError &err)
{
    ReportingScope scope;
    if (!scope.entered) {
        return;
    }
    bool delegated = false;
    {
        std::shared_lock<std::shared_mutex> lock(_delegatesMutex);
        for (Delegate *delegate : _delegates) {
            delegate->IssueError(err);
        }
        delegated = !_delegates.empty();
    }
    // stderr is the fallback when no delegate exists; a quiet error has still reached the
    // delegates above.
    if (!delegated && !err.GetQuiet() && !_quiet) {
        fputs(FormatDiagnostic(err.GetDiagnosticCode(), err.GetContext(),
                               err.GetCommentary()).c_str(), stderr);
    }
}

void TfDiagnosticMgr::PostError(TfEnum errorCode, const char *errorCodeString,
                                const TfCallContext &context,
                                const std::string &commentary, bool quiet)
{
    TfError err(errorCode, errorCodeString, context, commentary, quiet);
    // The counter is shared by all threads, so one thread's list may have gaps in its serials, but
    // they still rise. fetch_add returns the value before the increment: if SetMark read 7, the
    // next error gets 7 or more and counts as new.
    err._serial = _nextSerial.fetch_add(1);
    if (HasActiveErrorMark()) {
        _LocalErrors().push_back(std::move(err));
    } else {
        _ReportError(err);
    }
}

// Warnings and status messages are reported the same way; Issue is the
// delegate method that receives them.
template <class Diagnostic, class Issue>
static void ReportNow(std::shared_mutex &mutex,
                      const std::vector<TfDiagnosticMgr::Delegate *> &delegates,
                      const Diagnostic &diagnostic, Issue issue, bool quiet)
{
    ReportingScope scope;
    if (!scope.entered) {
        return;
    }
    bool delegated = false;
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        for (TfDiagnosticMgr::Delegate *delegate : delegates) {
            (delegate->*issue)(diagnostic);
        }
        delegated = !delegates.empty();
    }
    // The callers have already merged the manager's _quiet into quiet, since this function is not
    // given the manager.
    if (!delegated && !quiet) {
        fputs(TfDiagnosticMgr::FormatDiagnostic(diagnostic.GetDiagnosticCode(),
                                                diagnostic.GetContext(),
                                                diagnostic.GetCommentary())
                  .c_str(),
              stderr);
    }
}

void TfDiagnosticMgr::PostWarning(TfEnum code, const char *codeString,
                                  const TfCallContext &context,
                                  const std::string &commentary,
                                  bool quiet) const
{
    TfWarning warning(code, codeString, context, commentary, quiet);
    ReportNow(_delegatesMutex, _delegates, warning, &Delegate::IssueWarning,
              quiet || _quiet);
}

void TfDiagnosticMgr::PostStatus(TfEnum code, const char *codeString,
                                 const TfCallContext &context,
                                 const std::string &commentary,
                                 bool quiet) const
{
    TfStatus status(code, codeString, context, commentary, quiet);
    ReportNow(_delegatesMutex, _delegates, status, &Delegate::IssueStatus,
              quiet || _quiet);
}

void TfDiagnosticMgr::PostFatal(const TfCallContext &context, TfEnum code,
                                const std::string &msg) const
{
    {
        // If a delegate itself raises a fatal error, entered is false here and the delegates are
        // skipped, which avoids endless recursion; the message is still printed and the process
        // still aborts.
        ReportingScope scope;
        if (scope.entered) {
            std::shared_lock<std::shared_mutex> lock(_delegatesMutex);
            for (Delegate *delegate : _delegates) {
                delegate->IssueFatalError(context, msg);
            }
        }
    }
    fputs(FormatDiagnostic(code, context, msg).c_str(), stderr);
    // std::abort need not flush stdio buffers, so the text is pushed out first.
    fflush(stderr);
    std::abort();
}


void TfDiagnosticMgr::ErrorHelper::_Post(const std::string &msg,
                                        bool quiet) const
{
    TfDiagnosticMgr &mgr = GetInstance();
    // Whatever is not a warning or status message is posted as an error, including codes of other
    // enums given to TF_ERROR.
    if (_code == TF_DIAGNOSTIC_WARNING_TYPE) {
        mgr.PostWarning(_code, _codeString, _context, msg, quiet);
    } else if (_code == TF_DIAGNOSTIC_STATUS_TYPE) {
        mgr.PostStatus(_code, _codeString, _context, msg, quiet);
    } else {
        mgr.PostError(_code, _codeString, _context, msg, quiet);
    }
}

namespace {

void _Post(const TfCallContext &context, const TfEnum &code, const std::string &msg)
{
    const std::string name = TfEnum::GetName(code);
    // msg goes in as a std::string, so it cannot be taken for the format of the printf overload,
    // and a '%' in it needs no escaping.
    TfDiagnosticMgr::ErrorHelper(context, code, name.c_str()).Post(msg);
}

} // namespace

// The printf forms below format their arguments into msg, then do what the
// string forms do.
#define FORMAT_THEN(fmt, call)                                                                                        \
    do {                                                                                                              \
        va_list ap;                                                                                                   \
        va_start(ap, fmt);                                                                                            \
        const std::string msg = TfVStringPrintf(fmt, ap);                                                             \
        va_end(ap);                                                                                                   \
        call;                                                                                                         \
    } while (0)

void TfDiagnosticMgr::ErrorHelper::Post(const char *fmt, ...) const
{
    FORMAT_THEN(fmt, _Post(msg, false));
}

void TfDiagnosticMgr::ErrorHelper::PostQuietly(const char *fmt, ...) const
{
    FORMAT_THEN(fmt, _Post(msg, true));
}

void Tf_PostErrorHelper(const TfCallContext &context, TfDiagnosticType code, const std::string &msg)
{
    _Post(context, code, msg);
}

void Tf_PostErrorHelper(const TfCallContext &context, TfDiagnosticType code, const char *fmt, ...)
{
    FORMAT_THEN(fmt, _Post(context, code, msg));
}

void Tf_PostErrorHelper(const TfCallContext &context, const TfEnum &code, const std::string &msg)
{
    _Post(context, code, msg);
}

void Tf_PostErrorHelper(const TfCallContext &context, const TfEnum &code, const char *fmt, ...)
{
    FORMAT_THEN(fmt, _Post(context, code, msg));
}

void Tf_PostWarningHelper(const TfCallContext &context, const std::string &msg)
{
    _Post(context, TF_DIAGNOSTIC_WARNING_TYPE, msg);
}

void Tf_PostWarningHelper(const TfCallContext &context, const char *fmt, ...)
{
    FORMAT_THEN(fmt, _Post(context, TF_DIAGNOSTIC_WARNING_TYPE, msg));
}

void Tf_PostStatusHelper(const TfCallContext &context, const std::string &msg)
{
    _Post(context, TF_DIAGNOSTIC_STATUS_TYPE, msg);
}

void Tf_PostStatusHelper(const TfCallContext &context, const char *fmt, ...)
{
    FORMAT_THEN(fmt, _Post(context, TF_DIAGNOSTIC_STATUS_TYPE, msg));
}

void Tf_DiagnosticHelper::IssueFatalError(const std::string &msg) const
{
    TfDiagnosticMgr::GetInstance().PostFatal(_context, _type, msg);
}

void Tf_DiagnosticHelper::IssueFatalError(const char *fmt, ...) const
{
    // msg is a std::string here, so this calls the overload above and not this function again.
    FORMAT_THEN(fmt, IssueFatalError(msg));
}

bool Tf_FailedVerifyHelper(const TfCallContext &context, const char *condition, const char *msg)
{
    std::string text = TfStringPrintf("Failed verification: ' %s '", condition);
    // msg is null when TF_VERIFY was given no message. TF_VERIFY(n > 0, "n=%d", n) with n = -1
    // yields "Failed verification: ' n > 0 ' -- n=-1".
    if (msg && *msg) {
        text += " -- ";
        text += msg;
    }
    _Post(context, TF_DIAGNOSTIC_CODING_ERROR_TYPE, text);
    return false;
}

std::string Tf_VerifyStringFormat(const char *fmt, ...)
{
    std::string result;
    // FORMAT_THEN's msg ends with the macro's own block, so the text is copied out to result.
    FORMAT_THEN(fmt, result = msg);
    return result;
}

#undef FORMAT_THEN

// Error marks.

TfErrorMark::TfErrorMark()
{
    TfDiagnosticMgr::GetInstance()._CreateErrorMark();
    // A mark is just a serial number, so marks can nest: an outer one also covers the errors
    // posted while an inner one is alive.
    SetMark();
}

TfErrorMark::~TfErrorMark()
{
    TfDiagnosticMgr &mgr = TfDiagnosticMgr::GetInstance();
    if (mgr._DestroyErrorMark()) {
        // The thread's last mark: report what nobody cleared.
        TfDiagnosticMgr::ErrorList pending;
        // Swapping first empties the thread's list, so marks made or errors posted by a delegate
        // during the loop cannot disturb the iteration.
        pending.swap(mgr._LocalErrors());
        for (const TfError &err : pending) {
            mgr._ReportError(err);
        }
    }
}

void TfErrorMark::SetMark()
{
    // Calling it again moves the mark past the errors posted so far; they stay in the list.
    _mark = TfDiagnosticMgr::GetInstance()._nextSerial.load();
}

bool TfErrorMark::IsClean() const
{
    TfDiagnosticMgr &mgr = TfDiagnosticMgr::GetInstance();
    return GetBegin() == mgr.GetErrorEnd();
}

bool TfErrorMark::Clear() const
{
    TfDiagnosticMgr &mgr = TfDiagnosticMgr::GetInstance();
    auto first = GetBegin();
    // Must be worked out before EraseRange, which invalidates first. Errors older than the mark
    // stay in the list for outer marks.
    const bool removed = first != mgr.GetErrorEnd();
    mgr.EraseRange(first, mgr.GetErrorEnd());
    return removed;
}

TfErrorMark::Iterator TfErrorMark::GetBegin(size_t *nErrors) const
{
    return TfDiagnosticMgr::GetInstance()._GetErrorMarkBegin(_mark, nErrors);
}

TfErrorMark::Iterator TfErrorMark::GetEnd() const
{
    return TfDiagnosticMgr::GetInstance().GetErrorEnd();
}

PXR_NAMESPACE_CLOSE_SCOPE
