/*
 * Turns a Hydra curves prim into one output item made of swept tubes. Sync passes
 * _GenerateBasisCurves to the shared sync frame; that method gathers the reasons to rebuild,
 * replaces the item if there is one, then applies instancing, instance colours, transform and
 * visibility. Geometry goes through _BuildTubes, which reads and checks the primvars, takes an
 * evaluator from _MakeCurve and samples it curve by curve. The steps share _primitive, _topology
 * and _primvars, so these must be up to date before tubes are built.
 */
#include "HydraDelegate/HdQuorelBasisCurves.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "Scene/SceneCurve.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/vt/types.h"

#include <algorithm>
#include <memory>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

using Vec2 = SceneMesh::Vec2;
using Vec3 = SceneMesh::Vec3;

Vec3 Minus(Vec3 a, Vec3 b)
{
    return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3 ToVec3(const GfVec3f& v)
{
    return Vec3(v[0], v[1], v[2]);
}

// Hydra's refine levels run from 0 to 4; anything else draws unrefined.
int RefineLevel(int level)
{
    // Out-of-range levels are not clamped: 5 gives 0, not 4. In _BuildTubes a level of 4 becomes
    // 16 steps per segment and a ring of 32.
    return level < 0 || level > 4 ? 0 : level;
}

// The array `source` holds when it is an array of `T`, else an empty one.
template <class T>
VtArray<T> ArrayOf(bool found, const HdQuorelPrimvars::PrimvarSource& source)
{
    // The type test must precede UncheckedGet, which does no checking itself. `found` comes first
    // because callers reuse one `source` for several lookups, and a failed lookup may leave an
    // earlier value in it.
    return found && source.value.IsHolding<VtArray<T>>() ? source.value.UncheckedGet<VtArray<T>>() : VtArray<T>();
}

} // namespace

HdQuorelBasisCurves::HdQuorelBasisCurves(const SdfPath& id) : HdQuorelGeometryPrim<HdBasisCurves>(id) {}

HdQuorelBasisCurves::~HdQuorelBasisCurves()
{
    // The item is given up through RemoveItem, not deleted here. The pointer is still null when no
    // sync ever built an item.
    if (_primitive != nullptr)
        _primitive->RemoveItem();
}

void HdQuorelBasisCurves::Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
                               const TfToken& reprToken)
{
    (void)reprToken;
    // The frame resets the dirty bits once the lambda returns, so everything that depends on them
    // has to be read inside it.
    _Sync(delegate, renderParam, dirtyBits, [&] { _GenerateBasisCurves(delegate, dirtyBits); });
}

// All reasons to rebuild are collected before the item is touched, so several changes in one sync
// still replace it only once. Whatever a new item lacks (path, name, ids, tubes, material,
// transform) is then filled in again.
void HdQuorelBasisCurves::_GenerateBasisCurves(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits)
{
    const SdfPath& id = GetId();
    bool visible = _SyncVisibility(delegate, dirtyBits);
    const SdfPath materialId = delegate->GetMaterialId(id);
    bool rebuild = _primitive == nullptr || (*dirtyBits & HdChangeTracker::DirtyMaterialId) != 0;

    if (HdChangeTracker::IsDisplayStyleDirty(*dirtyBits, id)) {
        const int level = RefineLevel(GetDisplayStyle(delegate).refineLevel);
        // A dirty display style need not mean another refine level; comparing with the stored
        // level avoids rebuilding the tubes for nothing.
        if (level != _refineLevel) {
            _refineLevel = level;
            _primvars.Settings().subdivisionLevel = level;
            rebuild = true;
        }
    }
    // The sources are refreshed only when a primvar is dirty, and the call's result decides
    // whether the tubes must follow.
    if (HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, id) && _primvars.UpdatePrimvarSources(delegate, id, dirtyBits))
        rebuild = true;
    if (HdChangeTracker::IsTopologyDirty(*dirtyBits, id)) {
        // Kept as a member because a rebuild with another cause, such as a new material binding,
        // reads the topology again without fetching it.
        _topology = GetBasisCurvesTopology(delegate);
        rebuild = true;
    }

    if (rebuild) {
        // The old item has to be released before the pointer is overwritten, as no other reference
        // to it is kept here.
        if (_primitive != nullptr)
            _primitive->RemoveItem();
        _primitive = new OutputScenePrimitive(_outputScene);
        _primitive->SetPath(id.GetString());
        _primitive->SetName(id.GetName());
        _primitive->SetPrimId(GetPrimId());
    }
    OutputScenePrimitive& primitive = *_primitive;

    // Syncing comes first: placement, the hiding test and the instance colours all read the state
    // it stores.
    _SyncInstancing(delegate, dirtyBits);
    _PlaceInstances(primitive);
    if (_InstancingHides())
        visible = false;
    // Runs at every sync, and before _BuildTubes, so that the colours are already on the item when
    // Update files it.
    const bool colorsChanged = _LendInstanceColors(primitive);

    if (rebuild) {
        _BuildTubes(delegate, materialId);
    } else if (colorsChanged) {
        // The tubes stay; the item is filed again so that its colours build.
        primitive.SetDirty();
        primitive.Update();
    }

    // A new item starts at the identity, so it takes the transform too.
    if (rebuild || HdChangeTracker::IsTransformDirty(*dirtyBits, id)) {
        _SampleTransform(delegate);
        _SetTransformation(primitive);
    }
    primitive.SetVisible(visible);
}

// Picks the evaluator from curve type and basis; the caller owns the result. `expected` becomes
// the sum of the vertex counts, so counts of 4 and 5 give 9. Counts must not be negative, since
// the cast to size_t would turn them into huge values; _BuildTubes checks this beforehand.
SceneCurve* HdQuorelBasisCurves::_MakeCurve(size_t& expected) const
{
    const SdfPath& id = GetId();
    const TfToken& type = _topology.GetCurveType();
    const TfToken& basis = _topology.GetCurveBasis();
    expected = 0;
    for (int count : _topology.GetCurveVertexCounts())
        expected += static_cast<size_t>(count);

    const TfToken& wrap = _topology.GetCurveWrap();
    // An unknown wrap is reported but does not stop the build: _BuildTubes tests for periodic
    // alone, so such curves are swept open.
    if (wrap != HdTokens->periodic && wrap != HdTokens->nonperiodic)
        TF_CODING_ERROR("Unknown curveWrap %s\n", wrap.GetText());

    // Linear curves return before the basis is looked at, so whatever basis they carry is ignored.
    if (type == HdTokens->linear)
        return new SceneCurve(kSceneCurveLinear);
    if (type != HdTokens->cubic) {
        TF_CODING_ERROR("Unknown curveType %s\n", type.GetText());
        expected = 0;
        return nullptr;
    }
    if (basis == HdTokens->cubic)
        return new SceneCubicCurve();
    if (basis == HdTokens->bspline)
        return new SceneBSplineCurve();
    if (basis == HdTokens->bezier)
        return new SceneBezierCurve();
    if (basis == HdTokens->catmullRom)
        return MakeSceneCurve(kSceneCurveCatmulRom);
    if (basis == HdTokens->hermite) {
        TF_WARN("Hermite basis is deprecated: '%s'", id.GetText());
        return MakeSceneCurve(kSceneCurveHermite);
    }
    if (basis == HdTokens->power) {
        TF_WARN("Power basis is deprecated: '%s'", id.GetText());
        return MakeSceneCurve(kSceneCurveLinear);
    }
    TF_CODING_ERROR("Unknown curveBasis %s\n", basis.GetText());
    return nullptr;
}

// Fills the item that _GenerateBasisCurves has just created. Input that fails a check leaves
// `curve` null and so adds no tubes, but the item still gets its material and is filed.
void HdQuorelBasisCurves::_BuildTubes(HdSceneDelegate* delegate, const SdfPath& materialId)
{
    const SdfPath& id = GetId();
    OutputScenePrimitive& primitive = *_primitive;
    const SceneGeometrySettings& settings = _primvars.Settings();

    HdQuorelPrimvars::PrimvarSource source;
    // Points come from the delegate first; the primvar source is consulted only when the delegate
    // returns something other than a Vec3f array.
    const VtValue authored = delegate->Get(id, HdTokens->points);
    const VtVec3fArray points = authored.IsHolding<VtVec3fArray>()
                                    ? authored.UncheckedGet<VtVec3fArray>()
                                    : ArrayOf<GfVec3f>(_primvars.PointPrimvarSource(source), source);
    const size_t pointCount = points.size();

    VtFloatArray widths = ArrayOf<float>(_primvars.FindDataPrimvarSource(HdTokens->widths, source), source);
    // One width applies to the whole prim, and otherwise there must be one per point. With 10
    // points, sizes 1 and 10 are accepted, while 4 is reported and dropped, leaving the default
    // width.
    if (widths.size() >= 2 && widths.size() != pointCount) {
        TF_WARN("<%s> primvar 'widths' size (%zu) did not match expected (%zu)", id.GetText(), widths.size(),
                pointCount);
        widths = VtFloatArray();
    }
    VtVec2fArray uvs = ArrayOf<GfVec2f>(_primvars.TexturePrimvarSource(source), source);
    if (!uvs.empty() && uvs.size() != pointCount) {
        TF_WARN("<%s> primvar 'st' size (%zu) did not match expected (%zu)", id.GetText(), uvs.size(), pointCount);
        uvs = VtVec2fArray();
    }
    const VtVec3fArray normals = ArrayOf<GfVec3f>(_primvars.NormalPrimvarSource(source), source);
    if (!normals.empty() && normals.size() != pointCount)
        TF_WARN("<%s> primvar 'normals' size (%zu) did not match expected (%zu)", id.GetText(), normals.size(),
                pointCount);

    // Every vertex names a point: the indices when there are any.
    const VtIntArray& indices = _topology.GetCurveIndices();
    const size_t vertexTotal = indices.empty() ? pointCount : indices.size();
    const auto pointIndex = [&](size_t vertex) {
        return indices.empty() ? vertex : static_cast<size_t>(indices[vertex]);
    };
    bool valid = true;
    // Checked once here so that the sweep can use pointIndex to read points, widths and uvs
    // without testing bounds again.
    for (int index : indices) {
        if (index < 0 || static_cast<size_t>(index) >= pointCount) {
            TF_WARN("<%s> curve index (%d) outside the points (%zu)", id.GetText(), index, pointCount);
            valid = false;
            break;
        }
    }
    for (int count : _topology.GetCurveVertexCounts()) {
        if (valid && count < 0) {
            TF_WARN("<%s> curve vertex count (%d) is negative", id.GetText(), count);
            valid = false;
        }
    }

    size_t expected = 0;
    // The counts are summed only after the checks above have passed; the unique_ptr takes
    // ownership of the raw pointer.
    std::unique_ptr<SceneCurve> curve(valid ? _MakeCurve(expected) : nullptr);
    if (curve && vertexTotal != expected) {
        TF_WARN("<%s> curve 'points' size (%zu) did not match expected (%zu)", id.GetText(), pointCount, expected);
        curve.reset();
    }

    if (curve) {
        // A periodic curve closes back to its first vertex, one segment more.
        const bool periodic = _topology.GetCurveWrap() == HdTokens->periodic;
        const int level = std::max(settings.subdivisionLevel, 0);
        // The level doubles the sampling along and around the curve. Level 2 gives 4 steps per
        // segment, a dt of 0.25 and a ring of 8, so an open curve of 4 vertices has 3 * 4 = 12
        // segments and a periodic one 16.
        const size_t steps = size_t(1) << level;
        const double dt = 1.0 / double(steps);
        const unsigned ring = 2u << level;
        const auto segments = [&](size_t count) { return (periodic ? count : count - 1) * steps; };

        size_t totalSegments = 0;
        size_t built = 0;
        size_t start = 0;
        for (int count : _topology.GetCurveVertexCounts()) {
            const size_t p = static_cast<size_t>(count);
            // Both loops must apply this same test, or the reservation would not match the tubes
            // built. Requiring two vertices also keeps `count - 1` from reaching zero. `start`
            // advances past skipped curves too, so later ones keep their own vertices.
            if (p >= 2 && start + p <= vertexTotal) {
                totalSegments += segments(p);
                ++built;
            }
            start += p;
        }
        primitive.ReserveCylinders(totalSegments, 2 * built, ring);

        start = 0;
        for (int count : _topology.GetCurveVertexCounts()) {
            const size_t p = static_cast<size_t>(count);
            if (p >= 2 && start + p <= vertexTotal) {
                // One evaluator serves all curves in turn: it is loaded, sampled and then cleared,
                // so that no points carry over into the next curve.
                curve->SetLoop(periodic);
                curve->SetDefaultWidth(settings.defaultHairThickness);
                for (size_t v = start; v < start + p; ++v) {
                    const size_t i = pointIndex(v);
                    curve->AddPoint(ToVec3(points[i]));
                    if (!uvs.empty())
                        curve->AddUV(Vec2(uvs[i][0], uvs[i][1]));
                    if (widths.size() == 1)
                        curve->AddWidth(widths[0]);
                    else if (!widths.empty())
                        curve->AddWidth(widths[i]);
                }
                const size_t m = segments(p);
                const auto at = [&](size_t k) { return curve->Point(double(k) * dt); };
                // Halved because the tube takes a radius: a width of 0.2 becomes 0.1.
                const auto width = [&](size_t k) { return curve->Width(double(k) * dt) / 2.0f; };
                const auto uvw = [&](size_t k) { return curve->UVW(double(k) * dt); };
                // The first ring has only a forward direction, the last only a backward one, and
                // those between get both. With a single segment the loop does not run, and the
                // tube is just its start and finish.
                primitive.StartTube(at(0), Minus(at(1), at(0)), width(0), uvw(0), ring);
                for (size_t k = 1; k < m; ++k)
                    primitive.ContinueTube(at(k), Minus(at(k), at(k - 1)), Minus(at(k + 1), at(k)), width(k), uvw(k));
                primitive.FinishTube(at(m), Minus(at(m), at(m - 1)), width(m), uvw(m));
                curve->Clear();
            }
            start += p;
        }
    }

    primitive.ClearMaterials();
    bool found = false;
    OutputSceneMaterial* material = _BoundMaterial(delegate, materialId, found);
    // The default stands in when nothing is bound, when the id names no material prim, or when
    // that prim has no output material yet.
    primitive.AddMaterial(material != nullptr ? material : primitive.GetDefaultMaterial());
    primitive.Update();
    primitive.SetTransformationDirty();
}

PXR_NAMESPACE_CLOSE_SCOPE
