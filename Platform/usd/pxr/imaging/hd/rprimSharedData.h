#ifndef PXR_IMAGING_HD_RPRIM_SHARED_DATA_H
#define PXR_IMAGING_HD_RPRIM_SHARED_DATA_H

/// \file hd/rprimSharedData.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/bbox3d.h"
#include "pxr/base/vt/array.h"
#include "pxr/base/vt/types.h"
#include "pxr/usd/sdf/path.h"

PXR_NAMESPACE_OPEN_SCOPE

/// The state every repr of an rprim shares.
struct HdRprimSharedData {
    /// \p barContainerSize is the number of buffer slots a rasterising
    /// backend reserves; nothing here keeps such buffers.
    HdRprimSharedData(int /*barContainerSize*/) {}
    HdRprimSharedData(int /*barContainerSize*/, bool visible) : visible(visible) {}

    GfBBox3d bounds;
    int instancerLevels = 0;
    bool visible = true;
    SdfPath rprimID;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
