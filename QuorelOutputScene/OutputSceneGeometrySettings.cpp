/*
 * Copies one settings record into the attributes and pins of mesh, volume and object-layer nodes.
 * The three methods do not depend on each other: they share the referenced record, never change
 * it, and return at once for a null node. Mesh and volume settings go to attributes, layer
 * settings to pins. Two places do more than copy: subdivision is neutralised when no scheme is
 * chosen, and the volume's channel list is gathered from its grid names.
 */
#include "QuorelOutputScene/OutputSceneGeometrySettings.h"

#include "Quorel/ApiNodeGraph.h"

#include <array>
#include <cstring>
#include <string>

namespace {

// A subdivision scheme of 0 asks for none; these are the renderer's values
// for an unsubdivided mesh.
constexpr int kNoSubdivisionScheme = 3;
constexpr int kNoSubdivisionBoundary = 1;

} // namespace

void OutputSceneGeometrySettings::SetMeshNodeSettings(Quorel::ApiNode* node) const
{
    if (node == nullptr)
        return;
    SceneGeometrySettings const& s = m_settings;
    node->set(Quorel::A_GEOIMP_SCALE_UNIT, s.scaleUnit, false);
    node->set(Quorel::A_GEOIMP_LOAD_VERTEX_NORMALS, s.loadVertexNormals, false);
    node->set(Quorel::A_GEOIMP_MAX_SMOOTH_ANGLE, s.maxSmoothAngle, false);
    node->set(Quorel::A_GEOIMP_JOIN_UNWELDED_VERTICES, s.joinUnweldedVertices, false);
    node->set(Quorel::A_GEOIMP_DEFAULT_HAIR_THICKNESS, s.defaultHairThickness, false);
    node->set(Quorel::A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, s.defaultHairInterpolation, false);
    node->set(Quorel::A_SPHERE_DEFAULT_RADIUS, s.sphereDefaultRadius, false);
    node->set(Quorel::A_WINDING_ORDER, s.windingOrder, false);
    // Without a scheme the attributes are overwritten, not skipped, so a reused node keeps no
    // subdivision from an earlier write. A record with scheme 0 and level 3 writes scheme 3 and
    // level 0.
    const bool subdivided = s.subdivisionScheme != 0;
    node->set(Quorel::A_SUBD_SCHEME, subdivided ? s.subdivisionScheme : kNoSubdivisionScheme, false);
    node->set(Quorel::A_SUBD_LEVEL, subdivided ? s.subdivisionLevel : 0, false);
    node->set(Quorel::A_SUBD_SHARPNESS, subdivided ? s.subdivisionSharpness : 0.0f, false);
    node->set(Quorel::A_SUBD_BOUND_INTERP, subdivided ? s.boundaryInterpolation : kNoSubdivisionBoundary, false);
    node->set(Quorel::A_SUBD_FVR_BOUND_INTERP, subdivided ? s.faceVaryingBoundaryInterpolation : 0, false);
    node->set(Quorel::A_SUBD_FVR_PROPAGATE_CORNERS, subdivided && s.propagateCorners, false);
}

void OutputSceneGeometrySettings::SetVolumeNodeSettings(Quorel::ApiNode* node) const
{
    if (node == nullptr)
        return;
    SceneGeometrySettings const& s = m_settings;
    // The same attribute as on a mesh node, but filled from the volume's own unit.
    node->set(Quorel::A_GEOIMP_SCALE_UNIT, s.volumeScaleUnit, false);
    node->set(Quorel::A_VOLUME_ISOVALUE, s.isoValue, false);
    node->set(Quorel::A_VOLUME_ABSORPTION_ID, s.absorptionGrid, false);
    node->set(Quorel::A_VOLUME_ABSORPTION_SCALE, s.absorptionScale, false);
    node->set(Quorel::A_VOLUME_SCATTER_ID, s.scatterGrid, false);
    node->set(Quorel::A_VOLUME_SCATTER_SCALE, s.scatterScale, false);
    node->set(Quorel::A_VOLUME_EMISSION_ID, s.emissionGrid, false);
    node->set(Quorel::A_VOLUME_EMISSION_SCALE, s.emissionScale, false);
    node->set(Quorel::A_VOLUME_VELOCITY_ID, s.velocityGrid, false);
    node->set(Quorel::A_VOLUME_VELOCITY_ID_X, s.velocityGridX, false);
    node->set(Quorel::A_VOLUME_VELOCITY_ID_Y, s.velocityGridY, false);
    node->set(Quorel::A_VOLUME_VELOCITY_ID_Z, s.velocityGridZ, false);
    node->set(Quorel::A_VOLUME_VELOCITY_SCALE, s.velocityScale, false);
    node->set(Quorel::A_VOLUME_MOTION_BLUR_ENABLED, s.volumeMotionBlur, false);

    // The grids the renderer loads, each once.
    const std::array<std::string const*, 7> grids = {&s.absorptionGrid, &s.scatterGrid,   &s.emissionGrid,
                                                     &s.velocityGrid,   &s.velocityGridX, &s.velocityGridY,
                                                     &s.velocityGridZ};
    // Borrows the record's strings, so they must not change before the list is set below. Seven
    // entries always suffice, since each grid adds at most one.
    std::array<char const*, 7> channels{};
    size_t count = 0;
    for (std::string const* grid : grids) {
        if (grid->empty())
            continue;
        bool listed = false;
        // Names are compared by their text, as different settings may name the same grid:
        // "density", "density", "" and "vel" with the rest empty give "density" and "vel", a count
        // of 2.
        for (size_t i = 0; i < count && !listed; ++i) listed = std::strcmp(channels[i], grid->c_str()) == 0;
        if (!listed)
            channels[count++] = grid->c_str();
    }
    // `count` limits the list to the filled entries; the null ones behind them are not part of it.
    // With no grid named, an empty list is still written.
    node->set(Quorel::A_VOLUME_CHANNEL_IDS, channels.data(), count, false);
}

void OutputSceneGeometrySettings::SetLayerNodeSettings(Quorel::ApiNode* node) const
{
    if (node == nullptr)
        return;
    SceneGeometrySettings const& s = m_settings;
    // The node has to offer these pins itself; no node is created or connected here.
    node->setPinValue(Quorel::P_LAYER_ID, s.renderLayerId, false);
    node->setPinValue(Quorel::P_GENERAL_VISIBILITY, s.generalVisibility, false);
    node->setPinValue(Quorel::P_CAMERA_VISIBILITY, s.cameraVisibility, false);
    node->setPinValue(Quorel::P_SHADOW_VISIBILITY, s.shadowVisibility, false);
    node->setPinValue(Quorel::P_DIRT_VISIBILITY, s.dirtVisibility, false);
    node->setPinValue(Quorel::P_RANDOM_SEED, s.randomColorSeed, false);
    node->setPinValue(Quorel::P_LIGHT_PASS_MASK, s.lightPassMask, false);
    node->setPinValue(Quorel::P_OBJECT_COLOR, s.color, false);
    node->setPinValue(Quorel::P_BAKING_GROUP_ID, s.bakingGroupId, false);
}
