#ifndef PXR_IMAGING_HD_POINTS_H
#define PXR_IMAGING_HD_POINTS_H

/// \file hd/points.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/rprim.h"

PXR_NAMESPACE_OPEN_SCOPE

/// A point cloud.
class HdPoints : public HdRprim {
public:
    HD_API
    ~HdPoints() override;

    /// points, normals and widths.
    HD_API
    const TfTokenVector& GetBuiltinPrimvarNames() const override;

protected:
    HD_API
    HdPoints(const SdfPath& id);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
