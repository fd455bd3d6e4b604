// The output lights' nodes, their emission and their placement. The
// distribution under each emission (cone, IES profile, barn doors, focus
// tint) is built in OutputSceneLightDistribution.cpp.
//
// The most-derived class constructs the shared SceneLight; the kind's own
// constructor then sets the kind and its defaults.

#include "QuorelOutputScene/OutputSceneLight.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "QuorelOutputScene/OutputSceneTexture.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <vector>

using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;
using MatrixF = QuorelVec::Matrix<float>;

namespace {

// The brightest a distant light's emission is given; the rest goes into its
// distribution factor.
constexpr float kDistantPowerLimit = 1e8f;
// Radians per degree: 60 degrees become about 1.047.
constexpr float kDegrees = 0.017453292f;
// Quarter and half turns about Y, with the single-precision cosines of 90
// and 180 degrees: the directional light's −X onto the host's −Z, and the
// environment image's middle onto the host's −Z.
constexpr float kCos90 = -4.371139e-8f;
constexpr float kSin180 = -8.742278e-8f;

/// The 2^stops of an exposure.
float Exposure(float stops)
{
    return std::exp2(stops);
}

/// `a` applied after `b`, both 3x4 column-vector transforms.
MatrixF Multiply(MatrixF const& a, MatrixF const& b)
{
    MatrixF out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) {
            // The fourth row of both matrices is taken as (0, 0, 0, 1), so just the last column
            // picks up the translation of `a`.
            float v = c == 3 ? a.m[r][3] : 0.0f;
            for (int k = 0; k < 3; ++k) v += a.m[r][k] * b.m[k][c];
            out.m[r][c] = v;
        }
    return out;
}

// Builds a rotation from its three rows and leaves the fourth column as a default matrix has it.
// The components are read by index starting at `x`, so they must lie next to each other in Vec3.
MatrixF Rows(Vec3 const& x, Vec3 const& y, Vec3 const& z)
{
    MatrixF m;
    for (int c = 0; c < 3; ++c) {
        m.m[0][c] = (&x.x)[c];
        m.m[1][c] = (&y.x)[c];
        m.m[2][c] = (&z.x)[c];
    }
    return m;
}

/// `transforms[k]` resampled to `samples` matrices each, sample-major (every
/// instance at the first time, then every one at the next), as the SDK's
/// animation takes them.
std::vector<MatrixF> ResampleTransforms(std::vector<SceneTimeMatrix> const& transforms, size_t samples)
{
    const size_t count = transforms.size();
    std::vector<MatrixF> out(count * samples);
    std::vector<MatrixF> one(samples);
    for (size_t k = 0; k < count; ++k) {
        transforms[k].Resample(static_cast<unsigned long>(samples), one.data());
        // With 3 instances and 2 samples, instance 1 at sample 1 lands at 1 * 3 + 1 = 4.
        for (size_t s = 0; s < samples; ++s) out[s * count + k] = one[s];
    }
    return out;
}

// The counterpart of PinNode for pins addressed by index: a child of the wanted type is reused,
// and any other, or none, is replaced by a new internal node. The result can be null, so callers
// test it.
ApiNode* InternalIx(ApiNode* parent, uint32_t index, Quorel::NodeType type, bool evaluate)
{
    ApiNode* node = parent->inputNodeIx(index);
    if (node != nullptr && node->type() == type) return node;
    return parent->createInternalIx(index, type, true, evaluate);
}

/// Writes the primitive's polygons and per-vertex normals into `mesh`.
void WritePrimitiveMesh(ScenePrimitive const& primitive, ApiNode* mesh, bool evaluate)
{
    std::vector<Vec3> const& points = primitive.Positions();
    std::vector<int32_t> const& indices = primitive.VertexIndices();
    std::vector<int32_t> const& counts = primitive.VertexCounts();
    mesh->set(Quorel::A_VERTICES, points.data(), points.size(), evaluate);
    mesh->set(Quorel::A_VERTICES_PER_POLY, counts.data(), counts.size(), evaluate);
    mesh->set(Quorel::A_POLY_VERTEX_INDICES, indices.data(), indices.size(), evaluate);
    mesh->set(Quorel::A_NORMALS, primitive.Normals().data(), primitive.Normals().size(), evaluate);
    // The normals share the vertex indices, so the primitive must hold one normal for each
    // position, in the same order.
    mesh->set(Quorel::A_POLY_NORMAL_INDICES, indices.data(), indices.size(), evaluate);
}

/// The text after the last "/" of a path, or "Environment" when it is empty.
std::string TextureName(std::string const& path)
{
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "Environment" : name;
}

} // namespace

// ---------------------------------------------------------------------------
// OutputSceneLight

OutputSceneLight::OutputSceneLight(OutputScene* scene)
    : SceneLight(scene), m_materialSettings(scene, Quorel::NT_MAT_DIFFUSE), m_layerSettings(scene, Quorel::NT_OBJECTLAYER)
{
}

// The nodes can be destroyed only while the SDK runs; after it has stopped, the pointers are
// simply dropped.
OutputSceneLight::~OutputSceneLight()
{
    if (QuorelSession::QuorelSDKStarted()) ClearLight();
}

bool OutputSceneLight::Started() const
{
    return scene != nullptr && scene->Started() && QuorelSession::QuorelSDKStarted();
}

// Tells whether BuildLight may return the present node untouched. A kept node gets none of its
// pins rewritten, so changed light values reach it only with `rebuild` set. The type test catches
// a light that has switched between its toon and ordinary form, even without `rebuild`.
bool OutputSceneLight::Keeps(bool rebuild, Quorel::NodeType type) const
{
    return !rebuild && m_lightNode != nullptr && m_lightNode->type() == type;
}

// Takes the pointer by reference and nulls it, so destroying twice, or destroying what was never
// made, does nothing.
void OutputSceneLight::Destroy(ApiNode*& node)
{
    if (node != nullptr) node->destroy();
    node = nullptr;
}

// Reuses the node in the pin when its type fits, so repeated builds don't pile up new nodes;
// otherwise a new internal node of the wanted type takes the pin. Null when the SDK creates none.
ApiNode* OutputSceneLight::PinNode(ApiNode* parent, Quorel::PinId pin, Quorel::NodeType type, bool evaluate)
{
    ApiNode* node = parent->inputNode(pin);
    if (node != nullptr && node->type() == type) return node;
    return parent->createInternal(pin, type, true, evaluate);
}

// Hashes the same two settings blocks that SettingsEqual compares. A block added to one must be
// added to the other, or lights that differ could hash alike or equal lights differently.
void OutputSceneLight::AddSettingsHash()
{
    AddHash(m_materialSettings.GetHash());
    AddHash(m_layerSettings.GetHash());
}

// A null `other`, or an item that isn't an output light, fails the cast and counts as different.
bool OutputSceneLight::SettingsEqual(SceneItem const* other) const
{
    auto const* o = dynamic_cast<OutputSceneLight const*>(other);
    return o != nullptr && m_materialSettings.IsEqual(&o->m_materialSettings) &&
           m_layerSettings.IsEqual(&o->m_layerSettings);
}

// The fallback for a light without a node of its own; the kinds that have one override it.
ApiNode* OutputSceneLight::BuildLight(Quorel::ApiNodeGraph&, bool, bool)
{
    return nullptr;
}

// Destroys the nodes this light owns and leaves it ready for a new build. The external material
// isn't ours and is left alone.
bool OutputSceneLight::ClearLight()
{
    // The dome's texture lives in the environment's pin, which owns it.
    if (kind == kDome) m_lightNode = nullptr;
    Destroy(m_lightNode);
    Destroy(m_secondNode);
    Destroy(m_materialNode);
    // The transforms may be clean at the next build, so this flag is what makes BuildPlacement
    // create the destroyed placement again.
    if (m_placementNode != nullptr || m_scatterNode != nullptr) m_placementLost = true;
    Destroy(m_placementNode);
    Destroy(m_scatterNode);
    return true;
}

// Places the light node that an earlier BuildLight made; it doesn't build the light itself. The
// material is just stored here, and BuildShapeMaterial reads it when the light is next built.
ApiNode* OutputSceneLight::Build(Quorel::ApiNodeGraph& graph, bool evaluate, ApiNode* material)
{
    m_externalMaterial = material;
    return BuildPlacement(graph, evaluate);
}

// Returns the light node in the wanted type, destroying one of another type first. A node that
// fits is kept with its pins, so connections made to it stay valid across rebuilds.
ApiNode* OutputSceneLight::KeepLightNode(Quorel::ApiNodeGraph& graph, Quorel::NodeType type)
{
    if (m_lightNode != nullptr && m_lightNode->type() != type) Destroy(m_lightNode);
    if (m_lightNode == nullptr) m_lightNode = ApiNode::create(type, graph, true);
    return m_lightNode;
}

// The part shared by quad and sphere lights: node, emitting material and object layer. The caller
// still has to set the size or radius and, when `evaluate` is false, to evaluate the light.
ApiNode* OutputSceneLight::BuildShapeLight(Quorel::ApiNodeGraph& graph, Quorel::NodeType type, bool evaluate)
{
    ApiNode* light = KeepLightNode(graph, type);
    if (light == nullptr) return nullptr;
    if (ApiNode* material = BuildShapeMaterial(graph, evaluate)) light->connectTo(Quorel::P_MATERIAL1, material, evaluate);
    if (ApiNode* layer = PinNode(light, Quorel::P_OBJECT_LAYER, Quorel::NT_OBJECTLAYER, evaluate))
        BuildLightObjectLayer(layer, evaluate);
    return light;
}

// Builds a light from polygons, for the shapes made as a primitive mesh. The object layer map is
// the light node and is kept between builds, with the mesh, held in m_secondNode, hanging below
// it. The mesh carries the emitting material, and the map carries the object layer.
ApiNode* OutputSceneLight::BuildMeshLight(Quorel::ApiNodeGraph& graph, OutputScenePrimitive& primitive, bool evaluate)
{
    ApiNode* map = KeepLightNode(graph, Quorel::NT_OBJECTLAYER_MAP);
    if (map == nullptr) return nullptr;
    // The mesh is made anew on every build.
    Destroy(m_secondNode);
    m_secondNode = ApiNode::create(Quorel::NT_GEO_MESH, graph, true);
    if (m_secondNode != nullptr) {
        map->connectTo(Quorel::P_GEOMETRY, m_secondNode, evaluate);
        WritePrimitiveMesh(primitive, m_secondNode, evaluate);
        if (ApiNode* material = BuildShapeMaterial(graph, evaluate))
            m_secondNode->connectToIx(0, material, true, false);
    }
    // The map's fixed pins come first, so the index staticPinCount() is the first pin after them,
    // and the layer goes there.
    if (ApiNode* layer = InternalIx(map, map->staticPinCount(), Quorel::NT_OBJECTLAYER, evaluate))
        BuildLightObjectLayer(layer, evaluate);
    if (!evaluate) map->evaluate();
    return map;
}

// Toon lights take colour and power on the light node itself, so the emitting material of an
// earlier ordinary build is destroyed. Here the power is intensity times 2^exposure, without the
// diffuse multiplier. The caller evaluates the node.
ApiNode* OutputSceneLight::BuildToonLight(Quorel::ApiNodeGraph& graph, Quorel::NodeType type, bool evaluate)
{
    ApiNode* light = KeepLightNode(graph, type);
    Destroy(m_materialNode);
    if (light == nullptr) return nullptr;
    light->setPinValue(Quorel::P_TEX_OR_EFF, color, evaluate);
    light->setPinValue(Quorel::P_POWER, intensity * Exposure(exposure), evaluate);
    light->setPinValue(Quorel::P_LIGHT_PASS_ID, toonPassId, evaluate);
    light->setPinValue(Quorel::P_CAST_SHADOWS, toonCastShadows, evaluate);
    return light;
}

// Picks the material that makes a shape emit. The external one is used only while something is
// connected to its input pin; otherwise the light's own diffuse material is created or reused and
// filled in again.
ApiNode* OutputSceneLight::BuildShapeMaterial(Quorel::ApiNodeGraph& graph, bool evaluate)
{
    if (m_externalMaterial != nullptr && m_externalMaterial->connectedNode(Quorel::P_INPUT) != nullptr)
        return m_externalMaterial;
    if (m_materialNode != nullptr && m_materialNode->type() != Quorel::NT_MAT_DIFFUSE) Destroy(m_materialNode);
    if (m_materialNode == nullptr) m_materialNode = ApiNode::create(Quorel::NT_MAT_DIFFUSE, graph, true);
    if (m_materialNode != nullptr) BuildLightMaterial(1.0f, evaluate);
    return m_materialNode;
}

void OutputSceneLight::BuildLightMaterial(float factor, bool evaluate)
{
    ApiNode* material = m_materialNode;
    // A black diffuse colour keeps the shape from reflecting light, so what is seen of the surface
    // is its emission.
    material->setPinValue(Quorel::P_DIFFUSE, Vec3(0, 0, 0), evaluate);
    material->setPinValue(Quorel::P_ROUGHNESS, 0.0f, evaluate);
    material->setPinValue(Quorel::P_OPACITY, 1.0f, evaluate);
    material->setPinValue(Quorel::P_SMOOTH, true, evaluate);
    material->connectTo(Quorel::P_ROUND_EDGES, nullptr, evaluate);
    if (shadowEnable) {
        // The transmission pin must hold an RGB texture before the shadow colour is written
        // through it. Without shadows the pin is emptied, which also removes the texture of an
        // earlier build.
        if (PinNode(material, Quorel::P_TRANSMISSION, Quorel::NT_TEX_RGB, evaluate) != nullptr)
            material->setPinValue(Quorel::P_TRANSMISSION, shadowColor, evaluate);
    } else {
        material->connectTo(Quorel::P_TRANSMISSION, nullptr, evaluate);
    }
    BuildLightEmission(material, factor, evaluate);
    // The settings are written after the fixed values above, so whatever they set on the same pin
    // stands.
    m_materialSettings.BuildSceneNodeSettings(material, evaluate);
    // With `evaluate` false the pins above were written without evaluation, and this one call
    // brings the node up to date. The other builders follow the same pattern.
    if (!evaluate) material->evaluate();
}

// Writes the emission under a material or, for a distant light, under the directional node itself.
// `factor` scales the power, and what the power limit cuts off is passed on to BuildShapedLight.
void OutputSceneLight::BuildLightEmission(ApiNode* node, float factor, bool evaluate)
{
    // A colour brighter than 1 is split into a colour of at most 1 and a scale that moves into the
    // power. (4, 2, 1) becomes (1, 0.5, 0.25) with the power times 4, so the product stays the
    // same. Darker colours keep a scale of 1, which also avoids dividing by zero for black.
    const float brightest = std::max({color.x, color.y, color.z});
    const float scale = brightest > 1.0f ? brightest : 1.0f;
    const Vec3 emitted(color.x / scale, color.y / scale, color.z / scale);
    float power = scale * diffuse * intensity * Exposure(exposure) * factor;
    float excess = 1.0f;
    if (kind == kDistant && power > kDistantPowerLimit) {
        // A power of 3e8 is written as 1e8 with an excess of 3.
        excess = power / kDistantPowerLimit;
        power = kDistantPowerLimit;
    }

    const Quorel::NodeType type = colorTemperatureEnable ? Quorel::NT_EMIS_BLACKBODY : Quorel::NT_EMIS_TEXTURE;
    // Switching the colour temperature on or off changes the wanted type, so PinNode replaces the
    // emission node and all of its pins have to be written again below.
    ApiNode* emission = PinNode(node, Quorel::P_EMISSION, type, evaluate);
    if (emission == nullptr) return;
    if (colorTemperatureEnable) {
        emission->setPinValue(Quorel::P_TEMPERATURE, colorTemperature, evaluate);
        emission->setPinValue(Quorel::P_NORMALIZE, blackBodyNormalize, evaluate);
    }
    emission->setPinValue(Quorel::P_TEX_OR_EFF, emitted, evaluate);
    emission->setPinValue(Quorel::P_POWER, power, evaluate);
    // A distant light always uses surface brightness and a point light never does. For the other
    // kinds it is the opposite of `normalize`: a normalized light keeps its total power when its
    // size changes, while one that isn't grows brighter overall with its area.
    const bool surfaceBrightness = kind == kDistant ? true : kind == kPoint ? false : !normalize;
    emission->setPinValue(Quorel::P_SURFACE_BRIGHTNESS, surfaceBrightness, evaluate);
    emission->setPinValue(Quorel::P_KEEP_INSTANCE_POWER, false, evaluate);
    emission->setPinValue(Quorel::P_DOUBLE_SIDED, kind == kSphere, evaluate);
    emission->setPinValue(Quorel::P_SAMPLING_RATE, 1.0f, evaluate);
    emission->setPinValue(Quorel::P_LIGHT_PASS_ID, 1, evaluate);
    emission->setPinValue(Quorel::P_ILLUMINATION, true, evaluate);
    // The specular multiplier acts only as a switch here: 0.2 and 1 both give a visible highlight,
    // 0 gives none.
    emission->setPinValue(Quorel::P_VISIBLE_ON_SPECULAR, specular > 0.0f, evaluate);
    emission->setPinValue(Quorel::P_TRANSPARENT_EMISSION, true, evaluate);
    emission->setPinValue(Quorel::P_CAST_SHADOWS, true, evaluate);
    // The distribution hangs below the emission, so it is built before the emission is evaluated.
    BuildShapedLight(emission, excess, evaluate);
    if (!evaluate) emission->evaluate();
}

// The layer hides the shape from the camera while it still lights the scene, and lets it cast
// shadows only when the light's shadows are on. The layer settings come last, so what they set
// stands.
void OutputSceneLight::BuildLightObjectLayer(ApiNode* layer, bool evaluate)
{
    layer->setPinValue(Quorel::P_LAYER_ID, 1, evaluate);
    layer->setPinValue(Quorel::P_GENERAL_VISIBILITY, 1.0f, evaluate);
    layer->setPinValue(Quorel::P_CAMERA_VISIBILITY, false, evaluate);
    layer->setPinValue(Quorel::P_SHADOW_VISIBILITY, shadowEnable, evaluate);
    layer->setPinValue(Quorel::P_LIGHT_PASS_MASK, 1023, evaluate);
    layer->setPinValue(Quorel::P_BAKING_GROUP_ID, 1, evaluate);
    m_layerSettings.BuildSceneNodeSettings(layer, evaluate);
    if (!evaluate) layer->evaluate();
}

// Returns the node to put in the scene: the light itself for a single identity transform, a
// placement for one other matrix, or a scatter for several. BuildLight must have run before, as
// there is nothing to place without a light node; the result is also null when no transforms were
// collected.
ApiNode* OutputSceneLight::BuildPlacement(Quorel::ApiNodeGraph& graph, bool evaluate)
{
    if (m_lightNode == nullptr) return nullptr;
    if (!Name().empty()) m_lightNode->setName(Name());
    if (collectedTransforms.empty()) return nullptr;

    // The matrices are computed again only when something they depend on has changed. Otherwise
    // the placement or scatter of the last build is reused.
    if (TransformationDirty() || scene->timeSamplesChanged || m_placementLost) {
        m_placementLost = false;
        size_t times = 1;
        for (SceneTimeMatrix const& transform : collectedTransforms) times = std::max(times, transform.times.size());
        // Without a second time key on any instance nothing moves, so one sample is enough.
        // Otherwise all instances are resampled to the scene's sample count, raised to at least 1,
        // because the animation needs equally many for each.
        const size_t samples = times == 1 ? 1 : static_cast<size_t>(std::max(scene->MotionBlurSamples(), 1));
        std::vector<MatrixF> matrices = ResampleTransforms(collectedTransforms, samples);

        // The offset and the flip apply first, in the light's own space.
        if (flipZ || offset != Vec3(0, 0, 0)) {
            // Only the offset and the Z diagonal are written, which relies on a default matrix
            // being the identity. The flip comes before the offset: with an offset of (0, 0, 2), a
            // point at z = 5 goes to -5 + 2 = -3.
            MatrixF local;
            local.m[0][3] = offset.x;
            local.m[1][3] = offset.y;
            local.m[2][3] = offset.z;
            if (flipZ) local.m[2][2] = -1.0f;
            for (MatrixF& matrix : matrices) matrix = Multiply(matrix, local);
        }

        // This counts matrices, not instances: a single light with 3 motion samples has 3 matrices
        // and needs the scatter, as the placement takes one transform. Each branch destroys the
        // node of the other, so at most one of the two exists and the choice further down is
        // unambiguous.
        if (matrices.size() == 1) {
            Destroy(m_scatterNode);
            if (matrices.front() != MatrixF()) {
                if (m_placementNode == nullptr)
                    m_placementNode = ApiNode::create(Quorel::NT_GEO_PLACEMENT, graph, true);
                if (m_placementNode != nullptr)
                    m_placementNode->setPinValue(Quorel::P_TRANSFORM, matrices.front(), evaluate);
            } else {
                // An identity transform needs no node around the light.
                Destroy(m_placementNode);
            }
        } else {
            Destroy(m_placementNode);
            if (m_scatterNode == nullptr) m_scatterNode = ApiNode::create(Quorel::NT_GEO_SCATTER, graph, true);
            if (m_scatterNode != nullptr) {
                // There is one id per instance, not per matrix, so the ids don't repeat for the
                // motion samples.
                m_scatterNode->set(Quorel::A_USER_INSTANCE_IDS, instanceIds.data(), instanceIds.size(), evaluate);
                if (samples < 2) {
                    // An earlier build may have left animated transforms on the scatter, so they
                    // are cleared before the static ones are set.
                    m_scatterNode->clearAnim(Quorel::A_TRANSFORMS, evaluate);
                    m_scatterNode->set(Quorel::A_TRANSFORMS, matrices.data(), matrices.size(), evaluate);
                } else {
                    // The matrices must be in the sample-major order that ResampleTransforms
                    // makes: 2 instances with 3 samples pass 6 matrices, the first two belonging
                    // to the first time.
                    m_scatterNode->setAnim(Quorel::A_TRANSFORMS, scene->TimeSampling(), samples, matrices.data(),
                                           matrices.size(), evaluate);
                }
            }
        }
    }

    ApiNode* placement = m_scatterNode != nullptr ? m_scatterNode : m_placementNode;
    if (placement == nullptr) return m_lightNode;
    // A rebuild can replace the light node while the placement is kept, so the link is checked
    // even when the transforms are clean.
    if (placement->connectedNode(Quorel::P_GEOMETRY) != m_lightNode)
        placement->connectTo(Quorel::P_GEOMETRY, m_lightNode, evaluate);
    if (!evaluate) placement->evaluate();
    return placement;
}

// ---------------------------------------------------------------------------
// The kinds

OutputSceneRectLight::OutputSceneRectLight(OutputScene* scene)
    : SceneLight(scene), SceneRectLight(scene), OutputSceneLight(scene)
{
}
OutputSceneRectLight::~OutputSceneRectLight() = default;

SceneHashValue OutputSceneRectLight::GetHash()
{
    // The base class is named in the call, as a plain GetHash() would enter this override again.
    // The other kinds do the same.
    return HashWithSettings([this] { SceneRectLight::GetHash(); });
}

bool OutputSceneRectLight::IsEqual(SceneItem const* other) const
{
    return SceneRectLight::IsEqual(other) && SettingsEqual(other);
}

// Builds the shared parts first and then sets the quad's size, so a single evaluation at the end
// covers both.
ApiNode* OutputSceneRectLight::BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (!Started()) return nullptr;
    if (Keeps(rebuild, Quorel::NT_LIGHT_QUAD)) return m_lightNode;
    ApiNode* light = BuildShapeLight(graph, Quorel::NT_LIGHT_QUAD, evaluate);
    if (light == nullptr) return nullptr;
    light->setPinValue(Quorel::P_SIZE, QuorelVec::Vec2<float>(width, height), evaluate);
    if (!evaluate) light->evaluate();
    return light;
}

OutputSceneDiskLight::OutputSceneDiskLight(OutputScene* scene)
    : SceneLight(scene), SceneDiskLight(scene), OutputSceneLight(scene)
{
}
OutputSceneDiskLight::~OutputSceneDiskLight() = default;

SceneHashValue OutputSceneDiskLight::GetHash()
{
    return HashWithSettings([this] { SceneDiskLight::GetHash(); });
}

bool OutputSceneDiskLight::IsEqual(SceneItem const* other) const
{
    return SceneDiskLight::IsEqual(other) && SettingsEqual(other);
}

ApiNode* OutputSceneDiskLight::BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (!Started()) return nullptr;
    if (Keeps(rebuild, Quorel::NT_OBJECTLAYER_MAP)) return m_lightNode;
    // The primitive exists just for this call; BuildMeshLight writes its arrays to the mesh node
    // before it is gone.
    OutputScenePrimitive disk(nullptr);
    // A disk of no radius would draw nothing.
    disk.AddDisk(std::max(radius, 0.000001f), 16, 0.0f);
    return BuildMeshLight(graph, disk, evaluate);
}

OutputSceneCylinderLight::OutputSceneCylinderLight(OutputScene* scene)
    : SceneLight(scene), SceneCylinderLight(scene), OutputSceneLight(scene)
{
}
OutputSceneCylinderLight::~OutputSceneCylinderLight() = default;

SceneHashValue OutputSceneCylinderLight::GetHash()
{
    return HashWithSettings([this] { SceneCylinderLight::GetHash(); });
}

bool OutputSceneCylinderLight::IsEqual(SceneItem const* other) const
{
    return SceneCylinderLight::IsEqual(other) && SettingsEqual(other);
}

ApiNode* OutputSceneCylinderLight::BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (!Started()) return nullptr;
    if (Keeps(rebuild, Quorel::NT_OBJECTLAYER_MAP)) return m_lightNode;
    OutputScenePrimitive tube(nullptr);
    // Like the disk, the tube becomes an object layer map over a mesh, so a kept map has its old
    // radius and length until a rebuild is asked for.
    tube.AddCylinder(radius, 8, length, false);
    return BuildMeshLight(graph, tube, evaluate);
}

OutputSceneSphereLight::OutputSceneSphereLight(OutputScene* scene)
    : SceneLight(scene), SceneSphereLight(scene), OutputSceneLight(scene)
{
}
OutputSceneSphereLight::~OutputSceneSphereLight() = default;

SceneHashValue OutputSceneSphereLight::GetHash()
{
    return HashWithSettings([this] { SceneSphereLight::GetHash(); });
}

bool OutputSceneSphereLight::IsEqual(SceneItem const* other) const
{
    return SceneSphereLight::IsEqual(other) && SettingsEqual(other);
}

// Works like the rectangle light, with a radius in place of the size.
ApiNode* OutputSceneSphereLight::BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (!Started()) return nullptr;
    if (Keeps(rebuild, Quorel::NT_LIGHT_SPHERE)) return m_lightNode;
    ApiNode* light = BuildShapeLight(graph, Quorel::NT_LIGHT_SPHERE, evaluate);
    if (light == nullptr) return nullptr;
    light->setPinValue(Quorel::P_RADIUS, radius, evaluate);
    if (!evaluate) light->evaluate();
    return light;
}

OutputScenePointLight::OutputScenePointLight(OutputScene* scene)
    : SceneLight(scene), SceneSphereLight(scene), ScenePointLight(scene), OutputSceneLight(scene),
      OutputSceneSphereLight(scene)
{
}
OutputScenePointLight::~OutputScenePointLight() = default;

bool OutputScenePointLight::IsEqual(SceneItem const* other) const
{
    return ScenePointLight::IsEqual(other) && SettingsEqual(other);
}

// An ordinary point light is built as a sphere light. Switching `toon` changes the expected node
// type, so Keeps refuses the old node and it is replaced even without `rebuild`.
ApiNode* OutputScenePointLight::BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (!toon) return OutputSceneSphereLight::BuildLight(graph, rebuild, evaluate);
    if (!Started()) return nullptr;
    if (Keeps(rebuild, Quorel::NT_TOON_POINT_LIGHT)) return m_lightNode;
    ApiNode* light = BuildToonLight(graph, Quorel::NT_TOON_POINT_LIGHT, evaluate);
    if (light != nullptr && !evaluate) light->evaluate();
    return light;
}

OutputSceneDistantLight::OutputSceneDistantLight(OutputScene* scene)
    : SceneLight(scene), SceneDistantLight(scene), OutputSceneLight(scene)
{
}
OutputSceneDistantLight::~OutputSceneDistantLight() = default;

SceneHashValue OutputSceneDistantLight::GetHash()
{
    return HashWithSettings([this] { SceneDistantLight::GetHash(); });
}

bool OutputSceneDistantLight::IsEqual(SceneItem const* other) const
{
    return SceneDistantLight::IsEqual(other) && SettingsEqual(other);
}

// Moves a distant light far out along its own Z axis in every time sample, replacing any
// translation it had. These matrices hold their axes in rows, with row 2 the Z axis and row 3 the
// position: a Z axis of (0, 1, 0) gives the position (0, 1e7, 0).
void OutputSceneDistantLight::SetupTransformation()
{
    constexpr double kFarAway = 1e7;
    for (SceneMatrix& matrix : transform.matrices) {
        for (int c = 0; c < 3; ++c) matrix(3, c) = kFarAway * matrix(2, c);
        matrix(3, 3) = 1;
    }
}

// Makes a toon directional node, or an object layer map over an analytic directional light kept in
// m_secondNode. The emission sits directly on the directional node, so this kind uses no material.
ApiNode* OutputSceneDistantLight::BuildLight(Quorel::ApiNodeGraph& graph, bool rebuild, bool evaluate)
{
    if (!Started()) return nullptr;
    if (toon) {
        if (Keeps(rebuild, Quorel::NT_TOON_DIRECTIONAL_LIGHT)) return m_lightNode;
        ApiNode* light = BuildToonLight(graph, Quorel::NT_TOON_DIRECTIONAL_LIGHT, evaluate);
        if (light == nullptr) return nullptr;
        // After `SetupTransformation` the position is the light's Z axis.
        const SceneMatrix at = transform.GetTimeMatrix(0.0f);
        const double x = at(3, 0), y = at(3, 1), z = at(3, 2);
        const double size = std::sqrt(x * x + y * y + z * z);
        // The position is scaled to unit length to give the sun's direction; a position at the
        // origin has none, so the Z axis stands in.
        const Vec3 sun = size > 0.0 ? Vec3(float(x / size), float(y / size), float(z / size)) : Vec3(0, 0, 1);
        light->setPinValue(Quorel::P_SUN_DIR, sun, evaluate);
        if (!evaluate) light->evaluate();
        return light;
    }

    if (Keeps(rebuild, Quorel::NT_OBJECTLAYER_MAP)) return m_lightNode;
    // This must be asked before KeepLightNode, which replaces a node of another type and would
    // hide that the map is new.
    const bool newMap = m_lightNode == nullptr || m_lightNode->type() != Quorel::NT_OBJECTLAYER_MAP;
    ApiNode* map = KeepLightNode(graph, Quorel::NT_OBJECTLAYER_MAP);
    if (map == nullptr) return nullptr;
    const bool newDirectional = m_secondNode == nullptr || m_secondNode->type() != Quorel::NT_LIGHT_DIRECTIONAL;
    if (newDirectional) {
        Destroy(m_secondNode);
        m_secondNode = ApiNode::create(Quorel::NT_LIGHT_DIRECTIONAL, graph, true);
    }
    ApiNode* directional = m_secondNode;
    if (directional == nullptr) return map;
    // A map made anew (after a toon build) needs its link as much as a new
    // directional node does.
    if (newMap || newDirectional) map->connectTo(Quorel::P_GEOMETRY, directional, evaluate);

    const float degrees = std::clamp(angle, 0.0f, 60.0f);
    directional->setPinValue(Quorel::P_DIR_ANALYTIC_LIGHT_ANGLE, degrees, evaluate);
    const float sine = std::sin(degrees * kDegrees);
    // Without normalization the power is scaled by sin² / 2 of the angle, so a wider light gives
    // more: 30 degrees give 0.5² / 2 = 0.125, and the limit of 60 degrees gives 0.375. At 0
    // degrees the factor, and with it the power, is 0. The emission is evaluated at once here,
    // whatever `evaluate` says.
    BuildLightEmission(directional, normalize ? 1.0f : sine * sine / 2.0f, true);

    if (ApiNode* orientation = directional->connectedNode(Quorel::P_TRANSFORM)) {
        MatrixF first;
        transform.matrices.front().MatrixF(first);
        // The quarter turn is applied before the light's own transform and takes (-1, 0, 0) to (0,
        // 0, -1). Just the first time sample is used, so `transform` must hold at least one
        // matrix.
        const MatrixF quarterTurn = Rows({kCos90, 0, -1}, {0, 1, 0}, {1, 0, kCos90});
        orientation->set(Quorel::A_TRANSFORM, Multiply(first, quarterTurn), evaluate);
    }
    if (!evaluate) map->evaluate();
    return map;
}

// ---------------------------------------------------------------------------
// The dome

OutputSceneDomeLight::OutputSceneDomeLight(OutputScene* scene)
    : SceneLight(scene), SceneDomeLight(scene), OutputSceneLight(scene)
{
}
OutputSceneDomeLight::~OutputSceneDomeLight() = default;

SceneHashValue OutputSceneDomeLight::GetHash()
{
    return HashWithSettings([this] { SceneLight::GetHash(); });
}

bool OutputSceneDomeLight::IsEqual(SceneItem const* other) const
{
    return SceneDomeLight::IsEqual(other) && SettingsEqual(other);
}

// A dome has no node to place in the scene. BuildEnvironment makes its texture in the
// environment's pin instead, so this and BuildPlacement return null.
ApiNode* OutputSceneDomeLight::BuildLight(Quorel::ApiNodeGraph&, bool, bool)
{
    return nullptr;
}

ApiNode* OutputSceneDomeLight::BuildPlacement(Quorel::ApiNodeGraph&, bool)
{
    return nullptr;
}

// Approximates a black body's colour with fitted curves over the temperature in hundreds of
// kelvin, clamped to 1000 to 40000 K. The curves change at 6600 K, where the result is almost
// white, about (1, 0.999, 1). Below 1900 K blue is 0, which also keeps log(t - 10) away from zero,
// and the powers of t - 60 are used only above 66, where the base is positive.
QuorelVec::Vec3<float> OutputSceneDomeLight::BlackbodyTint(float kelvin)
{
    const double t = std::clamp(double(kelvin), 1000.0, 40000.0) / 100.0;
    const double red = t <= 66.0 ? 1.0 : 1.2878857 * std::pow(t - 60.0, -0.13320476);
    const double green = t <= 66.0 ? 0.38855782 * std::log(t) - 0.6293733 : 1.1254772 * std::pow(t - 60.0, -0.075514846);
    const double blue = t >= 66.0 ? 1.0 : t < 19.0 ? 0.0 : 0.5410848875902343 * std::log(t - 10.0) - 1.191581221604297;
    return {float(red), float(green), float(blue)};
}

// Fills `pin` of the environment node with an image when the dome has a texture path and with a
// plain colour otherwise, and returns the texture. The pin owns it; m_lightNode only remembers it
// for the next call.
ApiNode* OutputSceneDomeLight::BuildEnvironment(ApiNode* node, Quorel::PinId pin, bool evaluate)
{
    if (!Started() || node == nullptr) return nullptr;
    const float power = diffuse * intensity * Exposure(exposure);
    Vec3 rgb(color.x * power, color.y * power, color.z * power);
    if (colorTemperatureEnable) {
        const Vec3 tint = BlackbodyTint(colorTemperature);
        rgb = Vec3(rgb.x * tint.x, rgb.y * tint.y, rgb.z * tint.z);
    }
    // The flag is read before it is cleared, as the branches below still need to know whether the
    // path changed.
    const bool pathChanged = TexturePathDirty();
    ClearTexturePathDirty();

    // The texture is the pin's: it is ours only while it sits there and the
    // chain around it is the one it was made in. A pointer is compared, never
    // called, as the texture may have died with its owner.
    const uint64_t generation = scene->RenderTarget().EnvironmentGeneration();
    if (m_generation != generation) m_lightNode = nullptr;
    // Both the pointer and the pin must agree: another light may have put its own texture in the
    // pin since the last call.
    const bool ours = m_lightNode != nullptr && node->connectedNode(pin) == m_lightNode;
    std::string const& path = TexturePath();
    if (!path.empty()) {
        if (pathChanged || !ours) {
            // The pin is emptied first, so the new texture starts without the old one's image or
            // child nodes.
            node->connectTo(pin, nullptr, evaluate);
            m_lightNode = node->createInternal(pin, Quorel::NT_TEX_IMAGE, true, evaluate);
            m_generation = generation;
            ApiNode* texture = m_lightNode;
            if (texture == nullptr) return nullptr;
            struct stat status {};
            // A path that exists on disk and isn't a directory is handed to the SDK as a file
            // name. Anything else goes through the asset loader, which fills the texture by other
            // means.
            if (stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode)) {
                texture->setName(TextureName(path));
                for (Quorel::AttributeId id : {Quorel::A_SIZE, Quorel::A_TYPE, Quorel::A_BUFFER})
                    if (texture->hasAttr(id)) texture->clearAttr(id, evaluate);
                texture->set(Quorel::A_FILENAME, path, evaluate);
                texture->setPinValue(Quorel::P_GAMMA, 1.0f, evaluate);
            } else {
                OutputSceneTexture::LoadTextureDataFromAsset(texture, path);
            }
        }
        // From here on the steps run on every call, also for a kept texture, so a new rotation,
        // colour or intensity takes effect without loading the image again.
        ApiNode* texture = m_lightNode;
        if (ApiNode* projection = PinNode(texture, Quorel::P_PROJECTION, Quorel::NT_PROJ_SPHERICAL, evaluate)) {
            if (ApiNode* turn = PinNode(projection, Quorel::P_TRANSFORM, Quorel::NT_TRANSFORM_VALUE, evaluate)) {
                // The rotation of the first sample, without its translation.
                MatrixF rotation;
                transform.matrices.front().MatrixF(rotation);
                for (int r = 0; r < 3; ++r) rotation.m[r][3] = 0.0f;
                // The half turn comes first and takes (0, 0, 1) to (0, 0, -1), then the light's
                // rotation follows. The translation was dropped because an environment has a
                // direction but no position.
                const MatrixF halfTurn = Rows({-1, 0, kSin180}, {0, 1, 0}, {-kSin180, 0, -1});
                turn->set(Quorel::A_TRANSFORM, Multiply(rotation, halfTurn), evaluate);
            }
        }
        if (ApiNode* own = PinNode(texture, Quorel::P_TRANSFORM, Quorel::NT_TRANSFORM_VALUE, evaluate))
            own->set(Quorel::A_SCALE, Vec3(1, 1, 1), evaluate);
        // The power pin gets an RGB texture instead of a single number, so that the light's colour
        // and temperature tint the image as well as scale it.
        if (PinNode(texture, Quorel::P_POWER, Quorel::NT_TEX_RGB, evaluate) != nullptr)
            texture->setPinValue(Quorel::P_POWER, rgb, evaluate);
    } else {
        // Clearing the path counts as a change, so an image left in the pin is replaced by a
        // colour texture here.
        if (pathChanged || !ours) {
            node->connectTo(pin, nullptr, evaluate);
            m_lightNode = node->createInternal(pin, Quorel::NT_TEX_RGB, true, evaluate);
            m_generation = generation;
        }
        // The colour is written through the environment's pin, which by now holds the RGB texture,
        // and this happens for a kept texture too.
        if (m_lightNode != nullptr) node->setPinValue(pin, rgb, evaluate);
    }
    ClearTexturePathDirty();
    if (m_lightNode != nullptr && !evaluate) m_lightNode->evaluate();
    return m_lightNode;
}
