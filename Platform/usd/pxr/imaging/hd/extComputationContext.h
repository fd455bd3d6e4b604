#ifndef PXR_IMAGING_HD_EXT_COMPUTATION_CONTEXT_H
#define PXR_IMAGING_HD_EXT_COMPUTATION_CONTEXT_H

/// \file hd/extComputationContext.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"

PXR_NAMESPACE_OPEN_SCOPE

/// What a CPU ext computation reads its inputs from and writes its outputs to.
class HdExtComputationContext {
public:
    HdExtComputationContext() = default;
    virtual ~HdExtComputationContext() = default;

    /// The input \p name; a coding error and an empty value when absent.
    virtual const VtValue& GetInputValue(const TfToken& name) const = 0;
    /// The input \p name, or null when absent.
    virtual const VtValue* GetOptionalInputValuePtr(const TfToken& name) const = 0;
    virtual void SetOutputValue(const TfToken& name, const VtValue& output) = 0;
    /// Marks the computation as failed: its outputs are not used.
    virtual void RaiseComputationError() = 0;

private:
    HdExtComputationContext(const HdExtComputationContext&) = delete;
    HdExtComputationContext& operator=(const HdExtComputationContext&) = delete;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
