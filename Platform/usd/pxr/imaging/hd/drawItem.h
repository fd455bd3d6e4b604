#ifndef PXR_IMAGING_HD_DRAW_ITEM_H
#define PXR_IMAGING_HD_DRAW_ITEM_H

/// \file hd/drawItem.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"

PXR_NAMESPACE_OPEN_SCOPE

struct HdRprimSharedData;

/// What a rasterising backend draws for one repr of an rprim; ray-tracing
/// delegates keep none.
class HdDrawItem {
public:
    HD_API
    explicit HdDrawItem(const HdRprimSharedData* sharedData) : _sharedData(sharedData) {}
    HD_API
    virtual ~HdDrawItem() = default;

protected:
    const HdRprimSharedData* _GetSharedData() const { return _sharedData; }

private:
    const HdRprimSharedData* _sharedData;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
