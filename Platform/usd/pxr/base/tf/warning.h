/*
 * Gives warnings a C++ type of their own that adds no data or behaviour to the diagnostic base.
 */
#ifndef PXR_BASE_TF_WARNING_H
#define PXR_BASE_TF_WARNING_H

#include "pxr/pxr.h"
#include "pxr/base/tf/diagnosticBase.h"

PXR_NAMESPACE_OPEN_SCOPE

/// A posted warning (TF_WARN).
class TfWarning : public TfDiagnosticBase
{
private:
    using TfDiagnosticBase::TfDiagnosticBase;
    friend class TfDiagnosticMgr;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_WARNING_H
