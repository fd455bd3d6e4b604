#pragma once

// The primvar store of every geometry prim and of the instancer, and the two
// samplers offered beside it.
//
// Why the store keeps values untouched
// ------------------------------------
// Scene items borrow the arrays inside the stored values by pointer and count
// (Scene/SceneHashVector.h). So a primvar whose name, role, value and
// interpolation are unchanged keeps its stored value object, and with it the
// array storage the scene description points into: an unchanged primvar costs
// one comparison and no refill. Only a changed primvar is replaced, and a
// primvar the prim no longer describes is forgotten; either is reported as a
// change, and the prim then refills its item's borrowed pointers in the same
// Sync, before any of them is read.

#include "Scene/SceneGeometrySettings.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/enums.h"
#include "pxr/imaging/hd/types.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/value.h"
#include "pxr/usd/sdf/path.h"

#include <cstddef>
#include <map>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

class HdSceneDelegate;
class HdVtBufferSource;

/// The primvars of one prim, each filed under its name in the map of all
/// primvars and in at most one role map (colour, vector, normal, point,
/// texture coordinate, data), with the prim's per-object settings derived
/// from the "quorel:object:" primvars.
///
/// Every map walks its entries in name order, so first-match lookups and the
/// lists pick the same primvars in every run.
///
/// Threads: a store belongs to one prim. `UpdatePrimvarSources` runs on that
/// prim's sync thread; the const lookups may run on several threads at once
/// (an instancer's store is read by all its prototypes), as long as no update
/// runs meanwhile. No lock is taken.
class HdQuorelPrimvars final {
public:
    /// One primvar as the scene delegate gave it.
    struct PrimvarSource {
        TfToken name;
        /// One of `HdPrimvarRoleTokens` (empty for none).
        TfToken role;
        /// The value at the current time.
        VtValue value;
        HdInterpolation interpolation = HdInterpolationConstant;

        /// Same name and role tokens, equal values and equal interpolations.
        bool operator==(const PrimvarSource& other) const;
        bool operator!=(const PrimvarSource& other) const { return !(*this == other); }
    };

    /// Empty maps; settings at the record's defaults.
    HdQuorelPrimvars() = default;

    /// Pulls the prim's dirty primvars and dirty computed primvars (every one
    /// when `dirtyBits` is null) and files each; forgets the primvars the
    /// prim no longer describes; then derives the object settings from the
    /// "quorel:object:" primvars. True when a primvar was added, changed,
    /// moved to another role map or forgotten: the prim must then re-lend
    /// every array it lent from this store before its Sync ends.
    bool UpdatePrimvarSources(HdSceneDelegate* sceneDelegate, const SdfPath& id, HdDirtyBits* dirtyBits);

    /// Files `source` under its name in the map of all primvars and in the
    /// role map its role, name and value choose, leaving an equal stored
    /// source untouched. A name whose role map changed leaves the old one.
    /// True when anything was stored or moved.
    bool AddPrimvarSource(const PrimvarSource& source);

    /// Copies the primvar named `name` into `out`; false when there is none.
    bool FindPrimvarSource(const TfToken& name, PrimvarSource& out) const;
    /// The same lookup in one role map.
    bool FindDataPrimvarSource(const TfToken& name, PrimvarSource& out) const;
    bool FindColorPrimvarSource(const TfToken& name, PrimvarSource& out) const;
    bool FindVectorPrimvarSource(const TfToken& name, PrimvarSource& out) const;
    bool FindNormalPrimvarSource(const TfToken& name, PrimvarSource& out) const;
    bool FindPointPrimvarSource(const TfToken& name, PrimvarSource& out) const;
    bool FindTexturePrimvarSource(const TfToken& name, PrimvarSource& out) const;

    /// Copies the first primvar of the role, in name order, whose value is
    /// an array with at least one element; false when there is none.
    bool ColorPrimvarSource(PrimvarSource& out) const;
    bool VectorPrimvarSource(PrimvarSource& out) const;
    bool NormalPrimvarSource(PrimvarSource& out) const;
    bool PointPrimvarSource(PrimvarSource& out) const;
    bool TexturePrimvarSource(PrimvarSource& out) const;

    /// Replaces `out` by the data primvars (array-valued, vertex or
    /// face-varying, of no other role) that hold at least one element, in
    /// name order. True when `out` is not empty.
    bool DataPrimvars(std::vector<PrimvarSource>& out) const;
    /// Replaces `out` by every primvar whose value is not empty, in name
    /// order. True when `out` is not empty.
    bool AllPrimvars(std::vector<PrimvarSource>& out) const;

    /// Prints every map's entries for debugging, one prim at a time.
    void DumpPrimvars(const SdfPath& id) const;

    /// The per-object settings. The owning prim writes the values it derives
    /// itself (the mesh's subdivision values and orientation) before calling
    /// `UpdatePrimvarSources`, which starts from them, and copies the record
    /// into its scene item afterwards.
    SceneGeometrySettings& Settings() { return _settings; }
    const SceneGeometrySettings& Settings() const { return _settings; }

private:
    // Ordered by name (TfToken's less-than compares the texts).
    using _SourceMap = std::map<TfToken, PrimvarSource>;

    // The role map `source` belongs in, or null.
    _SourceMap* _RoleMap(const PrimvarSource& source);
    // Drops every primvar not named in `described`; true when any was.
    bool _ForgetUndescribed(const TfTokenVector& described);
    // The settings from the "quorel:object:" primvars, in the keys' order.
    void _UpdateObjectSettings();

    _SourceMap _primvarSourceMap;
    _SourceMap _colorSourceMap;
    _SourceMap _vectorSourceMap;
    _SourceMap _normalSourceMap;
    _SourceMap _pointSourceMap;
    _SourceMap _textureCoordinateSourceMap;
    _SourceMap _dataSourceMap;
    SceneGeometrySettings _settings;
};

/// Reads single elements of a buffer source.
class HdQuorelBufferSampler final {
public:
    /// `buffer` must outlive the sampler.
    explicit HdQuorelBufferSampler(const HdVtBufferSource& buffer) : _buffer(buffer) {}

    /// Copies element `index` of the buffer into `value` (which has room for
    /// one element of `dataType`). False, and nothing copied, when `index`
    /// lies outside the buffer or `dataType` is not the buffer's type.
    bool Sample(int index, void* value, HdTupleType dataType) const;

private:
    const HdVtBufferSource& _buffer;
};

/// Base of samplers that blend a primvar's values at several elements.
class HdQuorelPrimvarSampler {
public:
    virtual ~HdQuorelPrimvarSampler() = default;

protected:
    /// Writes into `out`, component by component, the sum of the `count`
    /// samples' components times their weights, accumulated from 0 in the
    /// component's own type (so integer sums truncate after every step;
    /// results outside the type's range are clamped to it). True for signed
    /// 8-bit, signed and unsigned 16- and 32-bit integer, float and double
    /// components; false for bools, and a coding error for any other type.
    static bool _Interpolate(void* out, void** samples, float* weights, size_t count, HdTupleType dataType);
};

/// Prints `value` through printf2 after a heading the caller printed: the
/// size of an array (and its tokens or strings), the value of the common
/// scalar and vector types. A debugging aid.
void HdQuorelDumpValue(const VtValue& value);

PXR_NAMESPACE_CLOSE_SCOPE
