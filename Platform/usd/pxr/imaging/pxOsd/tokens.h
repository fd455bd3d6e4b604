#ifndef PXR_IMAGING_PX_OSD_TOKENS_H
#define PXR_IMAGING_PX_OSD_TOKENS_H

/// \file pxOsd/tokens.h
/// The subdivision vocabulary: schemes, boundary and face-varying
/// interpolation rules, crease methods, triangle rules and orientations.

#include "pxr/pxr.h"
#include "pxr/base/tf/staticTokens.h"

PXR_NAMESPACE_OPEN_SCOPE

#define PXOSD_OPENSUBDIV_TOKENS \
    (all)                       \
    (none)                      \
    (cornersOnly)               \
    (cornersPlus1)              \
    (cornersPlus2)              \
    (boundaries)                \
    (bilinear)                  \
    (catmullClark)              \
    (loop)                      \
    (edgeOnly)                  \
    (edgeAndCorner)             \
    (uniform)                   \
    (chaikin)                   \
    (leftHanded)                \
    (rightHanded)               \
    (smooth)

TF_DECLARE_PUBLIC_TOKENS(PxOsdOpenSubdivTokens, PXOSD_OPENSUBDIV_TOKENS);

PXR_NAMESPACE_CLOSE_SCOPE

#endif // PXR_IMAGING_PX_OSD_TOKENS_H
