/*
 * Turns a mesh item into renderer nodes and keeps them current. BuildPlacement drives the work:
 * BuildMesh rewrites the geometry or only relinks materials, a rewrite is followed by the object
 * layer, and BuildTransforms then puts a placement or a scatter over the result. The node pointers
 * double as state, since a null one means "create it on next use", and the steps reuse whatever
 * already stands. Array writes are mostly left unevaluated, so a step that writes them has to end
 * with an evaluate call. Helpers in the unnamed namespace choose index arrays, convert points and
 * resample transforms.
 */
#include "QuorelOutputScene/OutputSceneMesh.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneGeometrySettings.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMeshAttributes.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <algorithm>
#include <string>

namespace {

using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

// Takes the pointer by reference so that it ends up null. The create-when-null tests in the build
// methods rely on that, and a second call on the same member does nothing.
void Destroy(ApiNode*& node)
{
    if (node != nullptr)
        node->destroy();
    node = nullptr;
}

// The per-element index attributes of one mesh-node build. An array of c
// values with interpolation k is indexed
//   - by face (`UniformIndices`) when c is the face count and k is Uniform,
//   - else by the vertex indices when c is the point or the corner count and k
//     is Constant, Varying or Vertex,
//   - else not at all (face-varying values, one per corner, need none);
// a single Constant colour gets a zero per corner before these. Each derived
// array is computed at most once per build.
class IndexRule final {
public:
    // Keeps a reference to the mesh, so the rule must not outlive it, and the mesh arrays must not
    // change while it is in use.
    explicit IndexRule(OutputSceneMesh const& mesh) : m_mesh(mesh) {}

    // For a cube of 6 faces, 8 points and 24 corners, 6 Uniform values get 24 face numbers, 8
    // Vertex values get the mesh's vertex indices, and 24 face-varying values get an empty span,
    // which clears the attribute. The returned span only borrows its data, either from the mesh or
    // from the two vectors below.
    MeshIndexSpan For(unsigned long long count, unsigned long long interpolation, bool colour = false)
    {
        if (colour && count == 1 && interpolation == kInterpolationConstant)
            return Zeros();
        // The count alone would be ambiguous: a tetrahedron has 4 faces and 4 points, so the
        // interpolation has to agree as well.
        if (count == m_mesh.vertexCounts.size() && interpolation == kInterpolationUniform) {
            m_mesh.UniformIndices(m_uniform);
            return {m_uniform.data(), m_uniform.size()};
        }
        const bool perVertex = interpolation == kInterpolationConstant || interpolation == kInterpolationVarying ||
                               interpolation == kInterpolationVertex;
        if (perVertex && (count == m_mesh.positions.size() || count == m_mesh.vertexIndices.size()))
            return {m_mesh.vertexIndices.data(), m_mesh.vertexIndices.size()};
        return {};
    }
    template <class T>
    MeshIndexSpan For(SceneHashVector<T> const& values, bool colour = false)
    {
        return For(values.size(), values.Interpolation(), colour);
    }
    /// A zero per corner.
    MeshIndexSpan Zeros()
    {
        // Refills nothing when the vector already has one entry per corner, so several attributes
        // can share the same zeros within a build.
        m_mesh.ConstantIndices(m_constant);
        return {m_constant.data(), m_constant.size()};
    }

private:
    OutputSceneMesh const& m_mesh;
    // Kept apart from m_constant because both fill methods take a matching size as proof that the
    // content is theirs. A shared vector would hand out zeros as face numbers, or the reverse.
    std::vector<int> m_uniform;
    std::vector<int> m_constant;
};

// What the slots' preview-surface materials read from the mesh's primvars.
struct PrimvarBindings {
    bool diffuseColor = false; // the diffuse colour reads "displayColor"
    bool opacity = false;      // the opacity reads "displayOpacity"
};

// Looks through the material slots so that BuildMeshNode can supply a default value for a primvar
// that a material reads but the mesh does not carry.
PrimvarBindings FindPrimvarBindings(std::vector<OutputSceneMaterial*> const& slots)
{
    PrimvarBindings bindings;
    const auto reads = [](SceneUSDPreviewSurfaceMaterial const& m, char const* input, char const* primvar) {
        const auto found = m.primvarInputs.find(input);
        return found != m.primvarInputs.end() && found->second == primvar;
    };
    for (OutputSceneMaterial* slot : slots) {
        // The cast gives null for an empty slot and for other kinds of material, and both are
        // skipped.
        auto const* surface = dynamic_cast<OutputSceneUSDPreviewSurfaceMaterial const*>(SceneItem::ReferenceItem(slot));
        if (surface == nullptr)
            continue;
        if (reads(*surface, "diffuseColor", "displayColor"))
            bindings.diffuseColor = true;
        if (reads(*surface, "opacity", "displayOpacity")) {
            bindings.opacity = true;
            break;
        }
    }
    return bindings;
}

// The polygon points as the renderer takes them: relative to the mesh's
// origin and in its scale, at the middle of a two-sample motion set with the
// speed across it. Unchanged positions stay the borrowed array.
struct MeshPoints {
    // Points into `converted` or straight at the mesh's own positions. In the second case it is
    // valid only as long as the mesh keeps that array.
    Vec3 const* vertices = nullptr;
    size_t count = 0;
    std::vector<Vec3> converted;
    std::vector<Vec3> speeds;
};

// With open x 1, close x 3, origin 0, scale 2 and 24 fps, the point lands at ((1 + 3) * 0.5 - 0) /
// 2 = 1 and its speed is (3 - 1) * 24 / 2 = 24 per second.
MeshPoints ConvertPoints(SceneMesh const& mesh, float fps)
{
    MeshPoints out;
    out.count = mesh.positions.size();
    const Vec3 origin = mesh.positionOrigin;
    const float scale = mesh.positionScale;
    Vec3 const* open = mesh.positions.data();
    // Close positions count only when there is one for each open position. With any other number
    // the mesh is treated as still, which also keeps the loop inside both arrays.
    if (mesh.closePositions.size() == out.count && out.count > 0) {
        Vec3 const* close = mesh.closePositions.data();
        out.converted.resize(out.count);
        out.speeds.resize(out.count);
        const float speedScale = fps / scale;
        for (size_t i = 0; i < out.count; ++i) {
            const Vec3 a = open[i], b = close[i];
            out.converted[i] = Vec3(((a.x + b.x) * 0.5f - origin.x) / scale, ((a.y + b.y) * 0.5f - origin.y) / scale,
                                    ((a.z + b.z) * 0.5f - origin.z) / scale);
            // The origin drops out of a difference between two positions, so only the scale and
            // the frame rate apply here.
            out.speeds[i] = Vec3((b.x - a.x) * speedScale, (b.y - a.y) * speedScale, (b.z - a.z) * speedScale);
        }
        out.vertices = out.converted.data();
    } else if (scale != 1.0f || origin != Vec3()) {
        // `speeds` stays empty on this path and the next. BuildMeshNode reads that as "not
        // moving".
        out.converted.resize(out.count);
        for (size_t i = 0; i < out.count; ++i)
            out.converted[i] =
                Vec3((open[i].x - origin.x) / scale, (open[i].y - origin.y) / scale, (open[i].z - origin.z) / scale);
        out.vertices = out.converted.data();
    } else {
        out.vertices = open;
    }
    // `vertices` may point into `converted`. It survives the return because moving a vector hands
    // over its buffer, whereas a copy of this struct would still point into the source.
    return out;
}

// `samples` renderer matrices of every transform, sample-major (every
// transform at the first time, then every one at the next), as the SDK's
// animation takes them; one sample is the transform at time 0.
void ResampleTransforms(std::vector<SceneTimeMatrix> const& transforms, size_t samples,
                        std::vector<QuorelVec::Matrix<float>>& out)
{
    // With 3 transforms and 2 samples, transform 1 goes to out[1] and out[4]: the first three
    // entries belong to the first time and the next three to the second.
    const size_t count = transforms.size();
    out.resize(count * samples);
    // With one sample the two layouts coincide, so the matrices are written in place without the
    // scratch row.
    if (samples == 1) {
        for (size_t i = 0; i < count; ++i) transforms[i].Resample(1, &out[i]);
        return;
    }
    // Resample writes the samples of one transform side by side, so they pass through this row
    // before being spread out with a stride of `count`.
    std::vector<QuorelVec::Matrix<float>> one(samples);
    for (size_t i = 0; i < count; ++i) {
        transforms[i].Resample(static_cast<unsigned long>(samples), one.data());
        for (size_t s = 0; s < samples; ++s) out[s * count + i] = one[s];
    }
}

} // namespace

// ---- NodeLists --------------------------------------------------------------------------

NodeList& NodeLists::Add()
{
    m_lists.push_back(std::make_unique<NodeList>());
    // The reference stays good while further lists are added, since growing the vector moves only
    // the owning pointers. It ends with Clear.
    return *m_lists.back();
}

void NodeLists::Clear() { m_lists.clear(); }

// ---- OutputSceneMesh ----------------------------------------------------------------------

OutputSceneMesh::OutputSceneMesh(OutputScene* outputScene) : SceneMesh(outputScene) {}

OutputSceneMesh::~OutputSceneMesh()
{
    // Not `Clear`: marking the item dirty would take the registry's mutex,
    // which the purge that deletes the item holds.
    DestroyNodes();
    // Runs after DestroyNodes, so with the SDK started the mesh node is gone before the material
    // copies that were linked to it.
    m_materialLists.Clear();
}

bool OutputSceneMesh::Started() const
{
    return scene != nullptr && scene->Started() && QuorelSession::QuorelSDKStarted();
}

// Without a scene the factor is 1, so speeds come out as plain movement between the two samples.
float OutputSceneMesh::TimeFPS() const { return scene != nullptr ? scene->TimeFPS() : 1.0f; }

void OutputSceneMesh::Clear()
{
    SceneMesh::Clear();
    DestroyNodes();
}

void OutputSceneMesh::DestroyNodes()
{
    if (!QuorelSession::QuorelSDKStarted())
        return;
    // Once these pointers are null, the next BuildPlacement rebuilds the whole chain: BuildMesh
    // sees no mesh node, its true result triggers the layer, and the missing placement triggers
    // BuildTransforms.
    Destroy(m_meshNode);
    Destroy(m_layerMapNode);
    m_layerNode = nullptr;
    Destroy(m_placementNode);
    Destroy(m_scatterNode);
}

void OutputSceneMesh::ConstantIndices(std::vector<int>& indices) const
{
    const size_t corners = vertexIndices.size();
    // Only the size is compared, so callers must pass a vector that is used for nothing but these
    // zeros.
    if (indices.size() != corners)
        indices.assign(corners, 0);
}

// Face counts {4, 3} over 7 corners give 0 0 0 0 1 1 1. With {4, 5} the second face wants 5
// corners but 3 are left, so filling stops and those three become 0.
void OutputSceneMesh::UniformIndices(std::vector<int>& indices) const
{
    const size_t corners = vertexIndices.size();
    if (indices.size() == corners)
        return;
    indices.resize(corners);
    size_t corner = 0;
    for (size_t face = 0; face < vertexCounts.size() && corner < corners; ++face) {
        const int count = vertexCounts[face];
        // The test for a count below 1 comes first, so the cast never sees a negative number.
        // Comparing with what is left, not with a sum, avoids overflow.
        if (count < 1 || static_cast<size_t>(count) > corners - corner)
            break;
        std::fill_n(indices.begin() + static_cast<std::ptrdiff_t>(corner), count, static_cast<int>(face));
        corner += static_cast<size_t>(count);
    }
    // Resizing keeps old entries, so the tail has to be overwritten to stop stale face numbers
    // from surviving. After a complete fill this range is empty.
    std::fill(indices.begin() + static_cast<std::ptrdiff_t>(corner), indices.end(), 0);
}

ApiNode* OutputSceneMesh::PrepareMeshNode(Quorel::ApiNodeGraph& graph, ApiNode* target)
{
    ApiNode* node = target;
    if (node == nullptr) {
        // A node that could not be created leaves the member null, so the next build tries again.
        // A node passed as `target` is never stored in the member.
        if (m_meshNode == nullptr)
            m_meshNode = ApiNode::create(Quorel::NT_GEO_MESH, graph, true);
        node = m_meshNode;
    }
    if (node == nullptr)
        return nullptr;
    if (!Name().empty())
        node->setName(Name());
    OutputSceneGeometrySettings(settings).SetMeshNodeSettings(node);
    return node;
}

// Rewrites the node completely: an attribute the mesh no longer has is cleared, because the node
// may be reused from an earlier build with other data.
void OutputSceneMesh::BuildMeshNode(Quorel::ApiNodeGraph& graph, ApiNode* target)
{
    if (!QuorelSession::QuorelSDKStarted())
        return;
    ApiNode* node = PrepareMeshNode(graph, target);
    if (node == nullptr)
        return;
    // One rule serves the whole build, so face numbers or zeros needed by several attributes are
    // worked out once.
    IndexRule indices(*this);

    node->set(Quorel::A_VERTICES_PER_POLY, vertexCounts.data(), vertexCounts.size(), false);
    SetMeshArray(node, Quorel::A_POLY_VERTEX_INDICES, vertexIndices.data(), vertexIndices.size());

    // Has to stay alive until the writes below are done, as the points may live in its own buffer.
    const MeshPoints points = ConvertPoints(*this, TimeFPS());
    SetMeshArray(node, Quorel::A_VERTICES, points.vertices, points.count);
    // For a still mesh the array is empty and the attribute is cleared, so a mesh that stops
    // moving keeps no old speeds.
    SetMeshArray(node, Quorel::A_POLY_VERTEX_SPEED, points.speeds.data(), points.speeds.size());
    node->set(Quorel::A_CONSTANT_TOPOLOGY, points.speeds.empty(), false);

    SetMeshArray(node, Quorel::A_NORMALS, normals.data(), normals.size());
    // Without normals the span is empty too, so no index array is left behind with nothing to
    // index.
    SetMeshIndices(node, Quorel::A_POLY_NORMAL_INDICES, normals.empty() ? MeshIndexSpan() : indices.For(normals));

    // Three-component coordinates win when both kinds are present.
    if (!uvws.empty()) {
        node->set(Quorel::A_UVWS, uvws.data(), uvws.size(), false);
        SetMeshIndices(node, Quorel::A_POLY_UVW_INDICES, indices.For(uvws));
    } else if (!uvs.empty()) {
        // The node takes three components, so z is filled with 0. The indices can still be chosen
        // from `uvs`, because widening changes neither the count nor the interpolation.
        std::vector<Vec3> widened;
        widened.reserve(uvs.size());
        for (Vec2 const& uv : uvs) widened.emplace_back(uv.x, uv.y, 0.0f);
        node->set(Quorel::A_UVWS, widened.data(), widened.size(), false);
        SetMeshIndices(node, Quorel::A_POLY_UVW_INDICES, indices.For(uvs));
    } else {
        node->clearAttr(Quorel::A_UVWS, false);
        node->clearAttr(Quorel::A_POLY_UVW_INDICES, false);
    }

    if (!materialIndices.empty()) {
        // Indices and names are written with evaluation on, unlike the arrays above, and ahead of
        // LinkMeshMaterials, which addresses the slots by number.
        node->set(Quorel::A_POLY_MATERIAL_INDICES, materialIndices.data(), materialIndices.size(), true);
        std::vector<char const*> names;
        names.reserve(materials.size());
        for (OutputSceneMaterial* slot : materials) {
            SceneItem const* material = SceneItem::ReferenceItem(slot);
            // An empty slot still adds a name, which keeps the position in this list equal to the
            // slot number that the material indices use.
            names.push_back(material != nullptr ? material->Name().c_str() : "");
        }
        node->set(Quorel::A_MATERIAL_NAMES, names.data(), names.size(), true);
    } else {
        node->clearAttr(Quorel::A_POLY_MATERIAL_INDICES, true);
        node->clearAttr(Quorel::A_MATERIAL_NAMES, true);
    }

    const PrimvarBindings bindings = FindPrimvarBindings(materials);
    static const Vec3 kWhite(1.0f, 1.0f, 1.0f);
    // The mesh's own colours come first. Failing those, a material that reads the primvar gets a
    // single white value with a zero index per corner, and otherwise the slot is cleared.
    if (!colors.empty()) {
        node->set(Quorel::A_COLOR_ATTRIBUTE_NAME1, kDisplayColor, false);
        node->set(Quorel::A_COLOR_ATTRIBUTE1, colors.data(), colors.size(), false);
        // The flag matters for a single Constant colour, which then gets zero indices so that each
        // corner reads entry 0.
        SetMeshIndices(node, Quorel::A_COLOR_ATTRIBUTE_INDICES1, indices.For(colors, true));
    } else if (bindings.diffuseColor) {
        node->set(Quorel::A_COLOR_ATTRIBUTE_NAME1, kDisplayColor, false);
        node->set(Quorel::A_COLOR_ATTRIBUTE1, &kWhite, 1, false);
        SetMeshIndices(node, Quorel::A_COLOR_ATTRIBUTE_INDICES1, indices.Zeros());
    } else {
        node->clearAttr(Quorel::A_COLOR_ATTRIBUTE_NAME1, false);
        node->clearAttr(Quorel::A_COLOR_ATTRIBUTE1, false);
        node->clearAttr(Quorel::A_COLOR_ATTRIBUTE_INDICES1, false);
    }

    // Every slot is written: one that this build leaves empty is cleared, so
    // a reused node keeps no array of an earlier fill.
    size_t filled = 0;
    // The opaque default takes the first slot only when the mesh has no extra primvars at all;
    // otherwise those fill the slots.
    if (bindings.opacity && extraPrimvars.empty()) {
        static const float kOpaque = 1.0f;
        node->set(kMeshFloatSlots[0].name, "displayOpacity", false);
        node->set(kMeshFloatSlots[0].values, &kOpaque, 1, false);
        SetMeshIndices(node, kMeshFloatSlots[0].indices, indices.Zeros());
        filled = 1;
    } else {
        // A primvar keeps the slot of its own position. With float, empty, float, slots 0 and 2
        // are written, slot 1 is cleared here and slot 3 by the loop below. Primvars past the
        // fourth are not written.
        for (; filled < kFloatSlotCount && filled < extraPrimvars.size(); ++filled) {
            auto const* values = dynamic_cast<SceneHashVector<float> const*>(extraPrimvars[filled]);
            if (values == nullptr || values->empty()) {
                ClearFloatSlot(node, kMeshFloatSlots[filled]);
                continue;
            }
            node->set(kMeshFloatSlots[filled].name, values->Name(), false);
            node->set(kMeshFloatSlots[filled].values, values->data(), values->size(), false);
            SetMeshIndices(node, kMeshFloatSlots[filled].indices, indices.For(*values));
        }
    }
    for (size_t slot = filled; slot < kFloatSlotCount; ++slot) ClearFloatSlot(node, kMeshFloatSlots[slot]);

    // Corner and crease data are sent only with a subdivision scheme. With scheme 0 they are
    // cleared even if the mesh has them.
    const bool subdivided = settings.subdivisionScheme != 0;
    const auto subdivision = [&](Quorel::AttributeId id, auto const& view) {
        if (subdivided)
            SetMeshArray(node, id, view.data(), view.size());
        else
            node->clearAttr(id, false);
    };
    subdivision(Quorel::A_SUBD_CORNER_INDICES, cornerIndices);
    subdivision(Quorel::A_SUBD_CORNER_SHARPNESS, cornerWeights);
    subdivision(Quorel::A_SUBD_CREASE_INDICES, creaseIndices);
    subdivision(Quorel::A_SUBD_CREASE_LENGTH, creaseLengths);
    subdivision(Quorel::A_SUBD_CREASE_SHARPNESS, creaseWeights);

    // The links are made unevaluated, so they must come before the evaluate call that closes the
    // build.
    LinkMeshMaterials(graph, node);
    node->evaluate();
}

// Also called on its own by BuildMesh when only a material changed. It does not evaluate the mesh
// node, so the caller has to.
void OutputSceneMesh::LinkMeshMaterials(Quorel::ApiNodeGraph& graph, ApiNode* meshNode)
{
    m_materialLists.Clear();
    if (meshNode == nullptr || !QuorelSession::QuorelSDKStarted())
        return;
    // A private copy of the material's network: its nodes, the copy's
    // material node, or null.
    const auto copy = [&](OutputSceneMaterial* material, NodeList*& list) -> ApiNode* {
        list = &m_materialLists.Add();
        material->BuildMaterialNodes(*list, graph, true);
        // May be null, in which case the caller keeps the original material. The list stays in
        // m_materialLists either way and is freed at the next link.
        return material->GetMaterialNode(*list);
    };
    for (size_t i = 0; i < materials.size(); ++i) {
        auto* material = dynamic_cast<OutputSceneMaterial*>(SceneItem::ReferenceItem(materials[i]));
        // Stays null for an empty slot, and the connect call at the end of the loop then
        // disconnects that pin.
        ApiNode* candidate = material != nullptr ? material->GetMaterialNode() : nullptr;
        auto* tree = dynamic_cast<OutputSceneNodeTreeMaterial*>(material);
        // Per-instance values reach node-tree materials only.
        if (candidate != nullptr && tree != nullptr && !instanceColors.empty()) {
            // The readers are looked up in the original tree first, so a material that does not
            // use instance colours is not copied for them.
            std::vector<OutputSceneNodePrototype*> readers;
            tree->FindNodes(readers, Quorel::NT_TEX_INSTANCE_COLOR, std::string());
            ApiNode* copied = nullptr;
            NodeList* list = nullptr;
            if (!readers.empty() && (copied = copy(tree, list)) != nullptr) {
                for (OutputSceneNodePrototype* reader : readers) instanceColors.BuildInstanceData(tree, reader, *list);
                candidate = copied;
            } else {
                // Reached when nothing reads the instance colour or the copy failed. The first of
                // these pins that the material has decides the outcome, whether or not it can be
                // used, because of the break.
                for (Quorel::PinId pin : {Quorel::P_BASE_COLOR, Quorel::P_DIFFUSE, Quorel::P_ALBEDO}) {
                    if (!candidate->hasPin(pin))
                        continue;
                    Quorel::ApiItem* owned = candidate->ownedItem(pin);
                    // The copy replaces the original only if the colours could be built into it.
                    // Until then `candidate` still points at the shared material node.
                    if (owned != nullptr && owned->isNode() && (copied = copy(tree, list)) != nullptr &&
                        instanceColors.BuildInstanceColors(copied, pin) != nullptr)
                        candidate = copied;
                    break;
                }
            }
        }
        meshNode->connectToIx(static_cast<uint32_t>(i), candidate, false, false);
    }
}

// The result tells BuildPlacement whether the layer has to be rebuilt. It is true even if the node
// could not be created, so the caller tests m_meshNode as well.
bool OutputSceneMesh::BuildMesh(Quorel::ApiNodeGraph& graph, bool rebuild)
{
    if (!QuorelSession::QuorelSDKStarted())
        return false;
    if (rebuild || m_meshNode == nullptr) {
        BuildMeshNode(graph, nullptr);
        return true;
    }
    // The geometry is untouched here. Only the material pins change, which is far cheaper than
    // writing the arrays again.
    if (DependencyDirty()) {
        LinkMeshMaterials(graph, m_meshNode);
        m_meshNode->evaluate();
    }
    return false;
}

void OutputSceneMesh::BuildLayer(Quorel::ApiNodeGraph& graph)
{
    if (m_layerMapNode == nullptr)
        m_layerMapNode = ApiNode::create(Quorel::NT_OBJECTLAYER_MAP, graph, true);
    if (m_layerMapNode == nullptr)
        return;
    // Connected again on each mesh rebuild, so the map follows a mesh node that was destroyed and
    // made anew.
    m_layerMapNode->connectTo(Quorel::P_GEOMETRY, m_meshNode, true, false);
    m_layerNode = m_layerMapNode->createInternalIx(1, Quorel::NT_OBJECTLAYER, true, true);
    if (m_layerNode == nullptr)
        return;
    OutputSceneGeometrySettings(settings).SetLayerNodeSettings(m_layerNode);
    m_layerNode->evaluate();
}

ApiNode* OutputSceneMesh::BuildPlacement(Quorel::ApiNodeGraph& graph, bool rebuild)
{
    if (collectedTransforms.empty() || !Started())
        return nullptr;
    if (BuildMesh(graph, rebuild) && m_meshNode != nullptr)
        BuildLayer(graph);
    if (m_meshNode == nullptr)
        return nullptr;
    // Falls back to the bare mesh when the layer map could not be created, so the geometry still
    // appears.
    ApiNode* geometry = m_layerMapNode != nullptr ? m_layerMapNode : m_meshNode;
    // Also when no placement stands yet: one that failed before was never made.
    if (TransformationDirty() || scene->timeSamplesChanged || (m_placementNode == nullptr && m_scatterNode == nullptr))
        BuildTransforms(graph, geometry);
    // BuildTransforms destroys the other kind before it makes its own, so whichever node stands is
    // the current one.
    if (m_scatterNode != nullptr)
        return m_scatterNode;
    return m_placementNode != nullptr ? m_placementNode : geometry;
}

void OutputSceneMesh::BuildTransforms(Quorel::ApiNodeGraph& graph, ApiNode* geometry)
{
    const size_t count = collectedTransforms.size();
    size_t times = 1;
    // The transform with the most time samples decides for the whole group, so a single moving
    // member gives them all motion samples.
    for (SceneTimeMatrix const& transform : collectedTransforms) times = std::max(times, transform.times.size());
    // Ten members of which one moves, with 5 motion samples in the scene, give 50 matrices. If the
    // scene asks for one sample, even moving members are written as still.
    const size_t samples = times == 1 ? 1 : static_cast<size_t>(scene->MotionBlurSamples());
    std::vector<QuorelVec::Matrix<float>> matrices;
    ResampleTransforms(collectedTransforms, samples, matrices);

    if (count == 1 && samples == 1) {
        // Switching from a scatter to a placement must remove the scatter, as BuildPlacement would
        // otherwise go on returning it.
        Destroy(m_scatterNode);
        if (m_placementNode == nullptr)
            m_placementNode = ApiNode::create(Quorel::NT_GEO_PLACEMENT, graph, true);
        if (m_placementNode == nullptr)
            return;
        m_placementNode->set(Quorel::A_USER_INSTANCE_ID, PrimId(), true);
        m_placementNode->setPinValue(Quorel::P_TRANSFORM, matrices.front(), true);
        // These calls evaluate as they go, so this branch can return without a closing evaluate.
        m_placementNode->connectTo(Quorel::P_GEOMETRY, geometry, true, false);
        return;
    }

    Destroy(m_placementNode);
    if (m_scatterNode == nullptr)
        m_scatterNode = ApiNode::create(Quorel::NT_GEO_SCATTER, graph, true);
    if (m_scatterNode == nullptr)
        return;
    m_scatterNode->connectTo(Quorel::P_GEOMETRY, geometry, false, false);
    // The ids follow the same order as the transforms: instance indices when the item has
    // instances, prim ids otherwise.
    std::vector<int> const& ids = instances.empty() ? collectedPrimIds : collectedInstanceIndices;
    m_scatterNode->set(Quorel::A_USER_INSTANCE_IDS, ids.data(), ids.size(), false);
    if (samples == 1) {
        // A reused scatter may still hold animated transforms from an earlier build, so the
        // animation is removed before the static array is set.
        m_scatterNode->clearAnim(Quorel::A_TRANSFORMS, false);
        m_scatterNode->set(Quorel::A_TRANSFORMS, matrices.data(), matrices.size(), false);
    } else {
        // Passes the sample count together with the full matrix count, which is members times
        // samples, in the order ResampleTransforms produced.
        m_scatterNode->setAnim(Quorel::A_TRANSFORMS, scene->TimeSampling(), samples, matrices.data(),
                               matrices.size(), true);
    }
    m_scatterNode->evaluate();
}

// ---- OutputScenePrimitive ----------------------------------------------------------------

void OutputScenePrimitive::BuildMeshNode(Quorel::ApiNodeGraph& graph, ApiNode* target)
{
    // Must come first, since the base method reads the mesh arrays that this call brings up to
    // date. BuildMesh gets here through the virtual call.
    UpdateMesh();
    OutputSceneMesh::BuildMeshNode(graph, target);
}
