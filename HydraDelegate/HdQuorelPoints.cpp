/*
 * Turns one points prim into one output particles item. Sync passes its work to the base class's
 * _Sync, which is given _GeneratePoints; that step reads visibility and material, brings the
 * primvar store up to date, and calls _FillParticles when the item is new or its content changed.
 * Transform, instance placement and visibility come after the fill, because they act on the item
 * that the first fill creates. The store persists between Syncs, so a refill caused by the
 * material alone still finds the points, widths and colours.
 */
#include "HydraDelegate/HdQuorelPoints.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneParticles.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/range3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/vt/types.h"

PXR_NAMESPACE_OPEN_SCOPE

namespace {

using Vec3 = SceneParticles::Vec3;
static_assert(sizeof(GfVec3f) == sizeof(Vec3), "host and scene vectors share one layout");

const Vec3* AsVec3(const VtVec3fArray& array)
{
    // The pointer borrows the array's storage and holds only while that array lives unchanged.
    // cdata reads without detaching shared storage, so no copy is made here.
    return reinterpret_cast<const Vec3*>(array.cdata());
}

} // namespace

HdQuorelPoints::HdQuorelPoints(const SdfPath& id) : HdQuorelGeometryPrim<HdPoints>(id) {}

HdQuorelPoints::~HdQuorelPoints()
{
    // Null when the prim is destroyed before its first fill.
    if (_particles != nullptr)
        _particles->RemoveItem();
}

void HdQuorelPoints::Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
                          const TfToken& reprToken)
{
    (void)reprToken;
    // The lambda captures by reference, so it may run only within this call.
    _Sync(delegate, renderParam, dirtyBits, [&] { _GeneratePoints(delegate, dirtyBits); });
}

void HdQuorelPoints::_GeneratePoints(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits)
{
    const SdfPath& id = GetId();
    bool visible = _SyncVisibility(delegate, dirtyBits);
    const SdfPath materialId = delegate->GetMaterialId(id);

    // A missing item forces a fill, so _particles is non-null for every step below.
    bool refill = _particles == nullptr || (*dirtyBits & HdChangeTracker::DirtyMaterialId) != 0;
    // The store is updated even when refill is already true, because _FillParticles reads the
    // points, widths and colours from it.
    if (HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, id) && _primvars.UpdatePrimvarSources(delegate, id, dirtyBits))
        refill = true;
    if (refill)
        _FillParticles(delegate, materialId);

    if (HdChangeTracker::IsTransformDirty(*dirtyBits, id)) {
        _SampleTransform(delegate);
        _SetTransformation(*_particles);
    }

    _SyncInstancing(delegate, dirtyBits);
    _PlaceInstances(*_particles);
    // Instancing can only hide the item: a prim that is itself invisible stays so whatever its
    // instancer gives.
    if (_InstancingHides())
        visible = false;
    _particles->SetVisible(visible);
}

void HdQuorelPoints::_FillParticles(HdSceneDelegate* delegate, const SdfPath& materialId)
{
    const SdfPath& id = GetId();
    if (_particles != nullptr) {
        // The item is reused and keeps its identity; only its arrays are emptied before they are
        // filled again.
        _particles->ClearParticleArrays();
        _particles->SetDirty();
    } else {
        _particles = new OutputSceneParticles(_outputScene);
    }
    OutputSceneParticles& item = *_particles;
    item.SetPath(id.GetString());
    item.SetName(id.GetName());
    item.SetPrimId(GetPrimId());
    item.settings = _primvars.Settings();

    const GfRange3d extent = delegate->GetExtent(id);
    const GfVec3d& lo = extent.GetMin();
    const GfVec3d& hi = extent.GetMax();
    item.SetExtent(Vec3(float(lo[0]), float(lo[1]), float(lo[2])), Vec3(float(hi[0]), float(hi[1]), float(hi[2])));

    // The points primvar first: a point-role primvar such as a rest position
    // must not stand in for it.
    item.AddParticlePositions(0, nullptr, nullptr, 1.0f);
    // Widths and colours are checked against this count: with 100 points, sizes 1 and 100 pass and
    // 99 warns. It stays 0 when no usable points are found.
    size_t n = 0;
    HdQuorelPrimvars::PrimvarSource source;
    if (_primvars.FindPrimvarSource(HdTokens->points, source) || _primvars.PointPrimvarSource(source)) {
        if (source.value.IsHolding<VtVec3fArray>()) {
            const VtVec3fArray& points = source.value.UncheckedGet<VtVec3fArray>();
            n = points.size();
            item.AddParticlePositions(static_cast<unsigned long>(n), AsVec3(points), nullptr, 1.0f);
        } else {
            TF_WARN("<%s> primvar 'points' type (%s) did not match expected <VtVec3fArray>", id.GetText(),
                    source.value.GetTypeName().c_str());
        }
    }

    item.AddParticleWidths(0, nullptr, nullptr);
    if (_primvars.FindPrimvarSource(HdTokens->widths, source)) {
        if (source.value.IsHolding<VtFloatArray>()) {
            const VtFloatArray& widths = source.value.UncheckedGet<VtFloatArray>();
            if (widths.size() == 1 || widths.size() == n)
                item.AddParticleWidths(static_cast<unsigned long>(widths.size()), widths.cdata(), nullptr);
            else
                TF_WARN("<%s> primvar 'widths' size (%zu) did not match expected (%zu)", id.GetText(), widths.size(),
                        n);
        } else if (source.value.IsHolding<float>()) {
            // One float is handed over as an array of one. The local dies with this block, which
            // works because the item copies its widths.
            const float width = source.value.UncheckedGet<float>();
            item.AddParticleWidths(1, &width, nullptr);
        } else {
            TF_WARN("<%s> primvar 'widths' type (%s) did not match expected <VtFloatArray>", id.GetText(),
                    source.value.GetTypeName().c_str());
        }
    }

    item.AddParticleColors(0, nullptr);
    // Takes the first non-empty colour source in name order, which need not be displayColor.
    if (_primvars.ColorPrimvarSource(source)) {
        if (source.value.IsHolding<VtVec3fArray>()) {
            const VtVec3fArray& colors = source.value.UncheckedGet<VtVec3fArray>();
            if (colors.size() == 1 || colors.size() == n)
                item.AddParticleColors(static_cast<unsigned long>(colors.size()), AsVec3(colors));
            else
                TF_WARN("<%s> primvar 'displayColor' size (%zu) did not match expected (%zu)", id.GetText(),
                        colors.size(), n);
        } else {
            TF_WARN("<%s> primvar 'colors' type (%s) did not match expected <VtVec3fArray>", id.GetText(),
                    source.value.GetTypeName().c_str());
        }
    }

    // Every refill, null included: the item's pointer must match its
    // dependency, and a removed material must leave it.
    bool found = false;
    item.SetMaterial(_BoundMaterial(delegate, materialId, found));

    // Comes last, once the arrays, settings and material are all in place.
    item.Update();
    item.SetTransformationDirty();
}

PXR_NAMESPACE_CLOSE_SCOPE
