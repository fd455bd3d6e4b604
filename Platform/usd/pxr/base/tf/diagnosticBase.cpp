/*
 * Implements the parts of a diagnostic that need more than returning a field: null C strings
 * become empty ones, codes are classified, and text can be added after construction.
 */
#include "pxr/base/tf/diagnosticBase.h"

PXR_NAMESPACE_OPEN_SCOPE

TfDiagnosticBase::TfDiagnosticBase(TfEnum code, const char *codeString,
                                   const TfCallContext &context,
                                   const std::string &commentary, bool quiet)
    : _context(context), _commentary(commentary), _code(code),
      _codeString(codeString ? codeString : ""), _quiet(quiet)
{
}

std::string TfDiagnosticBase::GetSourceFileName() const
{
    return _context.GetFile() ? _context.GetFile() : "";
}

std::string TfDiagnosticBase::GetSourceFunction() const
{
    return _context.GetFunction() ? _context.GetFunction() : "";
}

bool TfDiagnosticBase::IsFatal() const
{
    // TF_DIAGNOSTIC_FATAL_CODING_ERROR_TYPE counts here and in IsCodingError, so both can be true
    // for one diagnostic.
    return _code == TF_DIAGNOSTIC_FATAL_ERROR_TYPE ||
           _code == TF_DIAGNOSTIC_FATAL_CODING_ERROR_TYPE;
}

bool TfDiagnosticBase::IsCodingError() const
{
    return _code == TF_DIAGNOSTIC_CODING_ERROR_TYPE ||
           _code == TF_DIAGNOSTIC_FATAL_CODING_ERROR_TYPE;
}

void TfDiagnosticBase::AugmentCommentary(const std::string &s)
{
    // "a" augmented by "b" becomes the two on separate lines; an empty side adds no newline.
    if (_commentary.empty()) {
        _commentary = s;
    } else if (!s.empty()) {
        _commentary += "\n" + s;
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
