/*
 * Holds a small scene in memory and answers Hydra's scene-delegate queries from it. The Add
 * methods store a fresh record per prim in _prims and insert the prim into the render index; the
 * setters then change the record alone, so a test must follow an edit with MarkDirty for Hydra to
 * learn of it. Queries mostly look the stored value up, but camera values are converted when set,
 * and transforms, display styles and material networks are reshaped when read. Queries may come
 * from several threads and no lock is taken here, so edits belong between syncs.
 */
#include "support/HydraTestHost/TestSceneDelegate.h"

#include "pxr/base/gf/range1d.h"
#include "pxr/base/gf/range1f.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/material.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/timeSampleArray.h"
#include "pxr/imaging/hd/tokens.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// UsdImaging gives apertures and focal lengths in scene units: tenths of
// the schema's millimetres.
constexpr float kTenth = 0.1f;

// A camera parameter as UsdImaging types it, when \p value is a number or
// range of another type; anything else as given.
VtValue _AsUsdImagingCameraValue(const TfToken& name, const VtValue& value)
{
    // Only the type changes, never the scale: an int 8 for fStop becomes 8.0f, and a focalLength
    // of 50 stays 50, so callers must already pass lengths in tenths of a millimetre-based value,
    // as AddCamera does.
    const auto& t = *HdCameraTokens;
    const bool isFloat = name == t.horizontalAperture || name == t.verticalAperture
        || name == t.horizontalApertureOffset || name == t.verticalApertureOffset || name == t.focalLength
        || name == t.fStop || name == t.focusDistance || name == t.exposure;
    // Strings, arrays and number types other than these three fail this test and reach the final
    // return unchanged.
    const bool isNumber = value.IsHolding<double>() || value.IsHolding<float>() || value.IsHolding<int>();
    if (isFloat && isNumber) {
        return VtValue::Cast<float>(value);
    }
    // The shutter times are the numeric parameters kept in double precision, so they are handled
    // apart from the float list above.
    if ((name == t.shutterOpen || name == t.shutterClose) && isNumber) {
        return VtValue::Cast<double>(value);
    }
    // A range may be given as a (near, far) vector or in double precision: GfVec2d(0.1, 100)
    // becomes GfRange1f(0.1f, 100.0f). A GfRange1f matches none of the cases and falls through to
    // be returned as it is.
    if (name == t.clippingRange) {
        if (value.IsHolding<GfVec2f>()) {
            const GfVec2f& v = value.UncheckedGet<GfVec2f>();
            return VtValue(GfRange1f(v[0], v[1]));
        }
        if (value.IsHolding<GfVec2d>()) {
            const GfVec2d& v = value.UncheckedGet<GfVec2d>();
            return VtValue(GfRange1f(float(v[0]), float(v[1])));
        }
        if (value.IsHolding<GfRange1d>()) {
            const GfRange1d& r = value.UncheckedGet<GfRange1d>();
            return VtValue(GfRange1f(float(r.GetMin()), float(r.GetMax())));
        }
    }
    // Planes change both container and precision, from VtArray of GfVec4f to std::vector of
    // GfVec4d, the type AddCamera also stores for its empty default.
    if (name == t.clipPlanes && value.IsHolding<VtArray<GfVec4f>>()) {
        const VtArray<GfVec4f>& planes = value.UncheckedGet<VtArray<GfVec4f>>();
        return VtValue(std::vector<GfVec4d>(planes.begin(), planes.end()));
    }
    return value;
}

// A material network map as Hydra's scene-index emulation hands it to
// prims: per terminal, in terminal-name order, the network from its last
// node (the terminal) upstream, each node after the nodes feeding it, its
// connections in the order given; nodes not reached, empty networks and
// primvars left out. Nodes are shared between networks by path.
class _EmulatedNetworkMap {
public:
    // Works in two passes, because a walk from one terminal may reach nodes listed under another:
    // first index the nodes of every network by path, then walk each network. The index points
    // into the given map, which must therefore stay alive and unchanged during construction; the
    // result holds copies. The given terminals list isn't read, since terminals are rebuilt from
    // the last nodes.
    explicit _EmulatedNetworkMap(const HdMaterialNetworkMap& given)
    {
        for (const auto& [terminalName, network] : given.map) {
            for (const HdMaterialNode& node : network.nodes) {
                _Node& entry = _nodes[node.path];
                entry.node = &node;
                // A path met again, in this network or a later one, replaces the earlier entry.
                // Without the clear, connections from both listings would pile up on the one node.
                entry.inputs.clear();
                for (const HdMaterialRelationship& r : network.relationships) {
                    // In a relationship, outputId names the node being fed and inputId the node
                    // feeding it, so this gathers what arrives at the node, keyed by the receiving
                    // input.
                    if (r.outputId == node.path) {
                        _Input(&entry, r.outputName).push_back(&r);
                    }
                }
            }
        }
        for (const auto& [terminalName, network] : given.map) {
            // An empty network adds neither a terminal nor a map entry, and the check also keeps
            // back() below from being called on an empty vector.
            if (network.nodes.empty()) {
                continue;
            }
            const SdfPath& terminal = network.nodes.back().path;
            _result.terminals.push_back(terminal);
            // The set is new for each network, so a node shared by two terminals appears in both
            // outputs, though only once in each.
            std::unordered_set<SdfPath, SdfPath::Hash> visited;
            _Walk(terminal, &visited, &_result.map[terminalName]);
        }
    }

    const HdMaterialNetworkMap& Get() const { return _result; }

private:
    using _Connections = std::vector<const HdMaterialRelationship*>;
    // An indexed node together with its incoming connections. Both are pointers into the map given
    // to the constructor.
    struct _Node {
        const HdMaterialNode* node = nullptr;
        // Per input name, in the order the names first appear.
        std::vector<std::pair<TfToken, _Connections>> inputs;
    };

    // Finds the connection list for an input name, adding an empty one at first sight. Connections
    // to S listed as A to diffuse, B to roughness, C to diffuse are thus grouped as diffuse (A,
    // C), then roughness (B). The returned reference is only good until another name is added to
    // the same node.
    static _Connections& _Input(_Node* node, const TfToken& name)
    {
        for (auto& input : node->inputs) {
            if (input.first == name) {
                return input.second;
            }
        }
        node->inputs.emplace_back(name, _Connections());
        return node->inputs.back().second;
    }

    // Depth-first, post-order walk: upstream nodes are written before the node they feed, so the
    // terminal comes out last. With S fed by A and C on diffuse and by B on roughness, and none of
    // these connected further, the nodes come out as A, C, B, S.
    void _Walk(const SdfPath& path, std::unordered_set<SdfPath, SdfPath::Hash>* visited, HdMaterialNetwork* out)
    {
        // The path is marked before its inputs are followed, so a cycle of connections ends here
        // instead of recursing forever, and a node feeding two inputs is written once.
        if (!visited->insert(path).second) {
            return;
        }
        const auto it = _nodes.find(path);
        // A connection may name a node that no network lists. No node is written for it, yet the
        // caller still records the connection.
        if (it == _nodes.end()) {
            return;
        }
        for (const auto& input : it->second.inputs) {
            for (const HdMaterialRelationship* r : input.second) {
                _Walk(r->inputId, visited, out);
                // Recorded even when the walk above returned early, so a node feeding two inputs
                // keeps both of its connections.
                out->relationships.push_back(*r);
            }
        }
        out->nodes.push_back(*it->second.node);
    }

    std::map<SdfPath, _Node> _nodes;
    HdMaterialNetworkMap _result;
};

} // namespace

TestSceneDelegate::TestSceneDelegate(HdRenderIndex* index, const SdfPath& delegateId)
    : HdSceneDelegate(index, delegateId)
{
}

// Adding an id that already has a record starts over from a default Prim, so primvars, samples and
// parameters of the earlier one don't carry over.
TestSceneDelegate::Prim& TestSceneDelegate::_Add(const SdfPath& id, Kind kind, const TfToken& type)
{
    Prim& prim = _prims[id];
    prim = Prim();
    prim.kind = kind;
    prim.type = type;
    return prim;
}

// Looks up a record for both setters and queries. An unknown id is reported and yields a blank
// scratch record, so a setter writes to something harmlessly discarded and a query returns default
// values instead of failing.
TestSceneDelegate::Prim& TestSceneDelegate::_Get(const SdfPath& id)
{
    const auto it = _prims.find(id);
    if (it == _prims.end()) {
        TF_CODING_ERROR("No prim <%s> in the test scene", id.GetText());
        // Per thread: prims sync in parallel.
        thread_local Prim none;
        // Resets what an earlier setter may have written to the scratch record. The returned
        // reference is therefore only meaningful until the next failed lookup on the same thread.
        none = Prim();
        return none;
    }
    return it->second;
}

// The record and its topology are in place before the insert, so a query made during it finds the
// prim. The points follow as an ordinary vertex primvar, which is also where GetExtent reads them.
void TestSceneDelegate::AddMesh(const SdfPath& id, const HdMeshTopology& topology, const VtVec3fArray& points)
{
    Prim& prim = _Add(id, Kind::Rprim, HdPrimTypeTokens->mesh);
    prim.meshTopology = topology;
    GetRenderIndex().InsertRprim(HdPrimTypeTokens->mesh, this, id);
    SetPrimvar(id, HdTokens->points, HdInterpolationVertex, VtValue(points), HdPrimvarRoleTokens->point);
}

void TestSceneDelegate::AddBasisCurves(const SdfPath& id, const HdBasisCurvesTopology& topology,
                                       const VtVec3fArray& points)
{
    Prim& prim = _Add(id, Kind::Rprim, HdPrimTypeTokens->basisCurves);
    prim.curvesTopology = topology;
    GetRenderIndex().InsertRprim(HdPrimTypeTokens->basisCurves, this, id);
    SetPrimvar(id, HdTokens->points, HdInterpolationVertex, VtValue(points), HdPrimvarRoleTokens->point);
}

void TestSceneDelegate::AddPoints(const SdfPath& id, const VtVec3fArray& points)
{
    _Add(id, Kind::Rprim, HdPrimTypeTokens->points);
    GetRenderIndex().InsertRprim(HdPrimTypeTokens->points, this, id);
    SetPrimvar(id, HdTokens->points, HdInterpolationVertex, VtValue(points), HdPrimvarRoleTokens->point);
}

void TestSceneDelegate::AddVolume(const SdfPath& id, const HdVolumeFieldDescriptorVector& fields)
{
    _Add(id, Kind::Rprim, HdPrimTypeTokens->volume).fields = fields;
    GetRenderIndex().InsertRprim(HdPrimTypeTokens->volume, this, id);
}

// Prototypes should be added before their instancer. Those already in the scene are pointed back
// at it here; one added later isn't, since _Add gives it a fresh record. A prototype may itself be
// an instancer, whose parent is then set by this loop, and a prototype listed by two instancers
// keeps the last one.
void TestSceneDelegate::AddInstancer(const SdfPath& id, const SdfPathVector& prototypes, const SdfPath& parentId)
{
    Prim& prim = _Add(id, Kind::Instancer, HdInstancerTokens->instancer);
    prim.prototypes = prototypes;
    prim.instancerId = parentId;
    GetRenderIndex().InsertInstancer(this, id);
    for (const SdfPath& prototype : prototypes) {
        const auto it = _prims.find(prototype);
        if (it != _prims.end()) {
            it->second.instancerId = id;
        }
    }
}

// Fills in a complete set of defaults, written directly in the types _AsUsdImagingCameraValue
// would produce. Scaled to tenths, the 20.955 aperture is stored as about 2.0955 and the focal
// length of 50 as 5.
void TestSceneDelegate::AddCamera(const SdfPath& id)
{
    std::map<TfToken, VtValue>& params = _Add(id, Kind::Sprim, HdPrimTypeTokens->camera).params;
    const auto& t = *HdCameraTokens;
    params[t.projection] = VtValue(HdCamera::Perspective);
    params[t.horizontalAperture] = VtValue(20.955f * kTenth);
    params[t.verticalAperture] = VtValue(15.2908f * kTenth);
    params[t.horizontalApertureOffset] = VtValue(0.0f);
    params[t.verticalApertureOffset] = VtValue(0.0f);
    params[t.focalLength] = VtValue(50.0f * kTenth);
    params[t.clippingRange] = VtValue(GfRange1f(1.0f, 1000000.0f));
    params[t.clipPlanes] = VtValue(std::vector<GfVec4d>());
    params[t.fStop] = VtValue(0.0f);
    params[t.focusDistance] = VtValue(0.0f);
    params[t.shutterOpen] = VtValue(0.0);
    params[t.shutterClose] = VtValue(0.0);
    params[t.exposure] = VtValue(0.0f);
    GetRenderIndex().InsertSprim(HdPrimTypeTokens->camera, this, id);
}

// No parameters are filled in here, unlike for a camera; one that hasn't been set reads back as an
// empty VtValue.
void TestSceneDelegate::AddLight(const TfToken& lightType, const SdfPath& id)
{
    _Add(id, Kind::Sprim, lightType);
    GetRenderIndex().InsertSprim(lightType, this, id);
}

// The resource is kept as given. Reordering into Hydra's emulated form happens on each read, in
// GetMaterialResource.
void TestSceneDelegate::AddMaterial(const SdfPath& id, const VtValue& resource)
{
    _Add(id, Kind::Sprim, HdPrimTypeTokens->material).materialResource = resource;
    GetRenderIndex().InsertSprim(HdPrimTypeTokens->material, this, id);
}

void TestSceneDelegate::SetMaterialResource(const SdfPath& id, const VtValue& resource)
{
    _Get(id).materialResource = resource;
}

void TestSceneDelegate::AddRenderBuffer(const SdfPath& id, const HdRenderBufferDescriptor& descriptor)
{
    _Add(id, Kind::Bprim, HdPrimTypeTokens->renderBuffer).bufferDescriptor = descriptor;
    GetRenderIndex().InsertBprim(HdPrimTypeTokens->renderBuffer, this, id);
}

void TestSceneDelegate::AddField(const TfToken& fieldType, const SdfPath& id)
{
    _Add(id, Kind::Bprim, fieldType);
    GetRenderIndex().InsertBprim(fieldType, this, id);
}

// The values of the scene inputs aren't passed here: set them with SetValue under the input's
// name, because GetExtComputationInput reads them through Get. An empty kernel is allowed and
// makes the invocation do nothing.
void TestSceneDelegate::AddExtComputation(const SdfPath& id, const TfTokenVector& sceneInputs,
                                          const HdExtComputationInputDescriptorVector& inputs,
                                          const HdExtComputationOutputDescriptorVector& outputs,
                                          const std::function<void(HdExtComputationContext*)>& kernel)
{
    Prim& prim = _Add(id, Kind::Sprim, HdPrimTypeTokens->extComputation);
    prim.sceneInputs = sceneInputs;
    prim.computationInputs = inputs;
    prim.computationOutputs = outputs;
    prim.kernel = kernel;
    GetRenderIndex().InsertSprim(HdPrimTypeTokens->extComputation, this, id);
}

// Appends without looking for an earlier descriptor of the same name, so adding one twice lists it
// twice, unlike SetPrimvar.
void TestSceneDelegate::AddComputedPrimvar(const SdfPath& id, const HdExtComputationPrimvarDescriptor& primvar)
{
    _Get(id).computedPrimvars.push_back(primvar);
}

// An unknown id is ignored without an error. The record is erased last, because its kind and type
// choose the index call and a query made during the removal can still find it.
void TestSceneDelegate::Remove(const SdfPath& id)
{
    const auto it = _prims.find(id);
    if (it == _prims.end()) {
        return;
    }
    HdRenderIndex& index = GetRenderIndex();
    switch (it->second.kind) {
    case Kind::Rprim:
        index.RemoveRprim(id);
        break;
    case Kind::Instancer:
        index.RemoveInstancer(id);
        break;
    case Kind::Sprim:
        index.RemoveSprim(it->second.type, id);
        break;
    case Kind::Bprim:
        index.RemoveBprim(it->second.type, id);
        break;
    }
    _prims.erase(it);
}

// Stores a value without a primvar descriptor, so Get finds it but GetPrimvarDescriptors doesn't
// list it.
void TestSceneDelegate::SetValue(const SdfPath& id, const TfToken& key, const VtValue& value)
{
    _Get(id).values[key] = value;
}

// Replacing the descriptor keeps one per name even when the interpolation changes, and moves the
// primvar to the end of the list. Time samples stored under the name are left alone and still take
// precedence in SamplePrimvar; RemovePrimvar clears them.
void TestSceneDelegate::SetPrimvar(const SdfPath& id, const TfToken& name, HdInterpolation interpolation,
                                   const VtValue& value, const TfToken& role)
{
    Prim& prim = _Get(id);
    prim.values[name] = value;
    _EraseDescriptor(&prim, name);
    prim.primvars.emplace_back(name, interpolation, role);
}

void TestSceneDelegate::RemovePrimvar(const SdfPath& id, const TfToken& name)
{
    Prim& prim = _Get(id);
    prim.values.erase(name);
    prim.samples.erase(name);
    _EraseDescriptor(&prim, name);
}

void TestSceneDelegate::_EraseDescriptor(Prim* prim, const TfToken& name)
{
    auto& primvars = prim->primvars;
    primvars.erase(std::remove_if(primvars.begin(), primvars.end(),
                                  [&](const HdPrimvarDescriptor& d) { return d.name == name; }),
                   primvars.end());
}

// Samples live apart from the plain value: Get doesn't see them and no descriptor is added, so the
// primvar also needs SetPrimvar to be listed. There must be at least as many values as times,
// since SamplePrimvar takes its count from the times.
void TestSceneDelegate::SetPrimvarSamples(const SdfPath& id, const TfToken& name, const Samples& samples)
{
    _Get(id).samples[name] = samples;
}

// Stored as a single sample at time 0, which replaces any motion samples set before.
void TestSceneDelegate::SetTransform(const SdfPath& id, const GfMatrix4d& transform)
{
    SetTransformSamples(id, {0.0f}, {transform});
}

void TestSceneDelegate::SetTransformSamples(const SdfPath& id, const std::vector<float>& times,
                                            const std::vector<GfMatrix4d>& transforms)
{
    // On a mismatch the previous samples stay in place. Passing this check is what lets _Sample
    // and GetTransform use one count for both arrays.
    if (times.empty() || times.size() != transforms.size()) {
        TF_CODING_ERROR("Transform samples of <%s> need one time per matrix", id.GetText());
        return;
    }
    Prim& prim = _Get(id);
    prim.transformTimes = times;
    prim.transforms = transforms;
}

void TestSceneDelegate::SetVisible(const SdfPath& id, bool visible)
{
    _Get(id).visible = visible;
}

void TestSceneDelegate::SetRenderTag(const SdfPath& id, const TfToken& tag)
{
    _Get(id).renderTag = tag;
}

void TestSceneDelegate::SetMaterialId(const SdfPath& id, const SdfPath& materialId)
{
    _Get(id).materialId = materialId;
}

void TestSceneDelegate::SetDisplayStyle(const SdfPath& id, const HdDisplayStyle& style)
{
    _Get(id).displayStyle = style;
}

void TestSceneDelegate::SetBasisCurvesTopology(const SdfPath& id, const HdBasisCurvesTopology& topology)
{
    _Get(id).curvesTopology = topology;
}

void TestSceneDelegate::SetVolumeFields(const SdfPath& id, const HdVolumeFieldDescriptorVector& fields)
{
    _Get(id).fields = fields;
}

void TestSceneDelegate::SetMeshTopology(const SdfPath& id, const HdMeshTopology& topology)
{
    _Get(id).meshTopology = topology;
}

void TestSceneDelegate::SetSubdivTags(const SdfPath& id, const PxOsdSubdivTags& tags)
{
    _Get(id).subdivTags = tags;
}

void TestSceneDelegate::SetInstanceIndices(const SdfPath& instancerId, const SdfPath& prototypeId,
                                           const VtIntArray& indices)
{
    _Get(instancerId).instanceIndices[prototypeId] = indices;
}

// Converted on the way in, so GetCameraParamValue can return the stored value directly.
void TestSceneDelegate::SetCameraParam(const SdfPath& id, const TfToken& name, const VtValue& value)
{
    _Get(id).params[name] = _AsUsdImagingCameraValue(name, value);
}

void TestSceneDelegate::SetLightParam(const SdfPath& id, const TfToken& name, const VtValue& value)
{
    _Get(id).params[name] = value;
}

void TestSceneDelegate::SetRenderBufferDescriptor(const SdfPath& id, const HdRenderBufferDescriptor& descriptor)
{
    _Get(id).bufferDescriptor = descriptor;
}

void TestSceneDelegate::MarkDirty(const SdfPath& id, HdDirtyBits bits)
{
    // Looks the prim up itself instead of using _Get, whose blank record would send the call on to
    // the tracker under a default kind.
    const auto it = _prims.find(id);
    if (it == _prims.end()) {
        TF_CODING_ERROR("No prim <%s> in the test scene", id.GetText());
        return;
    }
    HdChangeTracker& tracker = GetRenderIndex().GetChangeTracker();
    switch (it->second.kind) {
    case Kind::Rprim:
        tracker.MarkRprimDirty(id, bits);
        break;
    case Kind::Instancer:
        tracker.MarkInstancerDirty(id, bits);
        break;
    case Kind::Sprim:
        tracker.MarkSprimDirty(id, bits);
        break;
    case Kind::Bprim:
        tracker.MarkBprimDirty(id, bits);
        break;
    }
}

// -- HdSceneDelegate -------------------------------------------------------------

HdMeshTopology TestSceneDelegate::GetMeshTopology(const SdfPath& id)
{
    return _Get(id).meshTopology;
}

PxOsdSubdivTags TestSceneDelegate::GetSubdivTags(const SdfPath& id)
{
    return _Get(id).subdivTags;
}

HdBasisCurvesTopology TestSceneDelegate::GetBasisCurvesTopology(const SdfPath& id)
{
    return _Get(id).curvesTopology;
}

// Computed from the current points on each call, so it follows SetPrimvar with no separate update.
// Points (0,0,0) and (2,1,0) give exactly that box; a prim without a point array gives an empty
// range. Time samples and curve or point widths don't count.
GfRange3d TestSceneDelegate::GetExtent(const SdfPath& id)
{
    GfRange3d extent;
    const VtValue points = Get(id, HdTokens->points);
    if (points.IsHolding<VtVec3fArray>()) {
        for (const GfVec3f& p : points.UncheckedGet<VtVec3fArray>()) {
            extent.UnionWith(GfVec3d(p));
        }
    }
    return extent;
}

// The transform at time 0, interpolated when no sample lies there: translations of x = 0 at time
// -0.5 and x = 2 at 0.5 give x = 1.
GfMatrix4d TestSceneDelegate::GetTransform(const SdfPath& id)
{
    const Prim& prim = _Get(id);
    return HdResampleRawTimeSamples(0.0f, prim.transforms.size(), prim.transformTimes.data(), prim.transforms.data());
}

bool TestSceneDelegate::GetVisible(const SdfPath& id)
{
    return _Get(id).visible;
}

HdDisplayStyle TestSceneDelegate::GetDisplayStyle(const SdfPath& id)
{
    // Only what scene-index emulation carries over.
    const HdDisplayStyle& style = _Get(id).displayStyle;
    // Fields not copied below read back at their defaults, whatever SetDisplayStyle stored.
    HdDisplayStyle result;
    result.refineLevel = style.refineLevel;
    result.flatShadingEnabled = style.flatShadingEnabled;
    result.displacementEnabled = style.displacementEnabled;
    result.occludedSelectionShowsThrough = style.occludedSelectionShowsThrough;
    return result;
}

// A missing key is a normal answer, an empty VtValue with no error; only a missing prim is
// reported.
VtValue TestSceneDelegate::Get(const SdfPath& id, const TfToken& key)
{
    const Prim& prim = _Get(id);
    const auto it = prim.values.find(key);
    return it == prim.values.end() ? VtValue() : it->second;
}

TfToken TestSceneDelegate::GetRenderTag(const SdfPath& id)
{
    return _Get(id).renderTag;
}

// Copies what fits but returns the full count, which tells the caller to retry with more room:
// with three samples and room for two, two are copied and 3 is returned.
size_t TestSceneDelegate::_Sample(const std::vector<float>& times, const std::vector<GfMatrix4d>& values,
                                  size_t maxSampleCount, float* sampleTimes, GfMatrix4d* sampleValues) const
{
    const size_t n = std::min(maxSampleCount, times.size());
    std::copy_n(times.begin(), n, sampleTimes);
    std::copy_n(values.begin(), n, sampleValues);
    return times.size();
}

size_t TestSceneDelegate::SampleTransform(const SdfPath& id, size_t maxSampleCount, float* sampleTimes,
                                          GfMatrix4d* sampleValues)
{
    const Prim& prim = _Get(id);
    return _Sample(prim.transformTimes, prim.transforms, maxSampleCount, sampleTimes, sampleValues);
}

size_t TestSceneDelegate::SampleInstancerTransform(const SdfPath& instancerId, size_t maxSampleCount,
                                                   float* sampleTimes, GfMatrix4d* sampleValues)
{
    return SampleTransform(instancerId, maxSampleCount, sampleTimes, sampleValues);
}

size_t TestSceneDelegate::SamplePrimvar(const SdfPath& id, const TfToken& key, size_t maxSampleCount,
                                        float* sampleTimes, VtValue* sampleValues)
{
    const Prim& prim = _Get(id);
    const auto it = prim.samples.find(key);
    // Without stored samples the base class answers, presenting the value from Get as one sample
    // at time 0.
    if (it == prim.samples.end()) {
        return HdSceneDelegate::SamplePrimvar(id, key, maxSampleCount, sampleTimes, sampleValues);
    }
    const Samples& samples = it->second;
    const size_t n = std::min(maxSampleCount, samples.times.size());
    std::copy_n(samples.times.begin(), n, sampleTimes);
    std::copy_n(samples.values.begin(), n, sampleValues);
    return samples.times.size();
}

// A prototype with no indices set for this instancer gets an empty array, which means no
// instances, not an error.
VtIntArray TestSceneDelegate::GetInstanceIndices(const SdfPath& instancerId, const SdfPath& prototypeId)
{
    const Prim& prim = _Get(instancerId);
    const auto it = prim.instanceIndices.find(prototypeId);
    return it == prim.instanceIndices.end() ? VtIntArray() : it->second;
}

// Instancers keep their transform in the same samples as other prims, so SetTransform and
// SetTransformSamples serve both.
GfMatrix4d TestSceneDelegate::GetInstancerTransform(const SdfPath& instancerId)
{
    return GetTransform(instancerId);
}

SdfPath TestSceneDelegate::GetInstancerId(const SdfPath& primId)
{
    return _Get(primId).instancerId;
}

SdfPathVector TestSceneDelegate::GetInstancerPrototypes(const SdfPath& instancerId)
{
    return _Get(instancerId).prototypes;
}

SdfPath TestSceneDelegate::GetMaterialId(const SdfPath& rprimId)
{
    return _Get(rprimId).materialId;
}

// A resource of another type, or none, passes through untouched. The emulated map is a temporary,
// but it lasts until the VtValue has taken its copy.
VtValue TestSceneDelegate::GetMaterialResource(const SdfPath& materialId)
{
    const VtValue& resource = _Get(materialId).materialResource;
    if (!resource.IsHolding<HdMaterialNetworkMap>()) {
        return resource;
    }
    return VtValue(_EmulatedNetworkMap(resource.UncheckedGet<HdMaterialNetworkMap>()).Get());
}

HdRenderBufferDescriptor TestSceneDelegate::GetRenderBufferDescriptor(const SdfPath& id)
{
    return _Get(id).bufferDescriptor;
}

VtValue TestSceneDelegate::GetLightParamValue(const SdfPath& id, const TfToken& paramName)
{
    const Prim& prim = _Get(id);
    const auto it = prim.params.find(paramName);
    return it == prim.params.end() ? VtValue() : it->second;
}

// Cameras and lights share the params map of the record, so one lookup serves both.
VtValue TestSceneDelegate::GetCameraParamValue(const SdfPath& cameraId, const TfToken& paramName)
{
    return GetLightParamValue(cameraId, paramName);
}

HdVolumeFieldDescriptorVector TestSceneDelegate::GetVolumeFieldDescriptors(const SdfPath& volumeId)
{
    return _Get(volumeId).fields;
}

// Hydra asks once per interpolation, so the single stored list is filtered on each call, keeping
// its order.
HdPrimvarDescriptorVector TestSceneDelegate::GetPrimvarDescriptors(const SdfPath& id, HdInterpolation interpolation)
{
    HdPrimvarDescriptorVector result;
    for (const HdPrimvarDescriptor& d : _Get(id).primvars) {
        if (d.interpolation == interpolation) {
            result.push_back(d);
        }
    }
    return result;
}

TfTokenVector TestSceneDelegate::GetExtComputationSceneInputNames(const SdfPath& computationId)
{
    return _Get(computationId).sceneInputs;
}

HdExtComputationInputDescriptorVector TestSceneDelegate::GetExtComputationInputDescriptors(
    const SdfPath& computationId)
{
    return _Get(computationId).computationInputs;
}

HdExtComputationOutputDescriptorVector TestSceneDelegate::GetExtComputationOutputDescriptors(
    const SdfPath& computationId)
{
    return _Get(computationId).computationOutputs;
}

// The descriptors belong to the prim that consumes the computed primvar, so the id here is that
// prim's and not the computation's.
HdExtComputationPrimvarDescriptorVector TestSceneDelegate::GetExtComputationPrimvarDescriptors(
    const SdfPath& id, HdInterpolation interpolationMode)
{
    HdExtComputationPrimvarDescriptorVector result;
    for (const HdExtComputationPrimvarDescriptor& d : _Get(id).computedPrimvars) {
        if (d.interpolation == interpolationMode) {
            result.push_back(d);
        }
    }
    return result;
}

VtValue TestSceneDelegate::GetExtComputationInput(const SdfPath& computationId, const TfToken& input)
{
    return Get(computationId, input);
}

// Runs the test's kernel on the calling thread; it reads its inputs and writes its outputs through
// the context.
void TestSceneDelegate::InvokeExtComputation(const SdfPath& computationId, HdExtComputationContext* context)
{
    const Prim& prim = _Get(computationId);
    if (prim.kernel) {
        prim.kernel(context);
    }
}

PXR_NAMESPACE_CLOSE_SCOPE
