/*
 * Defines the virtual destructors of the reference-counted bases, both defaulted.
 */
#include "pxr/base/tf/refBase.h"

PXR_NAMESPACE_OPEN_SCOPE

TfRefBase::~TfRefBase() = default;

TfSimpleRefBase::~TfSimpleRefBase() = default;

PXR_NAMESPACE_CLOSE_SCOPE
