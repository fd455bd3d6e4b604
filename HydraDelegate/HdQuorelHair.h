#pragma once

// The host's basis curves as hair: one output hair item per prim, which the
// renderer interpolates itself. The item borrows every array (topology,
// points, widths, UVs, colours, data primvars) from the prim; see
// Scene/SceneHashVector.h for why, and for the rule that a prim replacing
// one of them refills its item in the same Sync.

#include "HydraDelegate/HdQuorelGeometryPrim.h"
#include "HydraDelegate/HdQuorelInstancer.h"
#include "HydraDelegate/HdQuorelPrimvars.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/basisCurves.h"
#include "pxr/imaging/hd/basisCurvesTopology.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/base/gf/vec3f.h"

#include <cstdint>

class OutputSceneHair;
class OutputSceneMaterial;

PXR_NAMESPACE_OPEN_SCOPE

/// The basisCurves rprim the render delegate makes. Threads as for the other
/// geometry prims: each touches only its own item and reads its instancer.
class HdQuorelHair final : public HdQuorelGeometryPrim<HdBasisCurves> {
public:
    /// No item until the first Sync.
    explicit HdQuorelHair(const SdfPath& id);
    /// Releases the item and a material made for its instance colours.
    ~HdQuorelHair() override;

    /// Refills the hair item when it is new, or the material binding, the
    /// refine level, the topology, a primvar or the instancer's colours
    /// changed; refreshes the instance placements and colours at every Sync,
    /// the transform when dirty; ends with every bit clean. A null delegate
    /// changes nothing.
    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
              const TfToken& reprToken) override;

private:
    void _GenerateHair(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits);
    void _FillHair(HdSceneDelegate* delegate, const SdfPath& materialId, bool instanceColors);
    // Each returns the number of elements lent.
    size_t _LendPoints(HdSceneDelegate* delegate);
    void _LendWidths(size_t pointCount);
    void _LendTextureCoordinates(size_t pointCount);
    void _LendColors(size_t pointCount);
    void _LendData(size_t pointCount);
    void _SetCurveKind();
    void _SetMaterial(HdSceneDelegate* delegate, const SdfPath& materialId, bool instanceColors);

    OutputSceneHair* _hair = nullptr;
    HdBasisCurvesTopology _topology;
    uint64_t _topologyHash = 0;
    HdQuorelPrimvars _primvars;
    // Kept because the item may borrow a sample's array.
    HdTimeSampleArray<VtValue, 2> _pointSamples;
    // A single display colour, lent to the item from here.
    GfVec3f _constantColor{0.0f};
    // Translated for this prim while it has instance colours; owned.
    OutputSceneMaterial* _instanceMaterial = nullptr;
};

PXR_NAMESPACE_CLOSE_SCOPE
