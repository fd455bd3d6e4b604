#pragma once

// The host's point sets, drawn by the renderer as spheres: one output
// particles item per prim, which copies the points, widths and colours.

#include "HydraDelegate/HdQuorelGeometryPrim.h"
#include "HydraDelegate/HdQuorelPrimvars.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/points.h"

class OutputSceneParticles;

PXR_NAMESPACE_OPEN_SCOPE

/// The points rprim. The render delegate makes one per points prim of the
/// render index.
///
/// Threads: Hydra syncs different prims on several threads at once; a prim
/// touches only its own item, the atomic scene-change counter and the
/// scene's changed flag, and only reads its instancer.
class HdQuorelPoints final : public HdQuorelGeometryPrim<HdPoints> {
public:
    /// An empty primvar store and no item.
    explicit HdQuorelPoints(const SdfPath& id);
    /// Releases the particles item (the registry deletes it at the next
    /// render update).
    ~HdQuorelPoints() override;

    /// Refills the particles item when it is new, the material binding is
    /// dirty or a primvar changed (points from the primvar named points,
    /// else the first point-role one; widths; colours; material); samples a
    /// dirty transform; places the instances; ends with every bit clean.
    /// A null delegate changes nothing.
    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
              const TfToken& reprToken) override;

private:
    void _GeneratePoints(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits);
    void _FillParticles(HdSceneDelegate* delegate, const SdfPath& materialId);

    OutputSceneParticles* _particles = nullptr;
    HdQuorelPrimvars _primvars;
};

PXR_NAMESPACE_CLOSE_SCOPE
