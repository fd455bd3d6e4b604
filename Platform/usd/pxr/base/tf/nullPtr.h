#ifndef PXR_BASE_TF_NULL_PTR_H
#define PXR_BASE_TF_NULL_PTR_H

#include "pxr/pxr.h"

PXR_NAMESPACE_OPEN_SCOPE

/// The type of TfNullPtr, which converts to any TfRefPtr or TfWeakPtr.
struct TfNullPtrType {
};

constexpr TfNullPtrType TfNullPtr{};

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_BASE_TF_NULL_PTR_H
