#ifndef PXR_IMAGING_HD_BASIS_CURVES_H
#define PXR_IMAGING_HD_BASIS_CURVES_H

/// \file hd/basisCurves.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/basisCurvesTopology.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/sceneDelegate.h"

PXR_NAMESPACE_OPEN_SCOPE

/// A set of linear or cubic curves.
class HdBasisCurves : public HdRprim {
public:
    HD_API
    ~HdBasisCurves() override;

    inline HdBasisCurvesTopology GetBasisCurvesTopology(HdSceneDelegate* delegate) const
    {
        return delegate->GetBasisCurvesTopology(GetId());
    }
    inline HdDisplayStyle GetDisplayStyle(HdSceneDelegate* delegate) const
    {
        return delegate->GetDisplayStyle(GetId());
    }

    /// Whether curves are always drawn refined (never, here).
    HD_API
    static bool IsEnabledForceRefinedCurves();

    /// points, normals and widths.
    HD_API
    const TfTokenVector& GetBuiltinPrimvarNames() const override;

protected:
    HD_API
    HdBasisCurves(const SdfPath& id);
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
