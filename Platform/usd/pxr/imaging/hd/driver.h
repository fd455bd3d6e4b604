#ifndef PXR_IMAGING_HD_DRIVER_H
#define PXR_IMAGING_HD_DRIVER_H

/// \file hd/driver.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"

PXR_NAMESPACE_OPEN_SCOPE

/// A device or context the host hands to its render delegates.
class HdDriver {
public:
    TfToken name;
    VtValue driver;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
