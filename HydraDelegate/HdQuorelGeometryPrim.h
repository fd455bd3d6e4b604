#pragma once

// The steps every geometry rprim takes the same way while it syncs, written
// once over the Hydra base it derives from (curves, points, volumes): the
// sync's bookkeeping, visibility, the transform samples, the instance
// placements and the bound material. Each kind adds only how it fills its
// items.

#include "HydraDelegate/HdQuorelInstancer.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/repr.h"
#include "pxr/imaging/hd/rprim.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/base/gf/matrix4d.h"

#include <algorithm>
#include <cstddef>
#include <memory>

class OutputScene;
class OutputSceneMaterial;
class SceneMesh;
class ScenePlacedItem;

PXR_NAMESPACE_OPEN_SCOPE

class HdRenderParam;

/// What a prim's instancer asks of its items on this sync.
struct HdQuorelInstancing {
    enum class State {
        None,    ///< no instancer: the items carry no instances of their own
        Missing, ///< an instancer id the render index does not hold: hidden
        Placed,  ///< the instancer's samples (none at all: 0 instances, hidden)
    };
    State state = State::None;
    /// Set when `Placed`; the instancer stays synced for the rest of the sync.
    const HdQuorelInstancer* instancer = nullptr;
    HdTimeSampleArray<VtMatrix4dArray, 6> samples;

    /// Instances per sample (the first sample's size; 0 without samples).
    size_t Count() const { return samples.count == 0 ? 0 : samples.values[0].size(); }
    /// Whether the instancing hides the prim.
    bool Hides() const { return state == State::Missing || (state == State::Placed && Count() == 0); }
};

/// Host transform samples, as many as the scene delegate authored.
using HdQuorelTransformSamples = HdTimeSampleArray<GfMatrix4d, 6>;

/// The shared part of the geometry rprims over their Hydra base `Base`
/// (`HdBasisCurves`, `HdPoints`, `HdVolume`; the non-inline members are
/// instantiated for those in the .cpp). Every dirty bit is initially set,
/// bits propagate unchanged and a repr is only listed, never drawn.
template <class Base>
class HdQuorelGeometryPrim : public Base {
public:
    /// All 32 bits.
    HdDirtyBits GetInitialDirtyBitsMask() const override { return ~HdDirtyBits(0); }

protected:
    explicit HdQuorelGeometryPrim(const SdfPath& id) : Base(id) {}

    HdDirtyBits _PropagateDirtyBits(HdDirtyBits bits) const override { return bits; }
    void _InitRepr(const TfToken& reprToken, HdDirtyBits*) override
    {
        auto& reprs = this->_reprs;
        if (std::find_if(reprs.begin(), reprs.end(), typename Base::_ReprComparator(reprToken)) == reprs.end())
            reprs.emplace_back(reprToken, HdReprSharedPtr());
    }

    /// The frame of every kind's Sync: counts one scene change through the
    /// render param, takes the delegate's output scene, runs `generate`,
    /// raises the scene's changed flag and leaves every bit clean (bits left
    /// set would make the host sync the prim, and count a change, every
    /// frame). A null delegate, after a failed verify, changes nothing.
    template <class Generate>
    void _Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
               Generate&& generate)
    {
        if (!_BeginSync(sceneDelegate, renderParam))
            return;
        generate();
        _EndSync();
        *dirtyBits = HdChangeTracker::Clean;
    }

    /// Refreshes Hydra's visibility when dirty; true when the prim is visible
    /// and its render tag is not hidden.
    bool _SyncVisibility(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits);

    /// Samples the prim's transform, every authored sample.
    void _SampleTransform(HdSceneDelegate* sceneDelegate);
    /// Hands the last samples to `item`.
    void _SetTransformation(ScenePlacedItem& item) const;

    /// Follows the instancer binding, syncs the instancer chain and, with an
    /// instancer, samples this prim's instance matrices.
    void _SyncInstancing(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits);
    /// Gives `item` the instances last sampled (a missing instancer leaves
    /// its instance list alone).
    void _PlaceInstances(ScenePlacedItem& item) const;
    /// Whether the instancing hides the prim.
    bool _InstancingHides() const { return _instancing.Hides(); }
    /// For the kinds with instance colours (meshes and their kinds): empties
    /// the colours of `item`, then has the instancer lend it this prim's
    /// instance colours and data. True when they differ from the last
    /// sync's, so the item must be refilled; `_hasInstanceColors` tells
    /// whether there are any.
    bool _LendInstanceColors(SceneMesh& item);

    /// The bound material's prim and its output material (null while it has
    /// built none); `found` tells whether the render index holds a material
    /// prim at `materialId`.
    static OutputSceneMaterial* _BoundMaterial(HdSceneDelegate* sceneDelegate, const SdfPath& materialId,
                                               bool& found);
    /// A material of the prim's own for instance colours, translated again
    /// from the bound material prim's network into `material` (the prim's
    /// previous one, reused, or null). Leaves `material` as it is while the
    /// material prim cannot translate for others.
    static void _ProcessInstanceMaterial(HdSceneDelegate* sceneDelegate, const SdfPath& materialId,
                                         OutputSceneMaterial*& material);

    /// The delegate's output scene, taken from the render param at every
    /// Sync; not owned.
    OutputScene* _outputScene = nullptr;
    /// Set by `_LendInstanceColors`.
    bool _hasInstanceColors = false;

private:
    bool _BeginSync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam);
    void _EndSync();

    HdQuorelTransformSamples _transformSamples;
    HdQuorelInstancing _instancing;
    // The instancer's colours and data as this prototype sees them; the
    // item's instance colours borrow them.
    HdQuorelInstancePrimvars _instancePrimvars;
};

PXR_NAMESPACE_CLOSE_SCOPE
