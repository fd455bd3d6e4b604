#pragma once

// The library's debug codes: enable one through TfDebug (or by naming it in
// the TF_DEBUG environment variable) to see its trace lines.

#include "pxr/pxr.h"
#include "pxr/base/tf/debug.h"

PXR_NAMESPACE_OPEN_SCOPE

TF_DEBUG_CODES(
    HDQUOREL_VSTRUCTS
);

PXR_NAMESPACE_CLOSE_SCOPE
