#pragma once

// The host's mesh: topology, subdivision tags, display style, primvars,
// geometry subsets, instancing, transform and visibility become one output
// mesh item.
//
// What the item borrows, and from whom
// ------------------------------------
// The item copies no array (Scene/SceneHashVector.h). Primvar arrays stay in
// this prim's primvar store, point motion samples in `_pointSamples`, and the
// topology, subdivision tags and per-face slots in the members below; each is
// lent with a hash of its content so that the item's hash never rescans them.
// Every member that replaces a lent array sets the rebuild flag of the same
// Sync, which drops and refills the item's views before the Sync returns, so
// no view outlives its array. Hashes of lent primvars are kept beside a copy
// of the hashed value (`_hashes`): a value the store kept unchanged is
// recognised by its storage and not hashed again.

#include "HydraDelegate/HdQuorelInstancer.h"
#include "HydraDelegate/HdQuorelPrimvars.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/mesh.h"
#include "pxr/imaging/hd/meshTopology.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/imaging/pxOsd/subdivTags.h"
#include "pxr/base/vt/value.h"

#include <cstdint>
#include <string>
#include <vector>

class OutputScene;
class OutputSceneMaterial;
class OutputSceneMesh;

PXR_NAMESPACE_OPEN_SCOPE

/// The mesh rprim. Each prim writes only its own item, on the sync thread
/// Hydra runs it on; many meshes sync at once, meeting only in the item
/// registries' locks and the delegate's atomic counter.
class HdQuorelMesh final : public HdMesh {
public:
    /// No item until the first Sync.
    explicit HdQuorelMesh(const SdfPath& id);
    /// Releases the item and its material slots; the scene deletes the item
    /// at its next update.
    ~HdQuorelMesh() override;

    /// Counts one scene change and brings the item up to the dirty bits:
    /// arrays, settings and material slots are refilled only when the
    /// topology, subdivision tags, refine level, material binding, a primvar
    /// or the instancer's colours changed; instancing, transform and
    /// visibility are updated without a refill. Raises the scene's changed
    /// flag and leaves the bits clean. Does nothing without a scene delegate.
    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
              const TfToken& reprToken) override;

    /// Every bit: the first Sync reads everything.
    HdDirtyBits GetInitialDirtyBitsMask() const override;

    /// Hydra's own update of the render tag, then the item hidden or shown
    /// by it: Hydra does not sync a prim whose tag no task renders, so a
    /// prim newly tagged hidden would otherwise stay drawn. Counts a scene
    /// change when the item's visibility changed.
    void UpdateRenderTag(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam) override;

    /// The item; null before the first Sync.
    OutputSceneMesh* OutputMesh() const { return _outputMesh; }
    /// The primvar store (its settings are the item's settings as last
    /// derived).
    const HdQuorelPrimvars& Primvars() const { return _primvars; }

protected:
    /// The bits unchanged.
    HdDirtyBits _PropagateDirtyBits(HdDirtyBits bits) const override;
    /// Lists `reprToken` with no repr (a ray tracer draws no draw items).
    void _InitRepr(const TfToken& reprToken, HdDirtyBits* dirtyBits) override;

private:
    // A lent primvar value and the hash it was lent with.
    struct _LentHash {
        // The view it went to, and the primvar's name.
        int slot = 0;
        TfToken name;
        VtValue value;
        uint64_t hash = 0;
    };

    void _GenerateMesh(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits);

    // Steps that store what they read into the store settings; true when the
    // item must be refilled.
    bool _SyncDisplayStyle(HdSceneDelegate* sceneDelegate);
    bool _SyncSubdivTags(HdSceneDelegate* sceneDelegate);
    bool _SyncTopology(HdSceneDelegate* sceneDelegate);

    // Instance count, matrices and colours; false when the item must be
    // hidden. `colorsChanged` tells whether the lent instance colours differ
    // from the previous Sync's.
    bool _SyncInstances(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits, bool* colorsChanged);

    // The refill of the item's arrays, settings and slots.
    void _Refill(HdSceneDelegate* sceneDelegate, const SdfPath& materialId);
    void _LendCreases();
    // The point count lent, 0 without usable points; `pointsLength` the
    // authored length (at least the point count when usable).
    size_t _LendPoints(HdSceneDelegate* sceneDelegate, size_t numPoints, size_t* pointsLength);
    // What the primvars' sizes are checked against.
    struct _Counts {
        size_t points = 0;       // lent with the points
        size_t pointsLength = 0; // of the authored points array
        size_t indices = 0;      // face corners
        size_t faces = 0;
    };
    void _LendNormals(const _Counts& counts);
    void _LendTextureCoordinates(const _Counts& counts);
    void _LendColors(const _Counts& counts);
    void _LendData(const _Counts& counts);
    // The count a vertex or face-corner array of `source` is lent with, in
    // `n`; false, after a warning, for any other size.
    bool _VertexOrCornerCount(const char* what, const HdQuorelPrimvars::PrimvarSource& source, const _Counts& counts,
                              size_t* n) const;
    void _WarnType(const char* what, const char* expected, const VtValue& value) const;
    void _WarnSize(const char* what, size_t size, size_t expected) const;
    void _FillMaterials(HdSceneDelegate* sceneDelegate, const SdfPath& materialId, size_t numFaces);
    // The output material of the material prim at `materialId`, or null.
    OutputSceneMaterial* _Material(HdSceneDelegate* sceneDelegate, const SdfPath& materialId);
    // The material of `first`, else of `second`, else the mesh's default.
    OutputSceneMaterial* _SlotMaterial(HdSceneDelegate* sceneDelegate, const SdfPath& first, const SdfPath& second);

    // The hash of `value` lent to view `slot` under `name` in this refill:
    // the previous refill's when `value` holds the same array, else
    // `VtValue::GetHash` (0 when it cannot be hashed).
    uint64_t _Hash(int slot, const TfToken& name, const VtValue& value);

    OutputScene* _outputScene = nullptr;
    OutputSceneMesh* _outputMesh = nullptr;
    HdQuorelPrimvars _primvars;
    // The points' motion samples when motion blur is on; the item may
    // borrow the first and the last until the next refill.
    HdTimeSampleArray<VtValue, 2> _pointSamples;
    // One slot per face, lent as the item's material indices.
    std::vector<int> _faceMaterialIndices;
    HdMeshTopology _topology;
    uint64_t _topologyHash = 0;
    PxOsdSubdivTags _subdivTags;
    uint64_t _subdivTagsHash = 0;
    // The instancer's colours and data gathered for this prototype; the
    // item borrows them.
    HdQuorelInstancePrimvars _instancePrimvars;
    // The hashes of the last refill's lent primvars, with their values.
    std::vector<_LentHash> _hashes;
    std::vector<_LentHash> _previousHashes;
    std::string _path;
    // Whether the last Sync's instancing let the item show (an instancer
    // that exists and gives it instances, or none).
    bool _placed = true;
};

PXR_NAMESPACE_CLOSE_SCOPE
