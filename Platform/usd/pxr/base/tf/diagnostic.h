#ifndef PXR_BASE_TF_DIAGNOSTIC_H
#define PXR_BASE_TF_DIAGNOSTIC_H

// The diagnostic macros. Errors, warnings and status messages take printf
// arguments or one std::string; all go through TfDiagnosticMgr, which only
// its own header declares (as TfErrorMark only errorMark.h does).

#include "pxr/pxr.h"
#include "pxr/base/tf/callContext.h"
#include "pxr/base/tf/diagnosticLite.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

class TfEnum;

// What the macros call: post through the diagnostic manager, naming the code
// by its registered name.
void Tf_PostErrorHelper(const TfCallContext &context, TfDiagnosticType code, const std::string &msg);
void Tf_PostErrorHelper(const TfCallContext &context, TfDiagnosticType code, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
void Tf_PostErrorHelper(const TfCallContext &context, const TfEnum &code, const std::string &msg);
void Tf_PostErrorHelper(const TfCallContext &context, const TfEnum &code, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));
void Tf_PostWarningHelper(const TfCallContext &context, const std::string &msg);
void Tf_PostWarningHelper(const TfCallContext &context, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void Tf_PostStatusHelper(const TfCallContext &context, const std::string &msg);
void Tf_PostStatusHelper(const TfCallContext &context, const char *fmt, ...) __attribute__((format(printf, 2, 3)));

/// Posts a fatal diagnostic (which aborts), as TF_FATAL_ERROR and TF_AXIOM do.
struct Tf_DiagnosticHelper {
    Tf_DiagnosticHelper(const TfCallContext &context, TfDiagnosticType type) : _context(context), _type(type) {}

    [[noreturn]] void IssueFatalError(const std::string &msg) const;
    [[noreturn]] void IssueFatalError(const char *fmt, ...) const __attribute__((format(printf, 2, 3)));

private:
    TfCallContext _context;
    TfDiagnosticType _type;
};

/// Posts the coding error of a failed TF_VERIFY; always returns false.
bool Tf_FailedVerifyHelper(const TfCallContext &context, const char *condition, const char *msg);

/// Formats the optional message of TF_VERIFY.
std::string Tf_VerifyStringFormat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
inline const char *Tf_VerifyStringFormat() { return nullptr; }
inline const char *Tf_VerifyText(const char *s) { return s; }
inline const char *Tf_VerifyText(const std::string &s) { return s.c_str(); }

/// The fatal error of a failed TF_AXIOM; true when \p val holds.
inline bool Tf_AxiomHelper(bool val, const TfCallContext &context, const char *text)
{
    return val ? true
               : (Tf_DiagnosticHelper(context, TF_DIAGNOSTIC_FATAL_ERROR_TYPE).IssueFatalError("Failed axiom: ' %s '", text),
                  false);
}

PXR_NAMESPACE_CLOSE_SCOPE

/// A programming error inside the caller's library.
#define TF_CODING_ERROR(...) \
    ::PXR_NS::Tf_PostErrorHelper(TF_CALL_CONTEXT, ::PXR_NS::TF_DIAGNOSTIC_CODING_ERROR_TYPE, __VA_ARGS__)

/// An error caused by input or the environment.
#define TF_RUNTIME_ERROR(...) \
    ::PXR_NS::Tf_PostErrorHelper(TF_CALL_CONTEXT, ::PXR_NS::TF_DIAGNOSTIC_RUNTIME_ERROR_TYPE, __VA_ARGS__)

/// An error with a code of any enum type (whose TfEnum must be complete).
#define TF_ERROR(...) ::PXR_NS::Tf_PostErrorHelper(TF_CALL_CONTEXT, __VA_ARGS__)

#define TF_WARN(...) ::PXR_NS::Tf_PostWarningHelper(TF_CALL_CONTEXT, __VA_ARGS__)

#define TF_STATUS(...) ::PXR_NS::Tf_PostStatusHelper(TF_CALL_CONTEXT, __VA_ARGS__)

/// Evaluates to cond; when it is false, also posts the coding error
/// "Failed verification: ' cond '" followed by the optional message.
#define TF_VERIFY(cond, ...)                                                                \
    (static_cast<bool>(cond) ? true                                                         \
                             : ::PXR_NS::Tf_FailedVerifyHelper(                             \
                                   TF_CALL_CONTEXT, #cond,                                  \
                                   ::PXR_NS::Tf_VerifyText(::PXR_NS::Tf_VerifyStringFormat(__VA_ARGS__))))

#define TF_FATAL_ERROR \
    ::PXR_NS::Tf_DiagnosticHelper(TF_CALL_CONTEXT, ::PXR_NS::TF_DIAGNOSTIC_FATAL_ERROR_TYPE).IssueFatalError

#define TF_FATAL_CODING_ERROR \
    ::PXR_NS::Tf_DiagnosticHelper(TF_CALL_CONTEXT, ::PXR_NS::TF_DIAGNOSTIC_CODING_ERROR_TYPE).IssueFatalError

/// Aborts the process with a fatal error when cond is false; an expression
/// that is true otherwise.
#define TF_AXIOM(cond) ::PXR_NS::Tf_AxiomHelper(static_cast<bool>(cond), TF_CALL_CONTEXT, #cond)

#define TF_DEV_AXIOM(cond) TF_AXIOM(cond)

#endif // PXR_BASE_TF_DIAGNOSTIC_H
