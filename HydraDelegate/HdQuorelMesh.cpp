/*
 * Turns a Hydra mesh prim into an item of the renderer's output scene, lending USD's arrays to it
 * in place. A sync runs from Sync into _GenerateMesh, which first stores changed settings, tags,
 * topology and primvars and learns from them whether the item must be rebuilt. Instances come
 * next, then a refill of the whole content if one is due, then the transform, and the item is
 * filed once all that is set. The primvar store, the kept topology and tags and the list of lent
 * hashes carry over from sync to sync; that list also keeps the lent primvar storage alive.
 */
#include "HydraDelegate/HdQuorelMesh.h"

#include "HydraDelegate/HdQuorelMaterial.h"
#include "HydraDelegate/HdQuorelRenderParam.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/repr.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"
#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/range3d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/vt/types.h"

#include <algorithm>
#include <memory>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

using Vec2 = QuorelVec::Vec2<float>;
using Vec3 = QuorelVec::Vec3<float>;
using Vec4 = QuorelVec::Vec4<float>;

// The item views USD's vectors and matrices in place.
static_assert(sizeof(GfVec2f) == sizeof(Vec2) && sizeof(GfVec3f) == sizeof(Vec3) && sizeof(GfVec4f) == sizeof(Vec4),
              "USD vectors and renderer vectors differ in layout");
// _GenerateMesh and _SyncInstances pass matrices on as bare doubles, and an array of them is
// stepped through at a stride of 16, so padding would shift every matrix after the first.
static_assert(sizeof(GfMatrix4d) == 16 * sizeof(double), "GfMatrix4d is not 16 packed doubles");

// The colour a mesh without colours is drawn in (the item's initial colour).
const Vec3 kGrey(0.18f, 0.18f, 0.18f);

// What a lent hash is kept under: the view it went to, and the primvar.
enum _Slot : int { _SlotPoints, _SlotOpen, _SlotClose, _SlotNormals, _SlotTexture, _SlotColors, _SlotData };

// Compares the storage pointer and the length, not the elements, so the cost does not grow with
// the array. Equal contents in two separate allocations count as different, which costs a rehash
// but no wrong match.
template <class T>
bool _SameArray(const VtValue& a, const VtValue& b)
{
    if (!a.IsHolding<VtArray<T>>() || !b.IsHolding<VtArray<T>>())
        return false;
    const VtArray<T>& x = a.UncheckedGet<VtArray<T>>();
    const VtArray<T>& y = b.UncheckedGet<VtArray<T>>();
    return x.cdata() == y.cdata() && x.size() == y.size();
}

// Both hold one array storage of a lendable type (the store keeps an
// unchanged primvar's value, and with it its storage).
bool _SameStorage(const VtValue& a, const VtValue& b)
{
    // A value of a type not listed here, such as a single GfVec3f colour, gives false and is
    // hashed again at each refill.
    return _SameArray<GfVec3f>(a, b) || _SameArray<GfVec2f>(a, b) || _SameArray<float>(a, b) ||
           _SameArray<GfVec4f>(a, b);
}

// The caller must have checked that `value` holds VtArray<T>, since the get is unchecked. The
// pointer leads into the array's shared storage and outlives a local `value` because _Hash keeps a
// copy of it in `_hashes`.
template <class T, class Out>
const Out* _Elements(const VtValue& value)
{
    return reinterpret_cast<const Out*>(value.UncheckedGet<VtArray<T>>().cdata());
}

// A plain cast: it relies on both enums giving the same number to the same interpolation, so a
// change to either must keep them in step.
EInterpolationType _Interpolation(HdInterpolation interpolation)
{
    return static_cast<EInterpolationType>(interpolation);
}

// The point count a vertex-rate array of `size` elements is lent with, or
// `size` itself: arrays as long as a points array longer than the topology
// needs are cut to the topology's points, as the points are.
size_t _VertexCount(size_t size, const HdQuorelPrimvars::PrimvarSource& source, size_t pointCount,
                    size_t pointsLength)
{
    // With 8 points in the topology and 10 in the points array, a vertex-rate array of 10 is lent
    // as 8. One of 12 stays 12 and is left to the caller's size check, and a face-varying array of
    // 10 stays 10.
    const bool perPoint = source.interpolation == HdInterpolationVertex ||
                          source.interpolation == HdInterpolationVarying;
    return perPoint && pointsLength > pointCount && size == pointsLength ? pointCount : size;
}

// An absent rule counts as edgeAndCorner and gives 3, while an unknown one warns and gives 1, the
// same as `none`.
int _BoundaryInterpolation(const TfToken& rule)
{
    const auto& t = *PxOsdOpenSubdivTokens;
    if (rule.IsEmpty() || rule == t.edgeAndCorner)
        return 3;
    if (rule == t.none)
        return 1;
    if (rule == t.edgeOnly)
        return 2;
    TF_WARN("Invalid InterpolateBoundary Token: %s", rule.GetText());
    return 1;
}

// cornersPlus1 and cornersPlus2 both give 3 and differ only in `propagateCorners`, so the two
// results have to be stored together. An absent or unknown rule also gives 3, with the flag false.
int _FaceVaryingInterpolation(const TfToken& rule, bool* propagateCorners)
{
    const auto& t = *PxOsdOpenSubdivTokens;
    *propagateCorners = false;
    if (rule.IsEmpty() || rule == t.cornersPlus1)
        return 3;
    if (rule == t.all)
        return 1;
    if (rule == t.cornersOnly)
        return 5;
    if (rule == t.cornersPlus2) {
        *propagateCorners = true;
        return 3;
    }
    if (rule == t.none)
        return 2;
    if (rule == t.boundaries)
        return 4;
    TF_WARN("Invalid FaceVaryingLinearInterpolation Token: %s", rule.GetText());
    return 3;
}

// The result reaches the settings through _Scheme, which uses it for catmullClark and drops it for
// the other schemes.
int _TriangleRule(const TfToken& rule)
{
    const auto& t = *PxOsdOpenSubdivTokens;
    if (rule.IsEmpty() || rule == t.catmullClark)
        return 1;
    if (rule == t.smooth)
        return 4;
    TF_WARN("Invalid TriangleSubdivisionRule Token: %s", rule.GetText());
    return 1;
}

// The triangle rule is folded into the scheme number: catmullClark gives 1 with the default rule
// and 4 with `smooth`, while loop gives 2 and bilinear 3 whatever the rule. An absent or unknown
// scheme gives 0.
int _Scheme(const TfToken& scheme, int triangleRule)
{
    const auto& t = *PxOsdOpenSubdivTokens;
    if (scheme.IsEmpty() || scheme == t.none)
        return 0;
    if (scheme == t.catmullClark)
        return triangleRule;
    if (scheme == t.loop)
        return 2;
    if (scheme == t.bilinear)
        return 3;
    TF_WARN("Invalid Refinement Scheme Token: %s", scheme.GetText());
    return 0;
}

// Tells the caller whether the write changed anything, so that an equal value need not cause a
// rebuild.
template <class T>
bool _StoreIfChanged(T& field, const T& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

HdQuorelMesh::HdQuorelMesh(const SdfPath& id) : HdMesh(id) {}

// The item exists only once a sync has got as far as creating it, hence the null check. Its
// materials are let go before it leaves the scene.
HdQuorelMesh::~HdQuorelMesh()
{
    if (_outputMesh != nullptr) {
        _outputMesh->ClearMaterials();
        _outputMesh->RemoveItem();
    }
}

// The first sync sees every bit set, so it pulls the tags, topology, primvars and transform that
// the new item is filled from.
HdDirtyBits HdQuorelMesh::GetInitialDirtyBitsMask() const
{
    return HdChangeTracker::AllDirty;
}

// A render tag can change without a sync of the mesh, so visibility is worked out again here.
// `_placed` is the last sync's answer from _SyncInstances: without it, a mesh with no instance to
// draw would show up when its tag changes.
void HdQuorelMesh::UpdateRenderTag(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam)
{
    HdMesh::UpdateRenderTag(sceneDelegate, renderParam);
    auto* param = static_cast<HdQuorelRenderParam*>(renderParam);
    if (_outputMesh == nullptr || param == nullptr)
        return;
    const bool visible = IsVisible() && GetRenderTag() != HdRenderTagTokens->hidden && _placed;
    // An unchanged visibility returns early, so the scene is not marked changed for nothing.
    if (visible == _outputMesh->Visible())
        return;
    _outputMesh->SetVisible(visible);
    if (OutputScene* scene = param->CountSceneChange())
        scene->sceneChanged.store(true, std::memory_order_relaxed);
}

// No bit implies another: _GenerateMesh tests each kind of change by itself.
HdDirtyBits HdQuorelMesh::_PropagateDirtyBits(HdDirtyBits bits) const
{
    return bits;
}

// Registers the token once with an empty repr. No draw items are made, as the geometry goes to the
// output scene in Sync.
void HdQuorelMesh::_InitRepr(const TfToken& reprToken, HdDirtyBits* dirtyBits)
{
    (void)dirtyBits;
    if (std::find_if(_reprs.begin(), _reprs.end(), _ReprComparator(reprToken)) == _reprs.end())
        _reprs.emplace_back(reprToken, HdReprSharedPtr());
}

void HdQuorelMesh::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
                        const TfToken& reprToken)
{
    (void)reprToken;
    _outputScene = HdQuorelRenderParam::BeginSync(sceneDelegate, renderParam);
    // Leaves before the dirty bits are cleared, so the pending changes are not lost.
    if (_outputScene == nullptr)
        return;
    _GenerateMesh(sceneDelegate, dirtyBits);
    _outputScene->sceneChanged.store(true, std::memory_order_relaxed);
    *dirtyBits = HdChangeTracker::Clean;
}

// Runs in a fixed order: stored inputs, creation of the item, instances, refill, transform,
// filing. _SyncInstances and _Refill both use `_outputMesh` without a check, so neither may move
// above its creation.
void HdQuorelMesh::_GenerateMesh(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits)
{
    const SdfPath& id = GetId();
    _path = id.GetString();

    if (HdChangeTracker::IsVisibilityDirty(*dirtyBits, id))
        _UpdateVisibility(sceneDelegate, dirtyBits);
    bool visible = IsVisible() && GetRenderTag(sceneDelegate) != HdRenderTagTokens->hidden;

    const SdfPath materialId = sceneDelegate->GetMaterialId(id);
    SetMaterialId(materialId);

    // Materials are assigned in _Refill alone, so a new material binding needs a rebuild even when
    // the geometry is unchanged.
    bool rebuild = _outputMesh == nullptr || (*dirtyBits & HdChangeTracker::DirtyMaterialId) != 0;
    if (HdChangeTracker::IsDisplayStyleDirty(*dirtyBits, id))
        rebuild |= _SyncDisplayStyle(sceneDelegate);
    // The tags must be synced before the topology, because _SyncTopology reads the triangle rule
    // out of `_subdivTags`. The results are joined with |=, which does not short-circuit, so an
    // earlier true does not skip a later sync.
    if (HdChangeTracker::IsSubdivTagsDirty(*dirtyBits, id))
        rebuild |= _SyncSubdivTags(sceneDelegate);
    if (HdChangeTracker::IsTopologyDirty(*dirtyBits, id))
        rebuild |= _SyncTopology(sceneDelegate);
    // After the three above: the store's object keys override what they stored.
    if (HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, id) &&
        _primvars.UpdatePrimvarSources(sceneDelegate, id, dirtyBits))
        rebuild = true;

    if (rebuild) {
        // An existing item is marked dirty before its arrays are dropped, so that a filing on
        // another thread does not compare against it while it is half empty. Path, name and prim
        // id are set only at creation.
        if (_outputMesh != nullptr) {
            _outputMesh->SetDirty();
            _outputMesh->ClearMeshArrays();
        } else {
            _outputMesh = new OutputSceneMesh(_outputScene);
            _outputMesh->SetPath(_path);
            _outputMesh->SetName(id.GetName());
            _outputMesh->SetPrimId(GetPrimId());
        }
    }

    bool colorsChanged = false;
    // Called on each sync, whatever bits are set, because it clears and gathers the instance
    // colours anew. A false result hides the mesh without removing the item.
    _placed = _SyncInstances(sceneDelegate, dirtyBits, &colorsChanged);
    visible &= _placed;
    bool refile = rebuild;
    if (rebuild) {
        _Refill(sceneDelegate, materialId);
    } else if (colorsChanged) {
        // The instance colours are content of the mesh node.
        _outputMesh->SetDirty();
        refile = true;
    }

    if (HdChangeTracker::IsTransformDirty(*dirtyBits, id)) {
        float times[6];
        GfMatrix4d matrices[6];
        // SampleTransform may report more samples than it was given room for. The cap keeps the
        // count within the two arrays of 6.
        const size_t count = std::min<size_t>(6, sceneDelegate->SampleTransform(id, 6, times, matrices));
        const auto* values = reinterpret_cast<const double*>(matrices);
        // Sample times count when meshes are compared, so new times re-file
        // the item, marked dirty first: no filing on another thread compares
        // against it meanwhile. For the same reason a refill files the item
        // only after its transform is set.
        SceneTimeMatrix next = _outputMesh->transform;
        // New matrices at the same sample times leave the item where it is filed. With a refile
        // already due the comparison is skipped, as the item is dirty by then.
        if (!refile && next.Set(count, times, values, 16) && next.times != _outputMesh->transform.times) {
            _outputMesh->SetDirty();
            refile = true;
        }
        _outputMesh->SetTransformation(count, times, values);
    }

    if (refile) {
        _outputMesh->Update();
        _outputMesh->SetTransformationDirty();
    }
    // Set on every sync, even when nothing was filed again, since a change of visibility alone
    // causes no rebuild.
    _outputMesh->SetVisible(visible);
}

// A level outside 0 to 4 becomes 0 and is not clamped to the nearest end: 4 stays 4, but 5 gives
// 0, which _LendCreases treats as no subdivision. Only a changed level asks for a rebuild.
bool HdQuorelMesh::_SyncDisplayStyle(HdSceneDelegate* sceneDelegate)
{
    int level = GetDisplayStyle(sceneDelegate).refineLevel;
    if (level > 4 || level < 0)
        level = 0;
    return _StoreIfChanged(_primvars.Settings().subdivisionLevel, level);
}

// Reports a rebuild even if the three settings come out equal, because the corner and crease
// arrays in the tags may have changed without them. The one hash taken here covers all five of
// those arrays.
bool HdQuorelMesh::_SyncSubdivTags(HdSceneDelegate* sceneDelegate)
{
    _subdivTags = GetSubdivTags(sceneDelegate);
    _subdivTagsHash = _subdivTags.ComputeHash();

    SceneGeometrySettings& settings = _primvars.Settings();
    bool propagateCorners = false;
    const int faceVarying = _FaceVaryingInterpolation(_subdivTags.GetFaceVaryingInterpolationRule(), &propagateCorners);
    _StoreIfChanged(settings.boundaryInterpolation, _BoundaryInterpolation(_subdivTags.GetVertexInterpolationRule()));
    _StoreIfChanged(settings.faceVaryingBoundaryInterpolation, faceVarying);
    _StoreIfChanged(settings.propagateCorners, propagateCorners);
    return true;
}

// Keeps the topology in a member because the item is lent its index and count arrays, which must
// outlive this call. It asks for a rebuild unconditionally, so that the new arrays get lent.
bool HdQuorelMesh::_SyncTopology(HdSceneDelegate* sceneDelegate)
{
    _topology = GetMeshTopology(sceneDelegate);
    _topologyHash = _topology.ComputeHash();

    SceneGeometrySettings& settings = _primvars.Settings();
    const int triangleRule = _TriangleRule(_subdivTags.GetTriangleSubdivision());
    _StoreIfChanged(settings.subdivisionScheme, _Scheme(_topology.GetScheme(), triangleRule));
    _StoreIfChanged(settings.windingFallback, _topology.GetOrientation() == PxOsdOpenSubdivTokens->leftHanded);
    return true;
}

// Returns whether there is anything to place. A mesh without an instancer is drawn once, with an
// instance count of 0; a mesh whose instancer id leads to no HdQuorelInstancer, or whose instancer
// yields no instances, returns false and is hidden.
bool HdQuorelMesh::_SyncInstances(HdSceneDelegate* sceneDelegate, HdDirtyBits* dirtyBits, bool* colorsChanged)
{
    OutputSceneInstanceColors& colors = _outputMesh->instanceColors;
    // Read before the colours are cleared below, so that losing the instancer is still reported as
    // a colour change.
    const bool hadColors = !colors.empty() || !colors.colors.empty();
    colors.Clear();
    colors.colors.Reset();

    _UpdateInstancer(sceneDelegate, dirtyBits);
    HdRenderIndex& index = sceneDelegate->GetRenderIndex();
    const SdfPath& instancerId = GetInstancerId();
    // The instancer and its parents must be up to date before their transforms are sampled further
    // down.
    HdInstancer::_SyncInstancerAndParents(index, instancerId);

    auto* instancer =
        instancerId.IsEmpty() ? nullptr : dynamic_cast<HdQuorelInstancer*>(index.GetInstancer(instancerId));
    if (instancer == nullptr) {
        // Gathered afresh should an instancer come (back).
        _instancePrimvars = HdQuorelInstancePrimvars();
        *colorsChanged = hadColors;
        if (instancerId.IsEmpty()) {
            _outputMesh->SetNumInstances(0);
            return true;
        }
        return false;
    }

    HdTimeSampleArray<VtMatrix4dArray, 6> samples;
    instancer->SampleInstanceTransforms(GetId(), samples);
    // No sample means no instance; every sample holds one matrix per instance.
    size_t count = samples.count == 0 ? 0 : samples.values[0].size();
    // The shortest sample decides: with 10 matrices in one and 8 in another, 8 instances are
    // placed, which keeps the index `j` below in range for every sample.
    for (size_t i = 1; i < samples.count; ++i)
        count = std::min(count, samples.values[i].size());
    _outputMesh->SetNumInstances(count);
    // Holds, for one instance at a time, a pointer to its matrix in each time sample. The samples
    // are stored by time first, while the item wants them by instance.
    std::vector<const double*> each(samples.count);
    for (size_t j = 0; j < count; ++j) {
        for (size_t i = 0; i < samples.count; ++i)
            each[i] = samples.values[i][j].data();
        _outputMesh->SetInstanceTransformation(j, samples.count, samples.times.data(), each.data());
    }
    instancer->ProcessInstanceColors(colors, _instancePrimvars, GetId(), count);
    *colorsChanged = _instancePrimvars.Changed();
    return count != 0;
}

// Fills the item's whole content from the stored state. The hashes of the last refill move to
// `_previousHashes`, where _Hash looks them up. Their values still own their storage there, so an
// equal address means the same array and not a new one in reused memory.
void HdQuorelMesh::_Refill(HdSceneDelegate* sceneDelegate, const SdfPath& materialId)
{
    OutputSceneMesh& mesh = *_outputMesh;
    _previousHashes.swap(_hashes);
    _hashes.clear();

    const VtIntArray& indices = _topology.GetFaceVertexIndices();
    const VtIntArray& counts = _topology.GetFaceVertexCounts();
    const size_t numPoints = static_cast<size_t>(std::max(0, _topology.GetNumPoints()));
    size_t numFaces = static_cast<size_t>(std::max(0, _topology.GetNumFaces()));
    const size_t indexCount = indices.size();

    mesh.AddVertexIndices(indices.cdata(), indexCount, _topologyHash);
    mesh.AddVertexCounts(counts.cdata(), counts.size(), _topologyHash);
    if (counts.size() != numFaces) {
        TF_WARN("<%s> primvar 'faceVertexCounts' size (%lu) did not match expected (%zu)", _path.c_str(),
                static_cast<unsigned long>(counts.size()), numFaces);
        // From here on the real length of the counts array stands for the number of faces, both in
        // the size checks and for the material indices.
        numFaces = counts.size();
    }

    // The item gets a copy, which _LendCreases then edits. The settings in the store keep the
    // authored values, so they return when the subdivision level rises again.
    mesh.settings = _primvars.Settings();
    const GfRange3d extent = GetExtent(sceneDelegate);
    const GfVec3d& lo = extent.GetMin();
    const GfVec3d& hi = extent.GetMax();
    mesh.SetExtent(Vec3(float(lo[0]), float(lo[1]), float(lo[2])), Vec3(float(hi[0]), float(hi[1]), float(hi[2])));
    _LendCreases();

    _Counts lent;
    // Points go first: the later arrays are trimmed and checked against the point count and the
    // full points length found here.
    lent.points = _LendPoints(sceneDelegate, numPoints, &lent.pointsLength);
    lent.indices = indexCount;
    lent.faces = numFaces;
    _LendNormals(lent);
    _LendTextureCoordinates(lent);
    _LendColors(lent);
    _LendData(lent);
    _FillMaterials(sceneDelegate, materialId, numFaces);

    // Releases the values no view borrows any more.
    _previousHashes.clear();
}

void HdQuorelMesh::_LendCreases()
{
    OutputSceneMesh& mesh = *_outputMesh;
    SceneGeometrySettings& settings = mesh.settings;
    settings.subdivisionSharpness = 0.0f;
    // Without subdivision, the settings that matter only to it are zeroed and the corner and
    // crease arrays emptied, so two unsubdivided meshes do not differ by leftover tags.
    if (settings.subdivisionLevel < 1) {
        settings.boundaryInterpolation = 0;
        settings.faceVaryingBoundaryInterpolation = 0;
        settings.propagateCorners = false;
        settings.subdivisionScheme = 0;
        mesh.AddCornerIndices(nullptr, 0, 0);
        mesh.AddCornerWeights(nullptr, 0, 0);
        mesh.AddCreaseLengths(nullptr, 0, 0);
        mesh.AddCreaseIndices(nullptr, 0, 0);
        mesh.AddCreaseWeights(nullptr, 0, 0);
        return;
    }
    const PxOsdSubdivTags& tags = _subdivTags;
    mesh.AddCornerIndices(tags.GetCornerIndices().cdata(), tags.GetCornerIndices().size(), _subdivTagsHash);
    mesh.AddCornerWeights(tags.GetCornerWeights().cdata(), tags.GetCornerWeights().size(), _subdivTagsHash);
    mesh.AddCreaseLengths(tags.GetCreaseLengths().cdata(), tags.GetCreaseLengths().size(), _subdivTagsHash);
    mesh.AddCreaseIndices(tags.GetCreaseIndices().cdata(), tags.GetCreaseIndices().size(), _subdivTagsHash);
    mesh.AddCreaseWeights(tags.GetCreaseWeights().cdata(), tags.GetCreaseWeights().size(), _subdivTagsHash);
    const TfToken method = tags.GetCreaseMethod();
    if (!method.IsEmpty() && method != PxOsdOpenSubdivTokens->uniform && method != PxOsdOpenSubdivTokens->chaikin)
        TF_WARN("Invalid CreaseMethod Token: %s", method.GetText());
}

// Returns the number of points lent, or 0 if there are none to use, and then leaves `pointsLength`
// untouched. With motion blur it tries the first and last time samples as a pair, and falls back
// to the stored value if there are fewer than two samples or either is unusable.
size_t HdQuorelMesh::_LendPoints(HdSceneDelegate* sceneDelegate, size_t numPoints, size_t* pointsLength)
{
    OutputSceneMesh& mesh = *_outputMesh;
    mesh.AddVertexPositions(nullptr, 0, 0);
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.FindPrimvarSource(HdTokens->points, source) && !_primvars.PointPrimvarSource(source))
        return 0;

    // Long enough arrays are lent with the topology's point count: trailing
    // points no face uses are left out.
    const auto usable = [&](const VtValue& value) {
        // With 8 points in the topology, an array of 10 is accepted and cut to 8, while one of 7
        // is refused, since faces would index past its end.
        return value.IsHolding<VtVec3fArray>() && value.GetArraySize() >= numPoints;
    };
    const auto warn = [&](const VtValue& value) {
        if (value.IsHolding<VtVec3fArray>())
            _WarnSize("points", value.GetArraySize(), numPoints);
        else
            _WarnType("points", "<VtVec3fArray>", value);
    };

    bool sampled = false;
    if (_outputScene->MotionBlurSamples() != 1) {
        sceneDelegate->SamplePrimvar(GetId(), source.name, &_pointSamples);
        sampled = true;
        if (_pointSamples.count >= 2) {
            const VtValue& open = _pointSamples.values[0];
            // Samples between the first and the last are not used: of three, the values at 0 and 2
            // are lent.
            const VtValue& close = _pointSamples.values[_pointSamples.count - 1];
            if (usable(open) && usable(close)) {
                mesh.AddVertexPositions(_Elements<GfVec3f, Vec3>(open), _Elements<GfVec3f, Vec3>(close), numPoints,
                                        _Hash(_SlotOpen, source.name, open),
                                        _Hash(_SlotClose, source.name, close));
                *pointsLength = open.GetArraySize();
                return numPoints;
            }
            warn(usable(open) ? close : open);
        }
    }
    // Samples left from an earlier sync with motion blur are dropped, as they are not refreshed
    // here.
    if (!sampled)
        _pointSamples.Resize(0);

    if (!usable(source.value)) {
        warn(source.value);
        return 0;
    }
    mesh.AddVertexPositions(_Elements<GfVec3f, Vec3>(source.value), numPoints,
                            _Hash(_SlotPoints, source.name, source.value));
    *pointsLength = source.value.GetArraySize();
    return numPoints;
}

void HdQuorelMesh::_WarnType(const char* what, const char* expected, const VtValue& value) const
{
    TF_WARN("<%s> primvar '%s' type (%s) did not match expected %s", _path.c_str(), what, value.GetTypeName().c_str(),
            expected);
}

void HdQuorelMesh::_WarnSize(const char* what, size_t size, size_t expected) const
{
    TF_WARN("<%s> primvar '%s' size (%zu) did not match expected (%zu)", _path.c_str(), what, size, expected);
}

// Accepts one element per face corner, one per point, or an empty array. On a cube with 8 points,
// 24 corners and 6 faces, lengths 24, 8 and 0 pass, while 6 and 1 are refused with a warning that
// names 24.
bool HdQuorelMesh::_VertexOrCornerCount(const char* what, const HdQuorelPrimvars::PrimvarSource& source,
                                        const _Counts& counts, size_t* n) const
{
    *n = _VertexCount(source.value.GetArraySize(), source, counts.points, counts.pointsLength);
    if (*n == counts.indices || *n == 0 || *n == counts.points)
        return true;
    _WarnSize(what, *n, counts.indices);
    return false;
}

// Empties the view first, so a removed or refused primvar leaves no old normals behind. The
// store's second lookup is tried only if `normals` is not found, not if it has the wrong type.
void HdQuorelMesh::_LendNormals(const _Counts& counts)
{
    OutputSceneMesh& mesh = *_outputMesh;
    mesh.AddVertexNormals(nullptr, 0, 0, kInterpolationConstant);
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.FindPrimvarSource(HdTokens->normals, source) && !_primvars.NormalPrimvarSource(source))
        return;
    size_t n = 0;
    if (!source.value.IsHolding<VtVec3fArray>())
        _WarnType("normals", "<VtVec3fArray>", source.value);
    else if (_VertexOrCornerCount("normals", source, counts, &n))
        mesh.AddVertexNormals(_Elements<GfVec3f, Vec3>(source.value), n,
                              _Hash(_SlotNormals, source.name, source.value), _Interpolation(source.interpolation));
}

// At most one of the two views is filled: two-component arrays go to the UVs, three-component ones
// to the UVWs. Both are emptied first, so a primvar that changes type does not leave the other
// view set.
void HdQuorelMesh::_LendTextureCoordinates(const _Counts& counts)
{
    OutputSceneMesh& mesh = *_outputMesh;
    mesh.AddVertexUVs(nullptr, 0, 0, kInterpolationConstant);
    mesh.AddVertexUVWs(nullptr, 0, 0, kInterpolationConstant);
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.TexturePrimvarSource(source))
        return;
    const bool uv = source.value.IsHolding<VtVec2fArray>();
    size_t n = 0;
    if (!uv && !source.value.IsHolding<VtVec3fArray>()) {
        _WarnType("st", "<VtVec2fArray>", source.value);
        return;
    }
    if (!_VertexOrCornerCount("st", source, counts, &n))
        return;
    const uint64_t hash = _Hash(_SlotTexture, source.name, source.value);
    if (uv)
        mesh.AddVertexUVs(_Elements<GfVec2f, Vec2>(source.value), n, hash, _Interpolation(source.interpolation));
    else
        mesh.AddVertexUVWs(_Elements<GfVec3f, Vec3>(source.value), n, hash, _Interpolation(source.interpolation));
}

void HdQuorelMesh::_LendColors(const _Counts& counts)
{
    OutputSceneMesh& mesh = *_outputMesh;
    mesh.AddVertexColors(nullptr, 0, 0, kInterpolationConstant);
    // A removed colour takes the constant colour with it.
    mesh.color = kGrey;
    HdQuorelPrimvars::PrimvarSource source;
    if (!_primvars.FindPrimvarSource(HdTokens->displayColor, source) && !_primvars.ColorPrimvarSource(source))
        return;
    const uint64_t hash = _Hash(_SlotColors, source.name, source.value);
    // A colour may arrive as one bare vector instead of an array. It is then lent as a constant
    // array of length 1.
    if (source.value.IsHolding<GfVec3f>()) {
        const GfVec3f& c = source.value.UncheckedGet<GfVec3f>();
        mesh.color = Vec3(c[0], c[1], c[2]);
        // The item's own copy: `source` is a local copy of the stored value.
        mesh.AddVertexColors(&mesh.color, 1, hash, kInterpolationConstant);
        return;
    }
    if (!source.value.IsHolding<VtVec3fArray>()) {
        _WarnType("colors", "<VtVec3fArray>", source.value);
        return;
    }
    const Vec3* data = _Elements<GfVec3f, Vec3>(source.value);
    const size_t n = _VertexCount(source.value.GetArraySize(), source, counts.points, counts.pointsLength);
    // The test for one element precedes the size match, so a single colour becomes constant even
    // on a mesh with one face. Unlike normals, one colour per face is accepted: 6 on a cube
    // passes, while 12 warns and leaves the mesh grey.
    if (n == 0) {
        mesh.AddVertexColors(data, 0, hash, _Interpolation(source.interpolation));
    } else if (n == 1) {
        mesh.color = data[0];
        mesh.AddVertexColors(data, 1, hash, kInterpolationConstant);
    } else if (n == counts.indices || n == counts.points || n == counts.faces) {
        mesh.AddVertexColors(data, n, hash, _Interpolation(source.interpolation));
    } else {
        _WarnSize("colors", n, counts.faces);
    }
}

// Rebuilds the list of extra primvars from scratch. A primvar of an unsupported type or length is
// skipped with a warning and the rest still go through. An empty array counts as a wrong length
// unless the mesh itself has a count of 0.
void HdQuorelMesh::_LendData(const _Counts& counts)
{
    SceneHashVectors& data = _outputMesh->extraPrimvars;
    data.Clear();
    std::vector<HdQuorelPrimvars::PrimvarSource> sources;
    _primvars.DataPrimvars(sources);
    for (const HdQuorelPrimvars::PrimvarSource& source : sources) {
        const VtValue& value = source.value;
        const bool known = value.IsHolding<VtVec4fArray>() || value.IsHolding<VtVec3fArray>() ||
                           value.IsHolding<VtVec2fArray>() || value.IsHolding<VtFloatArray>();
        if (!known) {
            _WarnType("data", "<VtVec3fArray> or <VtFloatArray>", value);
            continue;
        }
        const size_t n = _VertexCount(value.GetArraySize(), source, counts.points, counts.pointsLength);
        if (n != 1 && n != counts.points && n != counts.faces && n != counts.indices) {
            _WarnSize("data", n, counts.points);
            continue;
        }
        const std::string& name = source.name.GetString();
        // All extra primvars share one slot, so it is their name that tells their hashes apart.
        const uint64_t hash = _Hash(_SlotData, source.name, value);
        const unsigned long long interpolation = static_cast<unsigned long long>(source.interpolation);
        if (value.IsHolding<VtVec4fArray>())
            data.AddFloat4Data(name, _Elements<GfVec4f, Vec4>(value), n, hash, interpolation);
        else if (value.IsHolding<VtVec3fArray>())
            data.AddFloat3Data(name, _Elements<GfVec3f, Vec3>(value), n, hash, interpolation);
        else if (value.IsHolding<VtVec2fArray>())
            data.AddFloat2Data(name, _Elements<GfVec2f, Vec2>(value), n, hash, interpolation);
        else
            data.AddFloatData(name, _Elements<float, float>(value), n, hash, interpolation);
    }
}

OutputSceneMaterial* HdQuorelMesh::_Material(HdSceneDelegate* sceneDelegate, const SdfPath& materialId)
{
    if (materialId.IsEmpty())
        return nullptr;
    // Material prims sync before rprims, so the pointer read here is settled.
    const auto* prim = dynamic_cast<const HdQuorelMaterial*>(
        sceneDelegate->GetRenderIndex().GetSprim(HdPrimTypeTokens->material, materialId));
    return prim ? prim->GetOutputMaterial() : nullptr;
}

// Tries `first`, then `second`, then the item's default material. Callers with a single candidate
// pass it twice.
OutputSceneMaterial* HdQuorelMesh::_SlotMaterial(HdSceneDelegate* sceneDelegate, const SdfPath& first,
                                                 const SdfPath& second)
{
    if (OutputSceneMaterial* material = _Material(sceneDelegate, first))
        return material;
    if (OutputSceneMaterial* material = _Material(sceneDelegate, second))
        return material;
    return _outputMesh->GetDefaultMaterial();
}

void HdQuorelMesh::_FillMaterials(HdSceneDelegate* sceneDelegate, const SdfPath& materialId, size_t numFaces)
{
    OutputSceneMesh& mesh = *_outputMesh;
    mesh.ClearMaterials();
    const HdGeomSubsets& subsets = _topology.GetGeomSubsets();
    if (subsets.empty()) {
        // Swapping with an empty vector releases the memory, which clear() would keep.
        std::vector<int>().swap(_faceMaterialIndices);
        if (numFaces != 0)
            mesh.AddMaterial(_SlotMaterial(sceneDelegate, materialId, materialId));
        return;
    }

    // Every face starts unassigned, marked with the index of the fallback
    // slot appended last; a face keeps the first subset that claims it.
    const int unassigned = static_cast<int>(subsets.size());
    // Example with 5 faces and 2 subsets: faces start at 2. If the subsets get slots 0 and 1 and
    // claim {0, 1} and {1, 3}, the result is 0, 0, 2, 1, 2. Two faces remain, so the mesh's own
    // material is appended for them.
    _faceMaterialIndices.assign(numFaces, unassigned);
    size_t remaining = numFaces;
    for (const HdGeomSubset& subset : subsets) {
        OutputSceneMaterial* material = _SlotMaterial(sceneDelegate, subset.materialId, materialId);
        const int slot = static_cast<int>(mesh.AddMaterial(material));
        for (const int face : subset.indices) {
            // A negative face index turns into a huge unsigned one, so the single upper bound
            // check rejects it too.
            const size_t index = static_cast<unsigned int>(face);
            if (!TF_VERIFY(index < numFaces))
                continue;
            if (_faceMaterialIndices[index] == unassigned) {
                _faceMaterialIndices[index] = slot;
                --remaining;
            }
        }
    }
    mesh.AddMaterialIndices(_faceMaterialIndices.data(), numFaces, 0);
    // The fallback slot is added only if some face still points at it.
    if (remaining != 0)
        mesh.AddMaterial(_SlotMaterial(sceneDelegate, materialId, materialId));
}

// Returns the hash of `value`, reusing the one from the last refill if slot, name and storage all
// match, which spares hashing a large unchanged array. The slot is needed because the first and
// last motion samples carry the same name. Each call records the value in `_hashes`, and that copy
// keeps the lent storage alive.
uint64_t HdQuorelMesh::_Hash(int slot, const TfToken& name, const VtValue& value)
{
    uint64_t hash = 0;
    bool found = false;
    for (const _LentHash& lent : _previousHashes) {
        if (lent.slot == slot && lent.name == name && _SameStorage(lent.value, value)) {
            hash = lent.hash;
            found = true;
            break;
        }
    }
    // A value that cannot be hashed gets 0.
    if (!found)
        hash = value.CanHash() ? static_cast<uint64_t>(value.GetHash()) : 0;
    _hashes.push_back({slot, name, value, hash});
    return hash;
}

PXR_NAMESPACE_CLOSE_SCOPE
