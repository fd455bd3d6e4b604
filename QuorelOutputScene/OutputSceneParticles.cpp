/*
 * Turns point positions, widths and colours into renderer nodes: a sphere, a layer map over it, a
 * scatter with one matrix per point, and a placement on top. BuildPlacement drives the work: it
 * refreshes the particles through BuildParticles, then hands the scatter to the placement as its
 * geometry. The material goes onto the sphere before the layer map and scatter are linked above
 * it. Node pointers double as state, since a null sphere or scatter forces the next build to run.
 */
#include "QuorelOutputScene/OutputSceneParticles.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using Quorel::ApiNode;
using Vec3 = QuorelVec::Vec3<float>;

void Destroy(ApiNode*& node)
{
    if (node != nullptr && QuorelSession::QuorelSDKStarted()) node->destroy();
    node = nullptr;
}

/// A colour component as a byte: 0 at or below 0 (and for NaN), 255 at or
/// above 1.
uint8_t ColorByte(float c)
{
    // Written as a negated comparison because NaN fails every comparison and so returns 0 here,
    // before the cast, which is undefined for NaN.
    if (!(c > 0.0f)) return 0;
    if (c >= 1.0f) return 255;
    // The factor just under 256 gives the bytes nearly equal shares of the range: 0.5 becomes 127,
    // and values just below 1 reach 255 without overflowing.
    return static_cast<uint8_t>(c * 255.99f);
}

/// One matrix per point: the sphere scaled by the point's radius (half its
/// width; the default radius without one) and moved to the point.
void PointMatrices(std::vector<Vec3> const& points, std::vector<float> const& widths, float defaultRadius,
                   QuorelVec::Matrix<float>* out)
{
    // A single width counts for all points: one width of 4 gives each a radius of 2. With any
    // other count, points beyond the end of the widths take the default radius.
    const float fallback = widths.size() == 1 ? widths.front() * 0.5f : defaultRadius;
    for (size_t i = 0; i < points.size(); ++i) {
        const float r = i < widths.size() ? widths[i] * 0.5f : fallback;
        QuorelVec::Matrix<float>& m = out[i];
        m = QuorelVec::Matrix<float>();
        m[0][0] = m[1][1] = m[2][2] = r;
        // The translation sits in the fourth column, beside the scale on the diagonal.
        m[0][3] = points[i].x;
        m[1][3] = points[i].y;
        m[2][3] = points[i].z;
    }
}

} // namespace

OutputSceneParticles::OutputSceneParticles(OutputScene* scene) : SceneParticles(scene) {}

OutputSceneParticles::~OutputSceneParticles() { DestroyParticleNodes(); }

void OutputSceneParticles::Clear()
{
    SceneParticles::Clear();
    DestroyParticleNodes();
    m_placement.Clear();
}

void OutputSceneParticles::DestroyParticleNodes()
{
    Destroy(m_sphere);
    m_layerMap.Clear();
    Destroy(m_particleScatter);
}

void OutputSceneParticles::BuildParticles(Quorel::ApiNodeGraph& graph, bool rebuild)
{
    if (!QuorelSession::QuorelSDKStarted()) return;
    const bool dependencyDirty = DependencyDirty();
    // Both nodes must exist to skip the work, so a build that stopped halfway is tried again on
    // the next call.
    if (!rebuild && !dependencyDirty && m_sphere != nullptr && m_particleScatter != nullptr) return;
    const size_t n = positions.size();
    if (n == 0) {
        DestroyParticleNodes();
        return;
    }

    if (m_sphere == nullptr) {
        m_sphere = ApiNode::create(Quorel::NT_LIGHT_SPHERE, graph, true);
        if (m_sphere == nullptr) return;
        if (!Name().empty()) m_sphere->setName(Name());
    }
    BuildSphereMaterial();

    ApiNode* layerMap = m_layerMap.Build(graph, m_sphere, settings);

    if (m_particleScatter == nullptr) m_particleScatter = ApiNode::create(Quorel::NT_GEO_SCATTER, graph, true);
    if (m_particleScatter == nullptr) return;
    // Without a layer map the scatter takes the bare sphere, so the points are still drawn.
    ApiNode* geometry = layerMap != nullptr ? layerMap : m_sphere;
    if (m_particleScatter->connectedNode(Quorel::P_GEOMETRY) != geometry)
        m_particleScatter->connectTo(Quorel::P_GEOMETRY, geometry, false, false);
    std::vector<int> ids(n);
    for (size_t i = 0; i < n; ++i) ids[i] = static_cast<int>(i);
    m_particleScatter->set(Quorel::A_USER_INSTANCE_IDS, ids.data(), n, false);

    // Moving points: the open matrices, then the close ones, one run per
    // sample as the renderer's animated attributes take them. A shutter that
    // gives no second sample draws the points at the open positions.
    const float defaultRadius = settings.sphereDefaultRadius;
    const Quorel::ApiTimeSampling sampling(scene->ShutterClose() - scene->ShutterOpen(),
                                           Quorel::ApiTimeSampling::endTimeAuto(), Quorel::ANIMATION_TYPE_ONCE);
    // Open and close positions pair up by index, so a close array of another length cannot be used
    // and the points stay still.
    const bool moving = closePositions.size() == n && sampling.sampleCount() == 2;
    // With 3 moving points, slots 0 to 2 hold the open matrices and 3 to 5 the close ones.
    std::vector<QuorelVec::Matrix<float>> matrices(moving ? 2 * n : n);
    PointMatrices(positions, widths, defaultRadius, matrices.data());
    if (moving) {
        // Missing close widths reuse the open ones, so the radii stay constant over the shutter.
        PointMatrices(closePositions, closeWidths.empty() ? widths : closeWidths, defaultRadius, matrices.data() + n);
        m_particleScatter->setAnim(Quorel::A_TRANSFORMS, sampling, sampling.sampleCount(), matrices.data(),
                                   matrices.size(), false);
    } else {
        m_particleScatter->set(Quorel::A_TRANSFORMS, matrices.data(), n, false);
    }
    m_particleScatter->evaluate();
}

void OutputSceneParticles::BuildSphereMaterial()
{
    // The cast gives null for an item of another kind; that, like a material without a node, leads
    // to the diffuse fallback below.
    auto* bound = dynamic_cast<OutputSceneMaterial*>(SceneItem::ReferenceItem(material));
    if (ApiNode* node = bound != nullptr ? bound->GetMaterialNode() : nullptr) {
        m_sphere->connectTo(Quorel::P_MATERIAL1, node, false, false);
        m_sphere->evaluate();
        return;
    }
    ApiNode* diffuse = m_sphere->createInternal(Quorel::P_MATERIAL1, Quorel::NT_MAT_DIFFUSE, false, true);
    if (diffuse != nullptr) {
        diffuse->setPinValue(Quorel::P_ROUGHNESS, 0.0f, false);
        diffuse->setPinValue(Quorel::P_OPACITY, 1.0f, false);
        diffuse->setPinValue(Quorel::P_SMOOTH, true, false);
        diffuse->connectTo(Quorel::P_ROUND_EDGES, nullptr, false, false);
        diffuse->connectTo(Quorel::P_EMISSION, nullptr, false, false);
        const size_t n = positions.size();
        // A colour count that differs from the point count cannot be matched per point; it falls
        // to the single colour, or to white.
        if (n >= 2 && colors.size() == n) {
            // One texel per point, read by the scatter's instance index.
            const auto width = static_cast<size_t>(std::ceil(std::sqrt(double(n)) + 0.5));
            // The halves added before rounding up leave room for every point: 10 points give width
            // 4 and height 3, so 12 texels, the last two staying zero.
            const auto height = static_cast<size_t>(std::ceil(double(n) / double(width) + 0.5));
            std::vector<uint8_t> texels(width * height * 4, 0);
            for (size_t i = 0; i < n; ++i) {
                texels[4 * i + 0] = ColorByte(colors[i].x);
                texels[4 * i + 1] = ColorByte(colors[i].y);
                texels[4 * i + 2] = ColorByte(colors[i].z);
                texels[4 * i + 3] = 255;
            }
            ApiNode* image =
                diffuse->createInternal(Quorel::P_DIFFUSE, Quorel::NT_TEX_INSTANCE_COLOR, false, true);
            if (image != nullptr) {
                image->set(Quorel::A_BUFFER, texels.data(), texels.size(), false);
                image->set(Quorel::A_SIZE, QuorelVec::Vec2<int>(int(width), int(height)), false);
                image->set(Quorel::A_TYPE, 0, false);
                image->evaluate();
            }
        } else {
            diffuse->setPinValue(Quorel::P_DIFFUSE, colors.size() == 1 ? colors.front() : Vec3(1, 1, 1), false);
        }
        diffuse->evaluate();
    }
    m_sphere->evaluate();
}

Quorel::ApiNode* OutputSceneParticles::BuildPlacement(Quorel::ApiNodeGraph& graph, bool rebuild, bool)
{
    if (collectedTransforms.empty()) return nullptr;
    BuildParticles(graph, rebuild);
    // BuildParticles reports nothing, so its outcome is read from the nodes: no points or a failed
    // creation leaves one of them null.
    if (m_sphere == nullptr || m_particleScatter == nullptr) return nullptr;
    return m_placement.Build(graph, *scene, *this, m_particleScatter, false);
}
