/*
 * Wraps an item's geometry in up to two stages: a layer map carrying its settings, and a placement
 * or scatter node carrying its transforms. The placement build resamples all transforms to a
 * common sample count, then picks the node from the number of matrices that result. It keeps at
 * most one of its two nodes, and a written flag lets later calls relink the geometry without
 * writing transforms again.
 */
#include "QuorelOutputScene/OutputScenePlacement.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneGeometrySettings.h"
#include "QuorelSDK/QuorelSession.h"
#include "Scene/ScenePlacedItem.h"

#include "Quorel/ApiNodeGraph.h"

#include <algorithm>
#include <vector>

namespace {

void Destroy(Quorel::ApiNode*& node)
{
    // The pointer is dropped even when the SDK is not running, so no later call can reach a stale
    // node.
    if (node != nullptr && QuorelSession::QuorelSDKStarted()) node->destroy();
    node = nullptr;
}

void Connect(Quorel::ApiNode* node, Quorel::ApiNode* geometry, bool evaluate)
{
    // An existing link to the same geometry is left alone, which avoids needless changes in the
    // graph.
    if (node->connectedNode(Quorel::P_GEOMETRY) != geometry) node->connectTo(Quorel::P_GEOMETRY, geometry, evaluate, false);
}

} // namespace

OutputSceneLayerMap::~OutputSceneLayerMap() { Clear(); }

void OutputSceneLayerMap::Clear()
{
    Destroy(m_map);
    // The layer belongs to the map and went with it, so only the pointer is reset.
    m_layer = nullptr;
}

Quorel::ApiNode* OutputSceneLayerMap::Build(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* geometry,
                                            SceneGeometrySettings const& settings)
{
    if (m_map == nullptr) {
        m_map = Quorel::ApiNode::create(Quorel::NT_OBJECTLAYER_MAP, graph, true);
        m_layer = nullptr;
        if (m_map == nullptr) return nullptr;
    }
    Connect(m_map, geometry, true);
    if (m_layer == nullptr) m_layer = m_map->createInternalIx(1, Quorel::NT_OBJECTLAYER, true, true);
    if (m_layer != nullptr) {
        // Settings are written on every call, not just on creation, so edits reach a layer that
        // already exists.
        OutputSceneGeometrySettings(settings).SetLayerNodeSettings(m_layer);
        m_layer->evaluate();
    }
    return m_map;
}

OutputScenePlacement::~OutputScenePlacement() { Clear(); }

void OutputScenePlacement::Clear()
{
    Destroy(m_placement);
    Destroy(m_scatter);
    m_written = false;
}

Quorel::ApiNode* OutputScenePlacement::Build(Quorel::ApiNodeGraph& graph, OutputScene const& scene,
                                             ScenePlacedItem const& item, Quorel::ApiNode* geometry,
                                             bool placeIdentity)
{
    std::vector<SceneTimeMatrix> const& transforms = item.collectedTransforms;
    if (geometry == nullptr || transforms.empty() || !QuorelSession::QuorelSDKStarted()) return nullptr;

    if (m_written && !item.TransformationDirty() && !scene.timeSamplesChanged) {
        // The geometry node may be new (its kind made it again).
        if (m_scatter != nullptr) Connect(m_scatter, geometry, false);
        if (m_placement != nullptr) Connect(m_placement, geometry, true);
        // With neither node present, the last full build found a lone identity transform or could
        // not create its node, so the geometry stands for itself.
        return m_scatter ? m_scatter : m_placement ? m_placement : geometry;
    }
    m_written = true;

    size_t mostSamples = 1;
    for (SceneTimeMatrix const& transform : transforms) mostSamples = std::max(mostSamples, transform.matrices.size());
    const size_t count = transforms.size();
    // One transform with motion is enough to resample all of them; the lower bound of 1 keeps the
    // matrix array from being empty.
    const size_t samples = mostSamples == 1 ? 1 : static_cast<size_t>(std::max(1, scene.MotionBlurSamples()));
    std::vector<QuorelVec::Matrix<float>> matrices(count * samples);
    std::vector<QuorelVec::Matrix<float>> resampled(samples);
    for (size_t k = 0; k < count; ++k) {
        transforms[k].Resample(static_cast<unsigned long>(samples), resampled.data());
        // Sample-major order: with 3 transforms and 2 samples, transform 1 at sample 1 lands in
        // slot 1 * 3 + 1 = 4.
        for (size_t s = 0; s < samples; ++s) matrices[s * count + k] = resampled[s];
    }

    // Fewer than two matrices means exactly one, since empty transforms returned early. A single
    // transform with 3 motion samples has three and takes the scatter path.
    if (matrices.size() < 2) {
        // The unchanged path prefers the scatter, so one left over from an earlier build would be
        // returned in place of the right node.
        Destroy(m_scatter);
        if (matrices.front() == QuorelVec::Matrix<float>() && !placeIdentity) {
            Destroy(m_placement);
            return geometry;
        }
        if (m_placement == nullptr) m_placement = Quorel::ApiNode::create(Quorel::NT_GEO_PLACEMENT, graph, true);
        if (m_placement == nullptr) return geometry;
        m_placement->set(Quorel::A_USER_INSTANCE_ID, item.PrimId(), true);
        m_placement->setPinValue(Quorel::P_TRANSFORM, matrices.front(), true);
        m_placement->connectTo(Quorel::P_GEOMETRY, geometry, true, false);
        return m_placement;
    }

    Destroy(m_placement);
    if (m_scatter == nullptr) m_scatter = Quorel::ApiNode::create(Quorel::NT_GEO_SCATTER, graph, true);
    if (m_scatter == nullptr) return geometry;
    m_scatter->connectTo(Quorel::P_GEOMETRY, geometry, false, false);
    std::vector<int> const& ids = item.instances.empty() ? item.collectedPrimIds : item.collectedInstanceIndices;
    m_scatter->set(Quorel::A_USER_INSTANCE_IDS, ids.data(), ids.size(), true);
    if (samples < 2) {
        // A reused scatter may still hold animated transforms from a build with motion, so these
        // are cleared before the static ones are set.
        m_scatter->clearAnim(Quorel::A_TRANSFORMS, true);
        m_scatter->set(Quorel::A_TRANSFORMS, matrices.data(), count, true);
    } else {
        m_scatter->setAnim(Quorel::A_TRANSFORMS, scene.TimeSampling(), samples, matrices.data(), matrices.size(),
                           true);
    }
    return m_scatter;
}
