#ifndef PXR_IMAGING_HD_RPRIM_SHARED_DATA_H
#define PXR_IMAGING_HD_RPRIM_SHARED_DATA_H

/// \file hd/rprimSharedData.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/gf/range3d.h"
#include "pxr/usd/sdf/path.h"

PXR_NAMESPACE_OPEN_SCOPE

/// The state every repr of an rprim shares.
struct HdRprimSharedData {
    explicit HdRprimSharedData(int barContainerSize) : barContainerSize(barContainerSize) {}
    HdRprimSharedData(int barContainerSize, bool visible) : barContainerSize(barContainerSize), visible(visible) {}

    /// Slots a rasterising backend reserves for its buffers (unused here).
    int barContainerSize;
    GfRange3d bounds;
    int instancerLevels = 0;
    bool visible = true;
    SdfPath rprimID;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
