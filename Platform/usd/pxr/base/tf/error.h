#ifndef PXR_BASE_TF_ERROR_H
#define PXR_BASE_TF_ERROR_H

#include "pxr/pxr.h"
#include "pxr/base/tf/diagnosticBase.h"

PXR_NAMESPACE_OPEN_SCOPE

/// A posted error (TF_CODING_ERROR, TF_RUNTIME_ERROR, TF_ERROR).
class TfError : public TfDiagnosticBase
{
public:
    TfEnum GetErrorCode() const { return GetDiagnosticCode(); }
    const std::string &GetErrorCodeAsString() const
    {
        return GetDiagnosticCodeAsString();
    }

private:
    TfError(TfEnum code, const char *codeString, const TfCallContext &context,
            const std::string &commentary, bool quiet)
        : TfDiagnosticBase(code, codeString, context, commentary, quiet)
    {
    }

    // Position in the process-wide posting order; error marks compare it.
    size_t _serial = 0;

    friend class TfDiagnosticMgr;
    friend class TfErrorMark;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_ERROR_H
