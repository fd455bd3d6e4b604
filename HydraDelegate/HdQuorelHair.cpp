/*
 * Turns a Hydra basis-curves prim into one renderer hair item and keeps it current between Syncs.
 * _GenerateHair first refreshes the cached topology, primvars and refine level, noting in one flag
 * whether the item must be refilled; if so, the item is emptied and _FillHair lends it everything
 * again. The lending methods hand over pointers into arrays the prim holds, not copies, so
 * replacing an array calls for a refill. Points are lent first, because their count decides which
 * sizes of widths, UVs, colours and data are accepted. Instancing, transform and visibility are
 * applied outside the refill.
 */
#include "HydraDelegate/HdQuorelHair.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/range3d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/vt/types.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

using Vec2 = SceneMesh::Vec2;
using Vec3 = SceneMesh::Vec3;
using Vec4 = QuorelVec::Vec4<float>;
// The pointer casts in As and _LendColors read host vectors as scene vectors, so a size mismatch
// has to stop the build rather than shift every element after the first.
static_assert(sizeof(GfVec2f) == sizeof(Vec2) && sizeof(GfVec3f) == sizeof(Vec3) && sizeof(GfVec4f) == sizeof(Vec4),
              "host and scene vectors share one layout");

// Reinterprets the array in place without copying an element; the pointer is good only while some
// VtArray still holds that storage.
template <class To, class From>
const To* As(const VtArray<From>& array)
{
    return reinterpret_cast<const To*>(array.cdata());
}

// Rests on both enumerations numbering their values alike, so reordering either one would silently
// change how primvars are spread over the curves.
EInterpolationType Interpolation(HdInterpolation interpolation)
{
    return static_cast<EInterpolationType>(static_cast<int>(interpolation));
}

// Where unsigned long has 32 bits, the cast keeps just the low half of a 64-bit hash.
unsigned long Hash(const VtValue& value)
{
    return static_cast<unsigned long>(value.GetHash());
}

// Hydra's refine levels run from 0 to 4; anything else draws unrefined.
int RefineLevel(int level)
{
    // Out-of-range levels fall back to zero instead of being clamped: 4 stays 4, but 5 and -1 both
    // give 0.
    return level < 0 || level > 4 ? 0 : level;
}

} // namespace

HdQuorelHair::HdQuorelHair(const SdfPath& id) : HdQuorelGeometryPrim<HdBasisCurves>(id) {}

// The hair goes first, since its material list may still name the instance material. Both pointers
// are tested because a prim that was never synced has no item, and one without instance colours
// has no material of its own.
HdQuorelHair::~HdQuorelHair()
{
    if (_hair != nullptr)
        _hair->RemoveItem();
    if (_instanceMaterial != nullptr)
        _instanceMaterial->RemoveItem();
}

void HdQuorelHair::Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
                        const TfToken& reprToken)
{
    (void)reprToken;
    // The callback tests the dirty bits one by one, so they must still be set when it runs.
    _Sync(delegate, renderParam, dirtyBits, [&] { _GenerateHair(delegate, dirtyBits); });
}

// Works in a fixed order: refresh the cached inputs, empty or create the item, settle instancing,
// refill, then transform and visibility. The steps before the refill may each raise the rebuild
// flag, so none of them can move behind it.
void HdQuorelHair::_GenerateHair(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits)
{
    const SdfPath& id = GetId();
    bool visible = _SyncVisibility(delegate, dirtyBits);
    const SdfPath materialId = delegate->GetMaterialId(id);
    // A first Sync has no item, so it fills one whatever the bits say. The material is attached in
    // _FillHair, which is why a new binding also needs a refill.
    bool rebuild = _hair == nullptr || (*dirtyBits & HdChangeTracker::DirtyMaterialId) != 0;

    SceneGeometrySettings& settings = _primvars.Settings();
    if (HdChangeTracker::IsDisplayStyleDirty(*dirtyBits, id)) {
        const int level = RefineLevel(GetDisplayStyle(delegate).refineLevel);
        // A dirty display style whose refine level comes out the same does not cost a refill. The
        // level is kept in the primvar settings, which _FillHair copies to the item.
        if (level != settings.subdivisionLevel) {
            settings.subdivisionLevel = level;
            rebuild = true;
        }
    }
    if (HdChangeTracker::IsTopologyDirty(*dirtyBits, id)) {
        _topology = GetBasisCurvesTopology(delegate);
        // One hash covers both topology arrays; _FillHair passes it with the indices and with the
        // vertex counts.
        _topologyHash = _topology.ComputeHash();
        rebuild = true;
    }
    // The dirty test comes first, so the primvar store is only asked to update when a primvar bit
    // is set, and its answer decides whether a refill follows.
    if (HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, id) && _primvars.UpdatePrimvarSources(delegate, id, dirtyBits))
        rebuild = true;

    if (rebuild && _hair != nullptr) {
        // By now the topology or primvars the item points into may have been replaced, so its
        // borrowed pointers are dropped before anything else uses it. The item itself is reused,
        // not recreated.
        _hair->SetDirty();
        _hair->ClearMeshArrays();
    } else if (rebuild) {
        _hair = new OutputSceneHair(_outputScene);
    }
    OutputSceneHair& hair = *_hair;
    if (rebuild) {
        hair.SetPath(id.GetString());
        hair.SetName(id.GetName());
        hair.SetPrimId(GetPrimId());
    }

    _SyncInstancing(delegate, dirtyBits);
    _PlaceInstances(hair);
    if (_InstancingHides())
        visible = false;
    // The lending call stands first in the condition so that it runs on every Sync, even when a
    // rebuild is already due. If it alone asks for a refill, the item has not been emptied yet, so
    // that is done here.
    if (_LendInstanceColors(hair) && !rebuild) {
        hair.SetDirty();
        hair.ClearMeshArrays();
        rebuild = true;
    }

    if (rebuild)
        _FillHair(delegate, materialId, _hasInstanceColors);

    // Independent of the refill: a prim that merely moved gets new transform samples and keeps its
    // lent arrays.
    if (HdChangeTracker::IsTransformDirty(*dirtyBits, id)) {
        _SampleTransform(delegate);
        _SetTransformation(hair);
    }
    // Set last, because hidden instancing can overrule the visibility read at the top.
    hair.SetVisible(visible);
}

// Expects an item whose arrays are empty, and fills it completely; the widths, UVs, colours and
// data are checked against the point count returned by _LendPoints. If that count is 0, arrays can
// still fit by index count, for instance.
void HdQuorelHair::_FillHair(HdSceneDelegate* delegate, const SdfPath& materialId, bool instanceColors)
{
    OutputSceneHair& hair = *_hair;
    // The arrays were emptied by ClearMeshArrays or never lent.
    const VtIntArray& indices = _topology.GetCurveIndices();
    const VtIntArray& counts = _topology.GetCurveVertexCounts();
    hair.AddVertexIndices(indices.cdata(), static_cast<unsigned long>(indices.size()), _topologyHash);
    hair.AddVertexCounts(counts.cdata(), static_cast<unsigned long>(counts.size()), _topologyHash);

    hair.settings = _primvars.Settings();
    const GfRange3d extent = GetExtent(delegate);
    const GfVec3d& lo = extent.GetMin();
    const GfVec3d& hi = extent.GetMax();
    hair.SetExtent(Vec3(float(lo[0]), float(lo[1]), float(lo[2])), Vec3(float(hi[0]), float(hi[1]), float(hi[2])));

    const size_t pointCount = _LendPoints(delegate);
    _LendWidths(pointCount);
    _LendTextureCoordinates(pointCount);
    _LendColors(pointCount);
    _LendData(pointCount);
    _SetCurveKind();
    _SetMaterial(delegate, materialId, instanceColors);

    // Comes after the arrays, the curve kind and the material are all in place, so the item is
    // updated from a complete description.
    hair.Update();
    hair.SetTransformationDirty();
}

// Prefers a pair of shutter samples and otherwise lends the stored static points. Returns 0 when
// neither can be used, in which case no positions were lent.
size_t HdQuorelHair::_LendPoints(HdSceneDelegate* delegate)
{
    const SdfPath& id = GetId();
    OutputSceneHair& hair = *_hair;
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.FindPrimvarSource(HdTokens->points, source) && !_primvars.PointPrimvarSource(source))
        return 0;

    size_t expected = _topology.GetNumPoints();
    // With a single motion sample the stored value is enough. Otherwise the first and last shutter
    // samples are lent and those between are ignored. Sampling overwrites the member that the item
    // may have borrowed from, which is possible here because the item was emptied before the
    // refill.
    if (_outputScene->MotionBlurSamples() != 1) {
        delegate->SamplePrimvar(id, source.name, &_pointSamples);
        if (_pointSamples.count >= 2) {
            const VtValue& first = _pointSamples.values[0];
            const VtValue& last = _pointSamples.values[_pointSamples.count - 1];
            if (first.IsHolding<VtVec3fArray>() && last.IsHolding<VtVec3fArray>()) {
                const VtVec3fArray& open = first.UncheckedGet<VtVec3fArray>();
                const VtVec3fArray& close = last.UncheckedGet<VtVec3fArray>();
                const size_t n = open.size();
                // Both ends must have equal length, and must match the topology when it states a
                // point count. With 12 points expected, 12 and 12 are lent; 12 and 10 are reported
                // and the static points are tried instead.
                if ((expected == 0 || n == expected) && close.size() == n) {
                    hair.AddVertexPositions(As<Vec3>(open), As<Vec3>(close), static_cast<unsigned long>(n),
                                            Hash(first), Hash(last));
                    return n;
                }
                TF_WARN("<%s> primvar 'points' size (%zu) did not match expected (%zu)", id.GetText(), n,
                        expected == 0 ? n : expected);
                // Without a count from the topology, the opening sample sets the size the static
                // points must have.
                if (expected == 0)
                    expected = n;
            } else {
                TF_WARN("<%s> primvar 'points' type (%s) did not match expected <VtVec3fArray>", id.GetText(),
                        (first.IsHolding<VtVec3fArray>() ? last : first).GetTypeName().c_str());
            }
        }
    }

    if (!source.value.IsHolding<VtVec3fArray>()) {
        TF_WARN("<%s> primvar 'points' type (%s) did not match expected <VtVec3fArray>", id.GetText(),
                source.value.GetTypeName().c_str());
        return 0;
    }
    const VtVec3fArray& points = source.value.UncheckedGet<VtVec3fArray>();
    const size_t n = points.size();
    // An expected count of 0 means nothing is known to compare with, so any size passes.
    if (expected != 0 && n != expected) {
        TF_WARN("<%s> primvar 'points' size (%zu) did not match expected (%zu)", id.GetText(), n, expected);
        return 0;
    }
    // The store keeps this array while the primvar is unchanged.
    hair.AddVertexPositions(As<Vec3>(points), static_cast<unsigned long>(n), Hash(source.value));
    return n;
}

void HdQuorelHair::_LendWidths(size_t pointCount)
{
    const SdfPath& id = GetId();
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.FindPrimvarSource(HdTokens->widths, source) && !_primvars.NormalPrimvarSource(source))
        return;
    if (!source.value.IsHolding<VtFloatArray>()) {
        TF_WARN("<%s> primvar 'widths' type (%s) did not match expected <VtFloatArray>", id.GetText(),
                source.value.GetTypeName().c_str());
        return;
    }
    const VtFloatArray& widths = source.value.UncheckedGet<VtFloatArray>();
    const size_t n = widths.size();
    const size_t indexCount = _topology.GetCurveIndices().size();
    // Tested before the sizes, because curves without indices have an index count of 0, which an
    // empty array would otherwise match.
    if (n == 0)
        return;
    // One width applies to the whole prim, whatever interpolation it was declared with.
    if (n == 1)
        _hair->AddVertexWidths(widths.cdata(), 1, Hash(source.value), kInterpolationConstant);
    else if (n == pointCount || n == indexCount)
        _hair->AddVertexWidths(widths.cdata(), static_cast<unsigned long>(n), Hash(source.value),
                               Interpolation(source.interpolation));
    else
        TF_WARN("<%s> primvar 'widths' size (%zu) did not match expected (%zu)", id.GetText(), n, indexCount);
}

void HdQuorelHair::_LendTextureCoordinates(size_t pointCount)
{
    const SdfPath& id = GetId();
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.TexturePrimvarSource(source))
        return;
    const size_t indexCount = _topology.GetCurveIndices().size();
    const auto fits = [&](size_t n) {
        // An empty array is accepted without a warning and lent with a count of 0.
        if (n == indexCount || n == 0 || n == pointCount)
            return true;
        TF_WARN("<%s> primvar 'st' size (%zu) did not match expected (%zu)", id.GetText(), n, indexCount);
        return false;
    };
    const EInterpolationType interpolation = Interpolation(source.interpolation);
    if (source.value.IsHolding<VtVec2fArray>()) {
        const VtVec2fArray& uvs = source.value.UncheckedGet<VtVec2fArray>();
        if (fits(uvs.size()))
            _hair->AddVertexUVs(As<Vec2>(uvs), static_cast<unsigned long>(uvs.size()), Hash(source.value),
                                interpolation);
    } else if (source.value.IsHolding<VtVec3fArray>()) {
        const VtVec3fArray& uvws = source.value.UncheckedGet<VtVec3fArray>();
        if (fits(uvws.size()))
            _hair->AddVertexUVWs(As<Vec3>(uvws), static_cast<unsigned long>(uvws.size()), Hash(source.value),
                                 interpolation);
    } else {
        TF_WARN("<%s> primvar 'st' type (%s) did not match expected <VtVec2fArray>", id.GetText(),
                source.value.GetTypeName().c_str());
    }
}

void HdQuorelHair::_LendColors(size_t pointCount)
{
    const SdfPath& id = GetId();
    OutputSceneHair& hair = *_hair;
    // The mesh's own grey, unless a colour replaces it: a removed displayColor
    // must not leave its last value behind.
    hair.color = Vec3(0.18f, 0.18f, 0.18f);
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.FindPrimvarSource(HdTokens->displayColor, source) && !_primvars.ColorPrimvarSource(source))
        return;
    const unsigned long hash = Hash(source.value);
    if (source.value.IsHolding<VtVec3fArray>()) {
        const VtVec3fArray& colors = source.value.UncheckedGet<VtVec3fArray>();
        const size_t n = colors.size();
        const size_t indexCount = _topology.GetCurveIndices().size();
        const size_t curveCount = _topology.GetCurveVertexCounts().size();
        // Tested before the other sizes: on a prim with one curve a single colour also equals the
        // curve count, and would then keep its declared interpolation instead of becoming
        // constant.
        if (n == 1) {
            hair.color = As<Vec3>(colors)[0];
            hair.AddVertexColors(As<Vec3>(colors), 1, hash, kInterpolationConstant);
        } else if (n == 0 || n == indexCount || n == pointCount || n == curveCount) {
            hair.AddVertexColors(As<Vec3>(colors), static_cast<unsigned long>(n), hash,
                                 Interpolation(source.interpolation));
        } else {
            TF_WARN("<%s> primvar 'colors' size (%zu) did not match expected (%zu)", id.GetText(), n, curveCount);
        }
    } else if (source.value.IsHolding<GfVec3f>()) {
        // Copied into the member because the local source ends with this method, while the item
        // goes on pointing at the colour.
        _constantColor = source.value.UncheckedGet<GfVec3f>();
        hair.color = Vec3(_constantColor[0], _constantColor[1], _constantColor[2]);
        hair.AddVertexColors(reinterpret_cast<const Vec3*>(&_constantColor), 1, hash, kInterpolationConstant);
    } else {
        TF_WARN("<%s> primvar 'colors' type (%s) did not match expected <VtVec3fArray>", id.GetText(),
                source.value.GetTypeName().c_str());
    }
}

namespace {

// Lends `source` as a float primvar of `extra` when it holds an array of `T`
// whose size is one of `sizes` (1, the point count, the curve count, the index
// count); false when it holds another type.
template <class T, class Scene>
bool LendData(const HdQuorelPrimvars::PrimvarSource& source, const size_t (&sizes)[4], const SdfPath& id,
              SceneHashVectors& extra,
              void (SceneHashVectors::*add)(std::string const&, Scene const*, unsigned long, unsigned long,
                                            unsigned long long))
{
    if (!source.value.IsHolding<VtArray<T>>())
        return false;
    const VtArray<T>& data = source.value.UncheckedGet<VtArray<T>>();
    const size_t n = data.size();
    // The size is matched against the whole list, but the warning quotes just the point count.
    // Returning true after it means "type recognised", which keeps the caller from adding a type
    // warning for the same primvar.
    if (std::find(std::begin(sizes), std::end(sizes), n) == std::end(sizes)) {
        TF_WARN("<%s> primvar 'data' size (%zu) did not match expected (%zu)", id.GetText(), n, sizes[1]);
        return true;
    }
    (extra.*add)(source.name.GetString(), As<Scene>(data), static_cast<unsigned long>(n), Hash(source.value),
                 static_cast<unsigned long long>(source.interpolation));
    return true;
}

} // namespace

void HdQuorelHair::_LendData(size_t pointCount)
{
    const SdfPath& id = GetId();
    SceneHashVectors& extra = _hair->extraPrimvars;
    std::vector<HdQuorelPrimvars::PrimvarSource> data;
    _primvars.DataPrimvars(data);
    const size_t sizes[4] = {1, pointCount, _topology.GetCurveVertexCounts().size(),
                             _topology.GetCurveIndices().size()};
    for (const HdQuorelPrimvars::PrimvarSource& source : data) {
        // Widths reach the item as widths only.
        if (source.name == HdTokens->widths)
            continue;
        // A value holds one array type, so at most one of these calls acts, and the chain stops
        // there.
        const bool lent = LendData<GfVec4f, Vec4>(source, sizes, id, extra, &SceneHashVectors::AddFloat4Data) ||
                          LendData<GfVec3f, Vec3>(source, sizes, id, extra, &SceneHashVectors::AddFloat3Data) ||
                          LendData<GfVec2f, Vec2>(source, sizes, id, extra, &SceneHashVectors::AddFloat2Data) ||
                          LendData<float, float>(source, sizes, id, extra, &SceneHashVectors::AddFloatData);
        if (!lent)
            TF_WARN("<%s> primvar 'data' type (%s) did not match expected <VtVec3fArray> or <VtFloatArray>",
                    id.GetText(), source.value.GetTypeName().c_str());
    }
}

// Maps the topology's tokens to the renderer's curve kind. The basis matters for cubic curves
// alone; unknown bases are reported and fall back to cubic, unknown types to linear, so curveType
// is set on every path.
void HdQuorelHair::_SetCurveKind()
{
    const SdfPath& id = GetId();
    OutputSceneHair& hair = *_hair;
    const TfToken& type = _topology.GetCurveType();
    const TfToken& basis = _topology.GetCurveBasis();
    if (type == HdTokens->cubic) {
        if (basis == HdTokens->cubic) {
            hair.curveType = kSceneCurveCubic;
        } else if (basis == HdTokens->bspline) {
            hair.curveType = kSceneCurveBSpline;
        } else if (basis == HdTokens->bezier) {
            hair.curveType = kSceneCurveBezier;
        } else if (basis == HdTokens->catmullRom) {
            hair.curveType = kSceneCurveCatmulRom;
        } else if (basis == HdTokens->hermite) {
            TF_WARN("Hermite basis is deprecated: '%s'", id.GetText());
            hair.curveType = kSceneCurveHermite;
        } else if (basis == HdTokens->power) {
            TF_WARN("Power basis is deprecated: '%s'", id.GetText());
            hair.curveType = kSceneCurveCubic;
        } else {
            TF_CODING_ERROR("Unsupported curveBasis %s '%s'\n", basis.GetText(), id.GetText());
            hair.curveType = kSceneCurveCubic;
        }
    } else {
        if (type != HdTokens->linear)
            TF_CODING_ERROR("Unsupported curveType %s\n", type.GetText());
        hair.curveType = kSceneCurveLinear;
    }

    const TfToken& wrap = _topology.GetCurveWrap();
    hair.loop = wrap == HdTokens->periodic;
    // Any other wrap is reported and leaves the curves unlooped.
    if (!hair.loop && wrap != HdTokens->nonperiodic)
        TF_CODING_ERROR("Unsupported curveWrap %s\n", wrap.GetText());
}

void HdQuorelHair::_SetMaterial(HdSceneDelegate* delegate, const SdfPath& materialId, bool instanceColors)
{
    OutputSceneHair& hair = *_hair;
    // Emptied first, so that the item no longer lists the instance material when it is removed
    // below, and so that refills do not pile up materials.
    hair.ClearMaterials();
    bool found = false;
    OutputSceneMaterial* material = _BoundMaterial(delegate, materialId, found);
    if (material != nullptr && instanceColors) {
        // A material of its own, reused from refill to refill, so that the
        // per-instance colours reach it without touching the shared one.
        _ProcessInstanceMaterial(delegate, materialId, _instanceMaterial);
        material = _instanceMaterial;
    } else if (_instanceMaterial != nullptr) {
        _instanceMaterial->RemoveItem();
        _instanceMaterial = nullptr;
    }
    // Without a bound material the item gets its own default, so the list just cleared is filled
    // again either way.
    hair.AddMaterial(material != nullptr ? material : hair.GetDefaultMaterial());
}

PXR_NAMESPACE_CLOSE_SCOPE
