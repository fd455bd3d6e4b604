// Hair: basis curves resampled into the hair arrays of a mesh node.

#include "QuorelOutputScene/OutputSceneMesh.h"

#include "QuorelOutputScene/OutputSceneMeshAttributes.h"
#include "QuorelSDK/QuorelSession.h"
#include "Scene/SceneCurve.h"

#include "Quorel/ApiNodeGraph.h"

#include <algorithm>
#include <array>

namespace {

// Above this the steps per segment would only multiply the vertex count.
constexpr int kMaxHairSubdivisionLevel = 16;

} // namespace

// Collects the curves point by point in a SceneCurves, lets it resample them, and replaces the
// node's hair arrays with the result. The node is evaluated at the very end, after its materials
// are linked.
void OutputSceneHair::BuildMeshNode(Quorel::ApiNodeGraph& graph, Quorel::ApiNode* target)
{
    if (!QuorelSession::QuorelSDKStarted())
        return;
    Quorel::ApiNode* node = PrepareMeshNode(graph, target);
    if (node == nullptr)
        return;

    // Per-point attributes count only when they have one value per point.
    const unsigned long long points = positions.size();
    // The vertex counts walk the index list when there is one, otherwise the points directly.
    const unsigned long long total = vertexIndices.empty() ? points : vertexIndices.size();
    const auto perPoint = [points](SceneBaseVector const& view) { return view.size() == points; };
    const bool hasClose = perPoint(closePositions);
    const bool hasColors = perPoint(colors);
    const bool hasUVWs = perPoint(uvws);
    // Three-component coordinates win; plain UVs are used only when those are absent or of the
    // wrong size.
    const bool hasUVs = !hasUVWs && perPoint(uvs);
    const bool hasWidths = perPoint(widths);
    std::array<SceneHashVector<float> const*, kFloatSlotCount> floats{};
    for (size_t slot = 0; slot < kFloatSlotCount && slot < extraPrimvars.size(); ++slot) {
        // A slot that is null or holds another type than float gives null here and is later
        // cleared on the node.
        auto const* values = dynamic_cast<SceneHashVector<float> const*>(extraPrimvars[slot]);
        if (values != nullptr && perPoint(*values))
            floats[slot] = values;
    }

    // A curve type in the settings overrides the curves' own; 0 leaves it as it is.
    const SceneCurveType kind = settings.hairCurveType != 0 ? settings.hairCurveType : curveType;
    const int level = std::clamp(settings.hairSubdivisionLevel, 0, kMaxHairSubdivisionLevel);
    // Each level doubles the steps per segment, so level 3 gives 8. Straight segments need just 1.
    // The clamp also keeps the shift within the width of the integer.
    const unsigned steps = kind == kSceneCurveLinear ? 1u : 1u << level;
    SceneCurves curves(kind, settings.defaultHairInterpolation != 0);

    unsigned long long start = 0;
    for (int count : vertexCounts) {
        // A negative count (a bad file) holds no vertices.
        const unsigned long long n = count > 0 ? static_cast<unsigned long long>(count) : 0;
        // Skips a curve that is too short or runs past the data. At least two vertices also keep
        // the division by n - 1 below from dividing by 0.
        if (n >= 2 && start + n <= total) {
            SceneCurve* curve = curves.AddCurve(kind);
            curve->SetDefaultWidth(settings.defaultHairThickness);
            curve->SetLoop(loop);
            for (unsigned long long j = 0; j < n; ++j) {
                long long vertex = static_cast<long long>(start + j);
                if (!vertexIndices.empty())
                    vertex = vertexIndices[static_cast<unsigned long long>(vertex)];
                // An index outside the points drops that one vertex; the rest of the curve is
                // kept.
                if (vertex < 0 || static_cast<unsigned long long>(vertex) >= points)
                    continue;
                const auto v = static_cast<unsigned long long>(vertex);
                curve->AddPoint(positions[v]);
                if (hasClose)
                    curve->AddPoint1(closePositions[v]);
                if (hasColors)
                    curve->AddColor(colors[v]);
                if (hasUVWs)
                    curve->AddUVW(uvws[v]);
                else if (hasUVs)
                    curve->AddUV(uvs[v]);
                // Thickness from the settings comes first, then one width per point, then a single
                // width for all. Root 0.4 and tip 0.1 over four vertices give 0.4, 0.3, 0.2 and
                // 0.1.
                if (settings.setHairThickness)
                    curve->AddWidth(settings.hairRootThickness + (settings.hairTipThickness - settings.hairRootThickness) *
                                                                     float(j) / float(n - 1));
                else if (hasWidths)
                    curve->AddWidth(widths[v]);
                else if (widths.size() == 1)
                    curve->AddWidth(widths[0]);
                for (size_t slot = 0; slot < kFloatSlotCount; ++slot)
                    if (floats[slot] != nullptr)
                        curve->AddFloat(static_cast<int>(slot), (*floats[slot])[v]);
            }
        }
        // Skipped curves advance the start too, or all later ones would read the wrong vertices:
        // counts 4, 1 and 3 start at 0, 4 and 5.
        start += n;
    }

    // A local copy goes into the build, so the member keeps its value.
    Vec3 origin = positionOrigin;
    curves.BuildCurves(origin, positionScale, TimeFPS(), steps);

    node->clearAttr(Quorel::A_HAIR_OBJECT_INDICES, false);
    SetMeshArray(node, Quorel::A_VERTICES_PER_HAIR, curves.vertexCounts.data(), curves.vertexCounts.size());
    SetMeshArray(node, Quorel::A_HAIR_VERTICES, curves.positions.data(), curves.positions.size());
    SetMeshArray(node, Quorel::A_HAIR_VERTEX_SPEED, curves.motionVectors.data(), curves.motionVectors.size());
    SetMeshArray(node, Quorel::A_HAIR_THICKNESS, curves.widths.data(), curves.widths.size());
    SetMeshArray(node, Quorel::A_HAIR_UVS, curves.uvs.data(), curves.uvs.size());
    SetMeshArray(node, Quorel::A_HAIR_WS, curves.wPairs.data(), curves.wPairs.size());
    // Topology is declared constant only when the build gave no motion vectors.
    node->set(Quorel::A_CONSTANT_TOPOLOGY, curves.motionVectors.empty(), false);

    // Name and values are set or cleared together, so the node never names a colour attribute
    // without data.
    if (!curves.colors.empty()) {
        node->set(Quorel::A_COLOR_ATTRIBUTE_NAME1, kDisplayColor, false);
        node->set(Quorel::A_HAIR_COLOR_ATTRIBUTE1, curves.colors.data(), curves.colors.size(), false);
    } else {
        node->clearAttr(Quorel::A_COLOR_ATTRIBUTE_NAME1, false);
        node->clearAttr(Quorel::A_HAIR_COLOR_ATTRIBUTE1, false);
    }
    node->clearAttr(Quorel::A_HAIR_COLOR_ATTRIBUTE_INDICES1, false);

    // Every slot is written, so a reused node keeps no values of an earlier
    // fill; hair values are never indexed.
    for (size_t slot = 0; slot < kFloatSlotCount; ++slot) {
        std::vector<float> const& built = curves.floats[slot];
        // The built values can be empty although the slot had input, for instance when every curve
        // was skipped.
        if (floats[slot] != nullptr && !built.empty()) {
            node->set(kHairFloatSlots[slot].name, floats[slot]->Name(), false);
            node->set(kHairFloatSlots[slot].values, built.data(), built.size(), false);
            node->clearAttr(kHairFloatSlots[slot].indices, false);
        } else {
            ClearFloatSlot(node, kHairFloatSlots[slot]);
        }
    }
    // Names from an earlier fill go before the materials are linked.
    node->clearAttr(Quorel::A_MATERIAL_NAMES, true);

    LinkMeshMaterials(graph, node);
    node->evaluate();
}
