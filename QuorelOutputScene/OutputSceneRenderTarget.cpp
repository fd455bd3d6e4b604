// The render-target build, once per changed frame, in this order: target,
// kernel, resolution, frame rate, shutter and environment; lights; textures;
// materials; meshes; particles; volumes; light placement; render passes;
// camera; render layer; ray epsilon; one evaluation.
//
// Only what the scene's change flags and the items' dirty flags name is
// rebuilt, and the steps that run on every build write a pin only when its
// value changed, links only when they change: every accepted write raises the
// renderer's change level and restarts the render, so a frame the host calls
// changed while nothing is write nothing.

#include "QuorelOutputScene/OutputSceneRenderTarget.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneLight.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneMesh.h"
#include "QuorelOutputScene/OutputSceneParticles.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "QuorelOutputScene/OutputSceneTexture.h"
#include "QuorelOutputScene/OutputSceneVolume.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiRenderEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

constexpr char kEnvironmentTypeKey[] = "P_ENVIRONMENT:NODE_TYPE";
// The ray epsilon per unit of scene extent when the settings give none.
constexpr float kRayEpsilonPerExtent = 1e-5f;

// Takes the pointer by reference and clears it, so a second call does nothing and the null tests
// that decide whether to create a node see that it is gone.
void Destroy(Quorel::ApiNode*& node)
{
    if (node != nullptr)
        node->destroy();
    node = nullptr;
}

/// Links the pin to `source` (null: empties it) unless it holds it already.
void Connect(Quorel::ApiNode* node, Quorel::PinId pin, Quorel::ApiNode* source)
{
    if (node->connectedNode(pin) != source)
        node->connectTo(pin, source, true, false);
}

// Connect for a dynamic pin, addressed by its index; BuildGeometry uses it for the group's inputs.
void ConnectIx(Quorel::ApiNode* node, uint32_t index, Quorel::ApiNode* source)
{
    if (node->connectedNodeIx(index) != source)
        node->connectToIx(index, source, true, false);
}

/// The environment node type the settings ask for at "P_ENVIRONMENT:NODE_TYPE"
/// (0 for an empty pin, "NONE"); false when they hold none, which includes an
/// environment entry that only carries pin values.
bool SettingsEnvironmentType(OutputSceneNodeSettings const* settings, Quorel::NodeType& type)
{
    if (settings == nullptr)
        return false;
    OutputNodeSettings const* environment = settings->GetNodeSettings("P_ENVIRONMENT", nullptr);
    Quorel::NodeType value = Quorel::NT_UNKNOWN;
    if (environment == nullptr || !settings->GetNodeSetting(kEnvironmentTypeKey, value))
        return false;
    // Type 0 counts as an answer only when the environment entry itself is null. Otherwise the
    // entry carries pin values alone, and the scene's own choice of environment has to stand.
    if (value == Quorel::NT_UNKNOWN && !environment->IsNull())
        return false;
    // Written on success only: BuildRenderTarget passes in the scene's background type and relies
    // on finding it unchanged when the settings name none.
    type = value;
    return true;
}

/// The largest absolute coordinate of the box; coordinates that are no
/// finite number count as 0.
float Extent(SceneBounds const& bounds)
{
    float extent = 0.0f;
    // A box from (-2, 0, -7) to (3, 1, 4) gives 7; one whose six values are all infinite gives 0.
    for (float v : {bounds.minX, bounds.minY, bounds.minZ, bounds.maxX, bounds.maxY, bounds.maxZ})
        if (std::isfinite(v))
            extent = std::max(extent, std::fabs(v));
    return extent;
}

/// The scene's items of one kind that the update pass gave placements.
template <class Item>
uint32_t CountPlaced(std::vector<Item*> const& items, std::vector<int>& ids)
{
    uint32_t count = 0;
    for (Item* item : items) {
        // Must stay the same test as the one in BuildGeometry's placeKind: the count made here
        // reserves the group's pins that the items are later connected to.
        if (item->collectedTransforms.empty())
            continue;
        ids.push_back(item->PrimId());
        ++count;
    }
    return count;
}

} // namespace

OutputSceneRenderTarget::OutputSceneRenderTarget(OutputScene* scene) : m_scene(scene) {}

// Once the SDK is no longer started the nodes are left alone. The geometry root is not destroyed
// by itself, as it is either the group or a node that an item's placement returned.
OutputSceneRenderTarget::~OutputSceneRenderTarget()
{
    if (!QuorelSession::QuorelSDKStarted())
        return;
    Destroy(m_groupNode);
    Destroy(m_placementNode);
    Destroy(m_targetNode);
}

// Writes a pin unless this class last wrote the same value there. The comparison is with
// m_writtenPins, not with what the pin holds, so whoever changes the target's pins by another way
// must clear that record, or a needed write is skipped.
template <class T>
void OutputSceneRenderTarget::WritePin(Quorel::ApiNode* node, Quorel::PinId pin, T const& value)
{
    static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(WrittenPin::bytes), "a small value");
    const Quorel::AttributeType type = Quorel::ApiValue(value).type();
    // The empty braces zero all the bytes, so values shorter than the array can be compared over
    // its whole length.
    WrittenPin written{node, pin, type, {}};
    std::memcpy(written.bytes, &value, sizeof value);
    auto found = std::find_if(m_writtenPins.begin(), m_writtenPins.end(),
                              [&](WrittenPin const& w) { return w.node == node && w.pin == pin; });
    // The type is part of the match because int 0 and float 0 have the same bytes. Comparing bytes
    // also lets a NaN equal itself, so it is not written again on every build.
    if (found != m_writtenPins.end() && found->type == type &&
        std::memcmp(found->bytes, written.bytes, sizeof written.bytes) == 0)
        return;
    // A refused write also forgets the older entry, so the next build tries the pin again instead
    // of taking it as done.
    if (!node->setPinValue(pin, value, true)) {
        if (found != m_writtenPins.end())
            m_writtenPins.erase(found);
        return;
    }
    if (found != m_writtenPins.end())
        *found = written;
    else
        m_writtenPins.push_back(written);
}

// Returns the target after bringing it up to date, or null without a started SDK, a camera or a
// target node. The steps also signal to each other through the scene's flags: an early one may set
// sceneChanged, passesChanged or lightsChanged to make a later one run, so their order matters.
// This class clears only passesChanged and, in BuildDomeEnvironment, environmentChanged.
Quorel::ApiNode* OutputSceneRenderTarget::BuildRenderTarget(Quorel::ApiNodeGraph& graph)
{
    OutputScene& scene = *m_scene;
    OutputSceneCamera* camera = scene.Camera();
    if (!QuorelSession::QuorelSDKStarted() || camera == nullptr)
        return nullptr;
    // New time samples count as a scene change, which makes the pass and camera steps below run
    // too.
    if (scene.timeSamplesChanged)
        scene.sceneChanged = true;
    const bool evaluate = scene.QuorelWindowShown();
    OutputSceneNodeSettings* settings = scene.RenderTargetSettings();
    const bool settingsDirty = settings != nullptr && settings->Dirty();

    bool rebuilt = false;
    Quorel::ApiNode* target = BuildTargetNode(graph, settingsDirty, evaluate, rebuilt);
    if (target == nullptr)
        return nullptr;
    const bool ownTarget = target == m_targetNode;
    // With another target the pins belong to other nodes, so nothing recorded about earlier writes
    // applies.
    if (target != m_builtTarget) {
        m_builtTarget = target;
        m_writtenPins.clear();
    }
    // The settings may write the same pins as the steps below. Dropping the record makes those
    // steps write their values again, so theirs are the ones that remain.
    if (settings != nullptr && (settingsDirty || rebuilt)) {
        settings->BuildSceneNodeSettings(target, evaluate);
        m_writtenPins.clear();
    }

    if (Quorel::ApiNode* kernel = target->connectedNode(Quorel::P_KERNEL); kernel && !scene.GlobalSettings())
        WritePin(kernel, Quorel::P_MAX_SAMPLES, scene.BeautySamples());

    Quorel::NodeType environmentType = scene.BackgroundEnvironment();
    // Replaces the background type only when the settings name one. A "NONE" there also counts as
    // a setting: the type becomes 0 and no default environment is made.
    const bool environmentSetting = SettingsEnvironmentType(settings, environmentType);
    // The default environment is for a target of our own that has no lights, or only the host's
    // headlight. With a background type and two ordinary lights it is not wanted, and
    // BuildEnvironment removes one left from an earlier build.
    const bool wantDefault = !environmentSetting && environmentType != Quorel::NT_UNKNOWN && ownTarget &&
                             (scene.lights.empty() || scene.singleHeadlight);

    // Looked up on every build, since SetResolution writes to the node kept here and the target
    // may have changed.
    m_filmNode = target->connectedNode(Quorel::P_FILM_SETTINGS);
    SetResolution({static_cast<int>(scene.RenderWidth()), static_cast<int>(scene.RenderHeight())});
    Quorel::ApiRenderEngine::setFps(scene.TimeFPS());
    if (Quorel::ApiNode* animation = target->connectedNode(Quorel::P_ANIMATION)) {
        WritePin(animation, Quorel::P_SHUTTER_ALIGNMENT, 3);
        WritePin(animation, Quorel::P_SHUTTER_TIME, 1.0f);
        WritePin(animation, Quorel::P_SUBFRAME_START, scene.TimeShutterOpen());
        WritePin(animation, Quorel::P_SUBFRAME_END, scene.TimeShutterClose());
    }
    BuildEnvironment(target, environmentType, wantDefault, evaluate);

    // The host's headlight stands in for lights it does not show; it goes
    // where an environment lights the scene, or the target is another's.
    const bool clearHeadlight =
        scene.singleHeadlight && !scene.lights.empty() && (environmentType != Quorel::NT_UNKNOWN || !ownTarget);
    if (clearHeadlight && scene.lights.front()->ClearLight())
        scene.lightsChanged = true;
    // The state is kept in the scene, so dropping the headlight or bringing it back causes one
    // geometry build, which changes the number of inputs, and later frames in the same state cause
    // none.
    if (clearHeadlight != scene.HeadlightCleared()) {
        scene.lightsChanged = true;
        scene.SetHeadlightCleared(clearHeadlight);
    }

    // A rebuilt target needs this even with no flag set, because its mesh pin has not been given
    // the placement node yet.
    if (rebuilt || scene.timeSamplesChanged || scene.texturesChanged || scene.materialsChanged || scene.lightsChanged ||
        scene.meshesChanged || scene.particlesChanged || scene.volumesChanged)
        BuildGeometry(graph, target, clearHeadlight, evaluate);

    if (scene.sceneChanged || scene.passesChanged || scene.texturesChanged) {
        BuildRenderPasses(graph, target, evaluate);
        scene.passesChanged = false;
    }

    // The test for an empty pin catches a target that has no camera although neither the camera
    // nor the target was marked as changed.
    if (camera->Dirty() || rebuilt || target->connectedNode(Quorel::P_CAMERA) == nullptr) {
        camera->BuildCamera(target, true, evaluate);
        // The camera's settings went onto the target.
        if (!camera->NodeSettings().Empty())
            m_writtenPins.clear();
        scene.sceneChanged = true;
    } else if (scene.camerasChanged || scene.sceneChanged) {
        camera->BuildCamera(target, false, evaluate);
        scene.sceneChanged = true;
    }

    if (Quorel::ApiNode* layer = target->connectedNode(Quorel::P_RENDER_LAYER)) {
        OutputScene::ExportImageSettings const& image = scene.UserImageExport();
        // With the layer off, fixed values are written in place of the export settings. Changing
        // the layer id from 2 to 5 then still writes 1, which WritePin skips, so the render does
        // not restart.
        const bool on = image.renderLayer;
        WritePin(layer, Quorel::P_ENABLED, on);
        WritePin(layer, Quorel::P_LAYER_ID, on ? image.activeLayerId : 1);
        WritePin(layer, Quorel::P_INVERT, on && image.layerInvert);
        WritePin(layer, Quorel::P_MODE, on ? image.layerMode : 0);
    }

    if (Quorel::ApiNode* kernel = target->connectedNode(Quorel::P_KERNEL)) {
        // The scene's bounds stay the geometry's: the camera joins a copy.
        SceneBounds bounds = scene.bounds;
        // The camera counts towards the extent, so one far away from small geometry raises the
        // epsilon as well.
        camera->AddBounds(bounds);
        // A positive epsilon from the scene wins. Otherwise an extent of 200 gives 200 * 1e-5 =
        // 0.002.
        const float epsilon = scene.RayEpsilon() > 0.0f ? scene.RayEpsilon() : Extent(bounds) * kRayEpsilonPerExtent;
        WritePin(kernel, Quorel::P_RAY_EPSILON, epsilon);
    }

    target->evaluate();
    return target;
}

// Chooses between the render-target material's node, which wins whenever there is one, and a
// target of our own, created on first need. `rebuilt` tells the caller that the node is new or was
// built again, so that settings, geometry and camera are applied to it.
Quorel::ApiNode* OutputSceneRenderTarget::BuildTargetNode(Quorel::ApiNodeGraph& graph, bool settingsDirty,
                                                         bool evaluate, bool& rebuilt)
{
    OutputScene& scene = *m_scene;
    if (OutputSceneRenderTargetMaterial* material = scene.renderTargetMaterial) {
        const bool changed = material->Dirty() || settingsDirty;
        if (changed) {
            material->BuildMaterial(graph, true, evaluate);
            // The dome node belonged to the target as it was before this build, so the pointer is
            // dropped, not destroyed.
            m_domeEnvironmentNode = nullptr;
            scene.passesChanged = true;
            scene.sceneChanged = true;
        }
        if (Quorel::ApiNode* node = material->GetRenderTargetNode()) {
            DestroyOwnTarget();
            rebuilt = changed;
            return node;
        }
    }

    bool created = false;
    if (m_targetNode == nullptr) {
        m_targetNode = Quorel::ApiNode::create(Quorel::NT_RENDERTARGET, graph, true);
        if (m_targetNode == nullptr)
            return nullptr;
        // Set for a new node only. Dirty settings on an existing target leave `rebuilt` false; the
        // caller tests them separately, and the geometry can stay.
        created = rebuilt = true;
    }
    if (created || settingsDirty) {
        // The environment is the build's to choose, not the default pins'.
        Connect(m_targetNode, Quorel::P_ENVIRONMENT, nullptr);
        Connect(m_targetNode, Quorel::P_VISIBLE_ENVIRONMENT, nullptr);
        // Both pointers refer to nodes that lived in the pin just emptied; keeping them would make
        // BuildEnvironment take them for usable.
        m_domeEnvironmentNode = nullptr;
        m_defaultEnvironmentNode = nullptr;
        scene.passesChanged = true;
        scene.sceneChanged = true;
    }
    return m_targetNode;
}

// With a type, the pin gets the default environment if wanted, or else keeps what the settings or
// the material put there. Without one, dome lights supply it, and with no dome lights it is
// emptied. The dome and default pointers do not own their nodes, which live in the target's pin,
// and after a call at most one of them is set.
void OutputSceneRenderTarget::BuildEnvironment(Quorel::ApiNode* target, Quorel::NodeType type, bool wantDefault,
                                               bool evaluate)
{
    Quorel::ApiNode* environment = target->connectedNode(Quorel::P_ENVIRONMENT);
    // Empties the pin when it holds something other than the node about to be used. Going from the
    // default environment to dome lights, the pin holds the default while the dome pointer is
    // null, so both are cleared and the dome is then created.
    if ((type == Quorel::NT_UNKNOWN && environment != m_domeEnvironmentNode) ||
        (wantDefault && environment != m_defaultEnvironmentNode)) {
        Connect(target, Quorel::P_ENVIRONMENT, nullptr);
        m_domeEnvironmentNode = nullptr;
        m_defaultEnvironmentNode = nullptr;
    }

    bool builtDefault = false;
    if (type != Quorel::NT_UNKNOWN) {
        m_domeEnvironmentNode = nullptr;
        if (wantDefault) {
            // True also when the existing default is kept as it is; it guards that node from the
            // removal at the end.
            builtDefault = true;
            // Made afresh only when what it is made of changed.
            const QuorelVec::Vec3<float> color = m_scene->BackgroundColor();
            // The colour matters for the texture environment alone; with another type a new
            // background colour rebuilds nothing. A null node, as after a failed creation, is
            // tried again.
            if (m_defaultEnvironmentNode == nullptr || type != m_defaultEnvironmentType ||
                (type == Quorel::NT_ENV_TEXTURE && color != m_defaultEnvironmentColor))
                BuildDefaultEnvironment(target, type, evaluate);
        }
    } else if (!m_scene->domeLights.empty()) {
        BuildDomeEnvironment(target, evaluate);
    } else {
        Connect(target, Quorel::P_ENVIRONMENT, nullptr);
        m_domeEnvironmentNode = nullptr;
    }

    // Removes a default that is no longer wanted, as when the first light is added. If something
    // else has taken the pin since, only the pointer is dropped.
    if (!builtDefault && m_defaultEnvironmentNode != nullptr) {
        if (target->connectedNode(Quorel::P_ENVIRONMENT) == m_defaultEnvironmentNode) {
            Connect(target, Quorel::P_ENVIRONMENT, nullptr);
            Connect(target, Quorel::P_VISIBLE_ENVIRONMENT, nullptr);
        }
        m_defaultEnvironmentNode = nullptr;
    }
}

void OutputSceneRenderTarget::BuildDefaultEnvironment(Quorel::ApiNode* target, Quorel::NodeType type, bool evaluate)
{
    const QuorelVec::Vec3<float> color = m_scene->BackgroundColor();
    m_defaultEnvironmentNode = target->createInternal(Quorel::P_ENVIRONMENT, type, true, true);
    m_defaultEnvironmentType = type;
    m_defaultEnvironmentColor = color;
    Connect(target, Quorel::P_VISIBLE_ENVIRONMENT, nullptr);
    Quorel::ApiNode* environment = m_defaultEnvironmentNode;
    if (environment == nullptr)
        return;
    // The type comes from the scene, and not every environment node has these pins.
    if (environment->hasPin(Quorel::P_NORTHOFFSET))
        environment->setPinValue(Quorel::P_NORTHOFFSET, 0.5f, evaluate);
    if (environment->hasPin(Quorel::P_POWER))
        environment->setPinValue(Quorel::P_POWER, 1.0f, evaluate);
    if (type == Quorel::NT_ENV_TEXTURE)
        environment->setPinValue(Quorel::P_TEXTURE, color, evaluate);
    // Without evaluation on each write, the node is evaluated once after the last of them.
    if (!evaluate)
        environment->evaluate();
}

void OutputSceneRenderTarget::BuildDomeEnvironment(Quorel::ApiNode* target, bool evaluate)
{
    OutputScene& scene = *m_scene;
    bool created = false;
    if (m_domeEnvironmentNode == nullptr) {
        m_domeEnvironmentNode = target->createInternal(Quorel::P_ENVIRONMENT, Quorel::NT_ENV_TEXTURE, true, true);
        // Raised here and for every new addition below, so a changed number shows that the dome's
        // nodes are not the earlier ones.
        ++m_environmentGeneration;
        created = true;
    }
    m_defaultEnvironmentNode = nullptr;
    Quorel::ApiNode* dome = m_domeEnvironmentNode;
    if (dome == nullptr || !(created || scene.environmentChanged || scene.sceneChanged))
        return;

    Connect(target, Quorel::P_VISIBLE_ENVIRONMENT, nullptr);
    if (created || scene.environmentChanged) {
        dome->setPinValue(Quorel::P_POWER, 1.0f, evaluate);
        dome->setPinValue(Quorel::P_IMPORTANCE_SAMPLING, true, evaluate);
    }
    // The lights' textures summed: n lights make a chain of n - 1 additions,
    // each light on the first input of its addition, the last light on the
    // second input of the last one.
    Quorel::ApiNode* node = dome;
    Quorel::PinId pin = Quorel::P_TEXTURE;
    std::vector<OutputSceneLight*> const& lights = scene.domeLights;
    // With lights A, B and C, the first addition goes on the dome's texture pin and takes A. The
    // second goes on the first one's second input and takes B, then C on its own second input. A
    // single light goes straight onto the dome.
    for (size_t i = 0; i < lights.size(); ++i) {
        if (i + 1 < lights.size()) {
            Quorel::ApiNode* add = node->connectedNode(pin);
            // An addition already in place is reused, so an unchanged number of lights creates no
            // nodes.
            if (add == nullptr || add->type() != Quorel::NT_TEX_ADD) {
                add = node->createInternal(pin, Quorel::NT_TEX_ADD, true, evaluate);
                ++m_environmentGeneration;
            }
            if (add == nullptr)
                break;
            node = add;
            pin = Quorel::P_TEXTURE1;
        }
        auto* light = dynamic_cast<OutputSceneDomeLight*>(lights[i]);
        if (light != nullptr && light->kind == SceneLight::kDome)
            light->BuildEnvironment(node, pin, evaluate);
        if (node->type() == Quorel::NT_TEX_ADD)
            pin = Quorel::P_TEXTURE2;
    }
    if (!evaluate)
        dome->evaluate();
    // Reached only after the chain was gone through; if the dome could not be created, the flag
    // stays set for the next build.
    scene.environmentChanged = false;
}

// Builds the chain from the target's mesh pin through the placement node to the geometry root. The
// root is a group for two or more inputs, or the single item's node itself. Inputs are counted
// first, because the group needs its pin count before anything is connected.
void OutputSceneRenderTarget::BuildGeometry(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target,
                                            bool headlightCleared, bool evaluate)
{
    OutputScene& scene = *m_scene;
    std::vector<int>& ids = scene.builtPrimIds;
    ids.clear();
    const uint32_t meshes = CountPlaced(scene.meshes, ids);
    const uint32_t particles = CountPlaced(scene.particles, ids);
    const uint32_t volumes = CountPlaced(scene.volumes, ids);
    uint32_t lights = 0;
    // Lights have to be built before they can be counted: one that yields no node takes no input.
    // The placing loop further down asks again without forcing a build and skips the same lights.
    if (!headlightCleared)
        for (OutputSceneLight* light : scene.lights)
            if (light->BuildLight(graph, light->Dirty(), evaluate) != nullptr)
                ++lights;

    const uint32_t inputs = meshes + particles + volumes + lights;
    // A changed total may shift every index, so all kinds are placed again. A single input is
    // placed every time because no group pin holds it: only placing it sets the geometry root.
    const bool replace = scene.timeSamplesChanged || inputs == 1 || inputs != m_inputCount;
    const bool countChanged = inputs != m_inputCount;
    m_inputCount = inputs;

    if (inputs == 0) {
        Destroy(m_groupNode);
        Destroy(m_placementNode);
        m_geometryRoot = nullptr;
        Connect(target, Quorel::P_MESH, nullptr);
    } else {
        if (m_placementNode == nullptr)
            m_placementNode = Quorel::ApiNode::create(Quorel::NT_GEO_PLACEMENT, graph, true);
        if (inputs >= 2) {
            const bool created = m_groupNode == nullptr;
            if (created)
                m_groupNode = Quorel::ApiNode::create(Quorel::NT_GEO_GROUP, graph, true);
            if (m_groupNode != nullptr && (created || countChanged))
                m_groupNode->set(Quorel::A_PIN_COUNT, static_cast<int>(inputs), true);
            m_geometryRoot = m_groupNode;
        } else {
            // Without a group, `place` makes the single node the root, so the old group has to be
            // gone before placing starts.
            Destroy(m_groupNode);
        }
    }

    if (scene.texturesChanged)
        for (OutputSceneTexture* texture : scene.textures) texture->BuildTexture(graph, evaluate, false);
    if (scene.materialsChanged)
        for (OutputSceneMaterial* material : scene.materials)
            if (material->NumDependents() != 0)
                material->BuildMaterial(graph, material->Dirty(), evaluate);
    // Returns only here so that changed textures and materials are built even when the scene has
    // nothing to place.
    if (inputs == 0)
        return;

    // Every kind keeps its pins: one that is not placed again still takes as
    // many as it has inputs, so the kinds after it stay where they are.
    uint32_t pinIndex = 0;
    // Moves the index on even for a null node, which leaves that pin empty, so the items after it
    // keep the pins counted for them.
    const auto place = [this, &pinIndex](Quorel::ApiNode* node) {
        if (m_groupNode != nullptr)
            ConnectIx(m_groupNode, pinIndex, node);
        else
            m_geometryRoot = node;
        ++pinIndex;
    };
    const auto placeKind = [&](auto const& items, bool changed, uint32_t count, auto build) {
        // With 3 meshes, no particles and 2 volumes, a change to the volumes alone moves the index
        // from 0 to 3 and connects them to pins 3 and 4.
        if (!changed && !replace) {
            pinIndex += count;
            return;
        }
        for (auto* item : items) {
            if (item->collectedTransforms.empty())
                continue;
            place(build(item));
            item->ClearTransformationDirty();
        }
    };
    placeKind(scene.meshes, scene.meshesChanged, meshes,
              [&](OutputSceneMesh* mesh) { return mesh->BuildPlacement(graph, mesh->Dirty()); });
    placeKind(scene.particles, scene.particlesChanged, particles, [&](OutputSceneParticles* set) {
        return set->BuildPlacement(graph, set->Dirty(), evaluate);
    });
    placeKind(scene.volumes, scene.volumesChanged, volumes,
              [&](OutputSceneVolume* volume) { return volume->BuildPlacement(graph, true); });
    // Lights come last, so skipping them needs no step of the index: no later kind depends on it.
    if ((scene.lightsChanged || replace) && !headlightCleared) {
        for (OutputSceneLight* light : scene.lights) {
            if (light->BuildLight(graph, false, evaluate) == nullptr)
                continue;
            place(light->BuildPlacement(graph, evaluate));
            light->ClearTransformationDirty();
        }
    }

    if (m_placementNode != nullptr) {
        Connect(m_placementNode, Quorel::P_GEOMETRY, m_geometryRoot);
        Connect(target, Quorel::P_MESH, m_placementNode);
    }
}

void OutputSceneRenderTarget::BuildRenderPasses(Quorel::ApiNodeGraph&, Quorel::ApiNode* target, bool evaluate)
{
    if (target == nullptr || !QuorelSession::QuorelSDKStarted())
        return;
    Quorel::ApiNode* group = target->connectedNode(Quorel::P_RENDER_PASSES);
    if (group == nullptr)
        return;
    std::vector<OutputSceneRenderPass*> const& passes = m_scene->renderPasses;
    const auto withNode = std::count_if(passes.begin(), passes.end(), [](OutputSceneRenderPass const* pass) {
        return pass->AovNodeType() != Quorel::NT_UNKNOWN;
    });
    // Only passes with an AOV node are counted, as the others take no pin. With three passes of
    // which the second has none, the count is 2 and the third pass takes the pin right after the
    // first.
    group->set(Quorel::A_AOV_COUNT, static_cast<int>(withNode), true);
    // Dynamic pins are numbered after the static ones, so the first pass starts at that count.
    uint32_t nextPinIndex = group->staticPinCount();
    for (OutputSceneRenderPass* pass : passes) pass->BuildRenderPass(group, nextPinIndex, evaluate);
}

// Acts on the film node found by the last build and does nothing while there is none. Repeating
// the same size writes nothing.
void OutputSceneRenderTarget::SetResolution(QuorelVec::Vec2<int> size)
{
    if (m_filmNode != nullptr)
        WritePin(m_filmNode, Quorel::P_RESOLUTION, size);
}

// Makes the same choice as BuildTargetNode but builds nothing, so it can return null before the
// first build.
Quorel::ApiNode* OutputSceneRenderTarget::TargetInUse() const
{
    if (OutputSceneRenderTargetMaterial* material = m_scene->renderTargetMaterial)
        if (Quorel::ApiNode* node = material->GetRenderTargetNode()) return node;
    return m_targetNode;
}

// Used when the material's target takes over. The group and placement nodes stay, since they were
// created in the graph and not in this target's pins.
void OutputSceneRenderTarget::DestroyOwnTarget()
{
    if (m_targetNode == nullptr)
        return;
    // The film and environment nodes lived in its pins.
    Destroy(m_targetNode);
    // Left set, this would have SetResolution write to a destroyed node.
    m_filmNode = nullptr;
    m_domeEnvironmentNode = nullptr;
    m_defaultEnvironmentNode = nullptr;
}
