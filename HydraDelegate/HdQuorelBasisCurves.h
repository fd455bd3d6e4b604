#pragma once

// Basis curves evaluated on the CPU: every curve is sampled by the scene
// description's curve classes and a tube is swept along it into one output
// primitive, which owns the tube arrays. The render delegate makes hair
// (HdQuorelHair) for basis curves; this prim is for hosts of their own.

#include "HydraDelegate/HdQuorelGeometryPrim.h"
#include "HydraDelegate/HdQuorelInstancer.h"
#include "HydraDelegate/HdQuorelPrimvars.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/basisCurves.h"
#include "pxr/imaging/hd/basisCurvesTopology.h"

class OutputScenePrimitive;
class SceneCurve;

PXR_NAMESPACE_OPEN_SCOPE

/// A basisCurves rprim drawn as tubes. Threads as for the other geometry
/// prims.
class HdQuorelBasisCurves final : public HdQuorelGeometryPrim<HdBasisCurves> {
public:
    /// No item until the first Sync.
    explicit HdQuorelBasisCurves(const SdfPath& id);
    /// Releases the item.
    ~HdQuorelBasisCurves() override;

    /// Replaces the item by a newly built one when it is new, or the
    /// material binding, the refine level, a primvar or the topology
    /// changed; refreshes instancing and visibility at every Sync, the
    /// transform when dirty or rebuilt; ends with every bit clean. Points
    /// that do not match the topology build no tubes. A null delegate
    /// changes nothing.
    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
              const TfToken& reprToken) override;

private:
    void _GenerateBasisCurves(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits);
    void _BuildTubes(HdSceneDelegate* delegate, const SdfPath& materialId);
    // The curve of the topology's type and basis, or null (after a coding
    // error); `expected` the number of vertices its counts need.
    SceneCurve* _MakeCurve(size_t& expected) const;

    OutputScenePrimitive* _primitive = nullptr;
    HdBasisCurvesTopology _topology;
    HdQuorelPrimvars _primvars;
    int _refineLevel = 0;
};

PXR_NAMESPACE_CLOSE_SCOPE
