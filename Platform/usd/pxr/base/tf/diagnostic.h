#ifndef PXR_BASE_TF_DIAGNOSTIC_H
#define PXR_BASE_TF_DIAGNOSTIC_H

// The diagnostic macros. Errors, warnings and status messages take printf
// arguments or one std::string; all go through TfDiagnosticMgr.

#include "pxr/pxr.h"
#include "pxr/base/tf/callContext.h"
#include "pxr/base/tf/diagnosticLite.h"
#include "pxr/base/tf/diagnosticMgr.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// Posts the coding error of a failed TF_VERIFY; always returns false.
bool Tf_FailedVerifyHelper(const TfCallContext &context, const char *condition,
                           const char *msg);

/// Formats the optional message of TF_VERIFY.
std::string Tf_VerifyStringFormat(const char *fmt, ...)
    __attribute__((format(printf, 1, 2)));
inline const char *Tf_VerifyStringFormat() { return nullptr; }
inline const char *Tf_VerifyText(const char *s) { return s; }
inline const char *Tf_VerifyText(const std::string &s) { return s.c_str(); }

/// Posts a fatal error and aborts.
[[noreturn]] void Tf_PostFatal(const TfCallContext &context, TfEnum code,
                               const std::string &msg);
[[noreturn]] void Tf_PostFatalFormat(const TfCallContext &context,
                                     TfEnum code, const char *fmt, ...)
    __attribute__((format(printf, 3, 4)));

PXR_NAMESPACE_CLOSE_SCOPE

#define _TF_DIAG_ERROR(code) \
    ::PXR_NS::TfDiagnosticMgr::ErrorHelper(TF_CALL_CONTEXT, \
        ::PXR_NS::code, #code)

/// A programming error inside the caller's library.
#define TF_CODING_ERROR(...) \
    _TF_DIAG_ERROR(TF_DIAGNOSTIC_CODING_ERROR_TYPE).Post(__VA_ARGS__)

/// An error caused by input or the environment.
#define TF_RUNTIME_ERROR(...) \
    _TF_DIAG_ERROR(TF_DIAGNOSTIC_RUNTIME_ERROR_TYPE).Post(__VA_ARGS__)

/// An error with a code of any enum type.
#define TF_ERROR(code, ...) \
    ::PXR_NS::TfDiagnosticMgr::ErrorHelper(TF_CALL_CONTEXT, code, #code) \
        .Post(__VA_ARGS__)

#define TF_WARN(...) \
    ::PXR_NS::TfDiagnosticMgr::WarningHelper(TF_CALL_CONTEXT, \
        ::PXR_NS::TF_DIAGNOSTIC_WARNING_TYPE, \
        "TF_DIAGNOSTIC_WARNING_TYPE").Post(__VA_ARGS__)

#define TF_STATUS(...) \
    ::PXR_NS::TfDiagnosticMgr::StatusHelper(TF_CALL_CONTEXT, \
        ::PXR_NS::TF_DIAGNOSTIC_STATUS_TYPE, \
        "TF_DIAGNOSTIC_STATUS_TYPE").Post(__VA_ARGS__)

/// Evaluates to cond; when it is false, also posts the coding error
/// "Failed verification: ' cond '" followed by the optional message.
#define TF_VERIFY(cond, ...)                                              \
    (static_cast<bool>(cond)                                              \
         ? true                                                           \
         : ::PXR_NS::Tf_FailedVerifyHelper(                               \
               TF_CALL_CONTEXT, #cond,                                    \
               ::PXR_NS::Tf_VerifyText(                                   \
                   ::PXR_NS::Tf_VerifyStringFormat(__VA_ARGS__))))

#define TF_FATAL_ERROR(...) \
    ::PXR_NS::Tf_PostFatalFormat(TF_CALL_CONTEXT, \
        ::PXR_NS::TF_DIAGNOSTIC_FATAL_ERROR_TYPE, __VA_ARGS__)

#define TF_FATAL_CODING_ERROR(...) \
    ::PXR_NS::Tf_PostFatalFormat(TF_CALL_CONTEXT, \
        ::PXR_NS::TF_DIAGNOSTIC_CODING_ERROR_TYPE, __VA_ARGS__)

/// Aborts the process with a fatal error when cond is false.
#define TF_AXIOM(cond)                                                    \
    do {                                                                  \
        if (!static_cast<bool>(cond)) {                                   \
            ::PXR_NS::Tf_PostFatal(TF_CALL_CONTEXT,                       \
                ::PXR_NS::TF_DIAGNOSTIC_FATAL_ERROR_TYPE,                 \
                "Failed axiom: ' " #cond " '");                           \
        }                                                                 \
    } while (0)

#define TF_DEV_AXIOM(cond) TF_AXIOM(cond)

#endif // PXR_BASE_TF_DIAGNOSTIC_H
