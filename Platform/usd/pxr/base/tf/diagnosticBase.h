/*
 * Carries the data of a posted diagnostic from the code that posts it to whoever receives it. The
 * constructor sets all fields, and AugmentCommentary can extend the text later. Copies own their
 * texts but share the source-location strings, which TfCallContext holds as pointers.
 */
#ifndef PXR_BASE_TF_DIAGNOSTIC_BASE_H
#define PXR_BASE_TF_DIAGNOSTIC_BASE_H

#include "pxr/pxr.h"
#include "pxr/base/tf/callContext.h"
#include "pxr/base/tf/diagnosticLite.h"
#include "pxr/base/tf/enum.h"

#include <string>

PXR_NAMESPACE_OPEN_SCOPE

/// What every posted diagnostic carries: its code, where it was posted and
/// its text.
class TfDiagnosticBase
{
public:
    TfDiagnosticBase(TfEnum code, const char *codeString,
                     const TfCallContext &context,
                     const std::string &commentary, bool quiet);

    const TfCallContext &GetContext() const { return _context; }
    std::string GetSourceFileName() const;
    size_t GetSourceLineNumber() const { return _context.GetLine(); }
    std::string GetSourceFunction() const;
    /// The formatted text the poster gave.
    const std::string &GetCommentary() const { return _commentary; }
    TfEnum GetDiagnosticCode() const { return _code; }
    const std::string &GetDiagnosticCodeAsString() const { return _codeString; }
    // A quiet diagnostic is kept off stderr, but delegates still receive it.
    bool GetQuiet() const { return _quiet; }
    bool IsFatal() const;
    bool IsCodingError() const;

    void AugmentCommentary(const std::string &s);

protected:
    TfCallContext _context;
    std::string _commentary;
    TfEnum _code;
    // An owned copy, because the poster's string may be short-lived, like the local name in _Post
    // of diagnosticMgr.cpp.
    std::string _codeString;
    bool _quiet;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_DIAGNOSTIC_BASE_H
