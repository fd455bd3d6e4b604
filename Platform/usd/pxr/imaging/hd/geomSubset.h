#ifndef PXR_IMAGING_HD_GEOM_SUBSET_H
#define PXR_IMAGING_HD_GEOM_SUBSET_H

/// \file hd/geomSubset.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/base/vt/array.h"
#include "pxr/usd/sdf/path.h"

#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// A named subset of a prim's faces, with its own material binding.
struct HdGeomSubset {
    enum Type {
        TypeFaceSet,
    };

    Type type;
    SdfPath id;
    SdfPath materialId;
    VtIntArray indices;
};

using HdGeomSubsets = std::vector<HdGeomSubset>;

inline bool operator==(const HdGeomSubset& lhs, const HdGeomSubset& rhs)
{
    return lhs.type == rhs.type && lhs.id == rhs.id && lhs.materialId == rhs.materialId
        && lhs.indices == rhs.indices;
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
