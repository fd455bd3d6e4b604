#pragma once

// The host's instancer: its primvars and the time samples of its instance
// transform primvars, turned for each prototype prim into one array of
// instance matrices per time sample (nested instancers included), and its
// instance colours and data gathered for each prototype.
//
// Every geometry prim places its instances through the same two calls while
// it syncs: `SampleInstanceTransforms` for the matrices, and (the kinds with
// instance colours) `ProcessInstanceColors` into a record the prim owns.

#include "HydraDelegate/HdQuorelPrimvars.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/instancer.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/base/vt/types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class OutputSceneInstanceColors;

PXR_NAMESPACE_OPEN_SCOPE

/// What one prototype prim gathered of its instancer's instance colours and
/// data: the arrays in the prototype's instance order (value `indices[k]` of
/// the instancer's array at instance k, repeated for every instance of a
/// parent instancer). The prim owns it for as long as its scene item borrows
/// the arrays, that is for the prim's life; `ProcessInstanceColors` refills it.
class HdQuorelInstancePrimvars final {
public:
    /// Whether the last `ProcessInstanceColors` lent other arrays than the
    /// call before it (other values, another order or count, arrays added or
    /// dropped): the item's instance colours changed, so the prim refills its
    /// item (marks it dirty and files it again) in the same Sync.
    bool Changed() const { return _changed; }

private:
    friend class HdQuorelInstancer;

    struct _Array {
        TfToken name;
        // The instancer's value it was gathered from, held so that an
        // unchanged value is recognised by identity.
        VtValue source;
        VtValue gathered;
        // Of the gathered bytes, handed to the item as the array's hash.
        uint64_t hash = 0;
        // The colour array (first), else a data array.
        bool color = false;
    };

    VtIntArray _indices;
    size_t _count = 0;
    std::vector<_Array> _arrays;
    bool _changed = false;
};

/// The instancer. The render delegate makes one per instancer of the host's
/// render index.
///
/// Threads: Hydra syncs an instancer once per frame, under the instancer's
/// own lock, before any prototype that uses it (the prims call
/// `HdInstancer::_SyncInstancerAndParents`). Afterwards several prototypes
/// call `SampleInstanceTransforms` and `ProcessInstanceColors` on it from
/// several sync threads at once: those only read the instancer and query the
/// scene delegate, and write only into what the caller passes. No lock.
class HdQuorelInstancer final : public HdInstancer {
public:
    /// An empty primvar store and no samples.
    HdQuorelInstancer(HdSceneDelegate* delegate, const SdfPath& id);
    ~HdQuorelInstancer() override;

    /// Follows a change of the parent instancer, then, when a primvar is
    /// dirty, refills the primvar store and the samples of the dirty instance
    /// transform primvars (one forgotten by the host leaves no samples).
    /// Leaves the bits clean. Neither counts a scene change nor uses the
    /// render param.
    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;

    /// Fills `result` with the world matrices of `prototypeId`'s instances,
    /// one array per sample time: element k is instance k's
    /// instanceTransform × scale × rotation × translation × instancer
    /// transform (row vectors: the instance transform applies first), then
    /// × the parent instancer's matrices when this instancer is nested
    /// (instance j × n + k is this level's k under the parent's j).
    ///
    /// Every sample holds one matrix per instance of the prototype (instance
    /// arrays whose neighbouring samples differ in length are not blended:
    /// the nearer sample counts), so the first sample's size is the instance
    /// count; a result without samples means no instances. Callers pass
    /// instance k's matrix of every sample, with the sample times, to their
    /// item.
    void SampleInstanceTransforms(const SdfPath& prototypeId, HdTimeSampleArray<VtMatrix4dArray, 6>& result) const;

    /// Lends the calling prototype prim `primPath` the instancer's instance
    /// colours and instance-rate data, gathered into `gathered` through the
    /// prototype's instance indices: `colors` is emptied, then gets the
    /// colour array (an instance-rate vec3f colour primvar) and one data
    /// array per instance-rate float, float2, float3 or float4 primvar whose
    /// name does not begin with "quorel:". `numInstances` is the count taken
    /// from `SampleInstanceTransforms`. Arrays that do not cover the
    /// instance indices are left out with a warning. True when the colours
    /// were set or a data array was added; `gathered.Changed()` tells
    /// whether they differ from the prim's previous call.
    bool ProcessInstanceColors(OutputSceneInstanceColors& colors, HdQuorelInstancePrimvars& gathered,
                               const SdfPath& primPath, size_t numInstances) const;

    /// `SampleInstanceTransforms` with translations moved by the instancer's
    /// velocities and accelerations (instance-rate vec3f arrays of the
    /// translations' length) over each sample time, at the output scene's
    /// frame rate; the other arrays are then read at time 0. Counts a scene
    /// change. No prim calls it.
    void CalculateInstanceMatrices(const SdfPath& prototypeId, HdTimeSampleArray<VtMatrix4dArray, 6>& result) const;

private:
    struct _Motion;

    void _SyncPrimvars(HdDirtyBits* dirtyBits);
    // One level of either transform call; `motion` null for the plain one.
    void _ComputeTransforms(const SdfPath& prototypeId, HdTimeSampleArray<VtMatrix4dArray, 6>& result,
                            const _Motion* motion) const;
    // The parent level applied to this level's `result`.
    void _ApplyParent(HdTimeSampleArray<VtMatrix4dArray, 6>& result, bool motion) const;

    HdQuorelPrimvars _primvars;
    HdTimeSampleArray<VtMatrix4dArray, 6> _instanceTransformSamples;
    HdTimeSampleArray<VtVec3fArray, 6> _translateSamples;
    // Half-precision rotations are widened; single precision kept as given.
    HdTimeSampleArray<VtQuatfArray, 6> _rotateSamples;
    HdTimeSampleArray<VtVec3fArray, 6> _scaleSamples;
};

PXR_NAMESPACE_CLOSE_SCOPE
