#include "NodeTables.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

// The pins and attributes of the node types the output scene builds.
//
// Kinds. A pin id has one kind wherever it appears (the list below); a row
// overrides it only where the SDK's own node differs (an image's power is a
// texture, a light's a float). Default nodes: a value pin gets the value
// node that builders write into it (colours NT_TEX_RGB, scalars
// NT_TEX_FLOAT, indices of refraction NT_FLOAT); link-only inputs (normal,
// bump, a displacement's texture) stay empty, and so do pins of other kinds
// unless the SDK puts a node there itself (round edges, a colour space).

namespace Quorel::Internal {
namespace {

const std::pair<PinId, NodePinType> kPinKinds[] = {
    // render target
    {P_KERNEL, PT_KERNEL},
    {P_CAMERA, PT_CAMERA},
    {P_ENVIRONMENT, PT_ENVIRONMENT},
    {P_VISIBLE_ENVIRONMENT, PT_ENVIRONMENT},
    {P_FILM_SETTINGS, PT_FILM_SETTINGS},
    {P_ANIMATION, PT_ANIMATION_SETTINGS},
    {P_RENDER_LAYER, PT_RENDER_LAYER},
    {P_RENDER_PASSES, PT_RENDER_PASSES},
    {P_IMAGER, PT_IMAGER},
    {P_MESH, PT_GEOMETRY},
    {P_POST_PROCESSING, PT_POSTPROCESSING},
    {P_POST_VOLUME, PT_POST_VOLUME},
    // kernels
    {P_MAX_SAMPLES, PT_INT},
    {P_RAY_EPSILON, PT_FLOAT},
    {P_ALPHA_CHANNEL, PT_BOOL},
    {P_ALPHA_SHADOWS, PT_BOOL},
    {P_FILTERSIZE, PT_FLOAT},
    {P_MAX_DEPTH, PT_INT},
    {P_DIFFUSE_DEPTH, PT_INT},
    {P_GLOSSY_DEPTH, PT_INT},
    {P_SPECULAR_DEPTH, PT_INT},
    {P_GI_CLAMP, PT_FLOAT},
    // film and animation settings
    {P_RESOLUTION, PT_INT},
    {P_REGION_OFFSET, PT_INT},
    {P_REGION_SIZE, PT_INT},
    {P_SHUTTER_ALIGNMENT, PT_ENUM},
    {P_SHUTTER_TIME, PT_FLOAT},
    {P_SUBFRAME_START, PT_FLOAT},
    {P_SUBFRAME_END, PT_FLOAT},
    // camera
    {P_APERTURE, PT_FLOAT},
    {P_APERTURE_EDGE, PT_FLOAT},
    {P_LENS_SHIFT, PT_FLOAT},
    {P_FOCAL_DEPTH, PT_FLOAT},
    {P_NEAR_CLIP_DEPTH, PT_FLOAT},
    {P_FAR_CLIP_DEPTH, PT_FLOAT},
    {P_FOV, PT_FLOAT},
    {P_FSTOP, PT_FLOAT},
    {P_PIXEL_ASPECT_RATIO, PT_FLOAT},
    {P_ORTHOGRAPHIC, PT_BOOL},
    {P_AUTOFOCUS, PT_BOOL},
    {P_POSITION, PT_FLOAT},
    {P_TARGET, PT_FLOAT},
    {P_UP, PT_FLOAT},
    // environments
    {P_NORTHOFFSET, PT_FLOAT},
    {P_POWER, PT_FLOAT},
    {P_SUN_DIR, PT_FLOAT},
    {P_SUN_SIZE, PT_FLOAT},
    {P_SKY_COLOR, PT_TEXTURE},
    {P_TEXTURE, PT_TEXTURE},
    {P_IMPORTANCE_SAMPLING, PT_BOOL},
    {P_MEDIUM, PT_MEDIUM},
    // render layer, object layers and render passes
    {P_ENABLED, PT_BOOL},
    {P_LAYER_ID, PT_INT},
    {P_INVERT, PT_BOOL},
    {P_MODE, PT_ENUM},
    {P_GENERAL_VISIBILITY, PT_FLOAT},
    {P_CAMERA_VISIBILITY, PT_BOOL},
    {P_SHADOW_VISIBILITY, PT_BOOL},
    {P_DIRT_VISIBILITY, PT_BOOL},
    {P_RANDOM_SEED, PT_INT},
    {P_LIGHT_PASS_MASK, PT_BIT_MASK},
    {P_OBJECT_COLOR, PT_INT},
    {P_BAKING_GROUP_ID, PT_INT},
    {P_SUB_TYPE, PT_ENUM},
    {P_Z_DEPTH_MAX, PT_FLOAT},
    // imager
    {P_EXPOSURE, PT_FLOAT},
    {P_GAMMA, PT_FLOAT},
    {P_WHITE_BALANCE, PT_TEXTURE},
    {P_HOTPIXEL_REMOVAL, PT_FLOAT},
    {P_PREMULTIPLIED_ALPHA, PT_BOOL},
    {P_DITHERING, PT_BOOL},
    {P_SATURATION, PT_FLOAT},
    {P_OCIO_VIEW, PT_OCIO_VIEW},
    {P_OCIO_LOOK, PT_OCIO_LOOK},
    // geometry and lights
    {P_GEOMETRY, PT_GEOMETRY},
    {P_TRANSFORM, PT_TRANSFORM},
    {P_MATERIAL1, PT_MATERIAL},
    {P_OBJECT_LAYER, PT_OBJECTLAYER},
    {P_SIZE, PT_FLOAT},
    {P_RADIUS, PT_FLOAT},
    {P_DIR_ANALYTIC_LIGHT_ANGLE, PT_FLOAT},
    // materials
    {P_DIFFUSE, PT_TEXTURE},
    {P_ALBEDO, PT_TEXTURE},
    {P_SPECULAR, PT_TEXTURE},
    {P_METALLIC, PT_TEXTURE},
    {P_ROUGHNESS, PT_TEXTURE},
    {P_TRANSMISSION, PT_TEXTURE},
    {P_TRANSMISSION_TYPE, PT_ENUM},
    {P_BRDF, PT_ENUM},
    {P_COATING, PT_TEXTURE},
    {P_COATING_ROUGHNESS, PT_TEXTURE},
    {P_COATING_INDEX, PT_TEXTURE},
    {P_INDEX, PT_TEXTURE},
    {P_OPACITY, PT_TEXTURE},
    {P_BUMP, PT_TEXTURE},
    {P_NORMAL, PT_TEXTURE},
    {P_SMOOTH, PT_BOOL},
    {P_ROUND_EDGES, PT_ROUND_EDGES},
    {P_EMISSION, PT_EMISSION},
    {P_DISPLACEMENT, PT_DISPLACEMENT},
    {P_AMOUNT, PT_FLOAT},
    {P_NAME, PT_STRING},
    // round edges
    {P_ROUND_EDGES_MODE, PT_ENUM},
    {P_ROUND_EDGES_RADIUS, PT_FLOAT},
    {P_ROUND_EDGES_ROUNDNESS, PT_FLOAT},
    {P_ROUND_EDGES_SAMPLE_COUNT, PT_INT},
    {P_ROUND_EDGES_CONSIDER_OTHER_OBJECTS, PT_BOOL},
    // emission
    {P_TEX_OR_EFF, PT_TEXTURE},
    {P_DISTRIBUTION, PT_TEXTURE},
    {P_SURFACE_BRIGHTNESS, PT_BOOL},
    {P_KEEP_INSTANCE_POWER, PT_BOOL},
    {P_DOUBLE_SIDED, PT_BOOL},
    {P_SAMPLING_RATE, PT_FLOAT},
    {P_LIGHT_PASS_ID, PT_INT},
    {P_ILLUMINATION, PT_BOOL},
    {P_VISIBLE_ON_SPECULAR, PT_BOOL},
    {P_TRANSPARENT_EMISSION, PT_BOOL},
    {P_CAST_SHADOWS, PT_BOOL},
    {P_TEMPERATURE, PT_FLOAT},
    {P_NORMALIZE, PT_BOOL},
    // media
    {P_ABSORPTION, PT_TEXTURE},
    {P_SCATTERING, PT_TEXTURE},
    {P_SCALE, PT_FLOAT},
    {P_ABSORPTION_RAMP, PT_VOLUME_RAMP},
    {P_SCATTERING_RAMP, PT_VOLUME_RAMP},
    {P_EMISSION_RAMP, PT_VOLUME_RAMP},
    // textures, projections and gradients
    {P_TEXTURE1, PT_TEXTURE},
    {P_TEXTURE2, PT_TEXTURE},
    {P_LINEAR_SPACE_INVERT, PT_BOOL},
    {P_BORDER_MODE_U, PT_ENUM},
    {P_BORDER_MODE_V, PT_ENUM},
    {P_PROJECTION, PT_PROJECTION},
    {P_COLOR_SPACE, PT_OCIO_COLOR_SPACE},
    {P_POSITION_TYPE, PT_ENUM},
    {P_ORIENTATION, PT_ENUM},
    {P_CONE_ANGLE, PT_FLOAT},
    {P_HARDNESS, PT_FLOAT},
    {P_GRADIENT_INTERP_TYPE, PT_ENUM},
    {P_MIN, PT_TEXTURE},
    {P_MAX, PT_TEXTURE},
};

using Types = std::unordered_map<int, NodeTypeDescription>;
using Pins = std::vector<PinRow>;
using Attributes = std::vector<AttributeRow>;

/// Pins that each get their kind's value node (or nothing) when configured.
Pins rows(std::initializer_list<PinId> ids)
{
    Pins out;
    for (PinId id : ids)
        out.push_back({id});
    return out;
}

Pins join(Pins first, const Pins& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

void describeAll(Types& types, std::initializer_list<NodeType> family, const NodeTypeDescription& description)
{
    for (NodeType type : family)
        types[type] = description;
}

/// The node types whose enumerator begins with `prefix`.
std::vector<NodeType> typesNamed(const char* prefix)
{
    struct Named
    {
        const char* name;
        int value;
    };
#define QUOREL_NAMED(name, value) {#name, value},
    static const Named kNamed[] = {QUOREL_NODE_TYPES(QUOREL_NAMED)};
#undef QUOREL_NAMED
    std::vector<NodeType> out;
    for (const Named& named : kNamed)
        if (std::strncmp(named.name, prefix, std::strlen(prefix)) == 0)
            out.push_back(NodeType(named.value));
    return out;
}

void renderTargetFamily(Types& types)
{
    NodeTypeDescription& target = types[NT_RENDERTARGET];
    target.pins = {
        {P_CAMERA, NT_CAM_THINLENS},
        {P_ENVIRONMENT, NT_ENV_DAYLIGHT},
        {P_VISIBLE_ENVIRONMENT},
        {P_KERNEL, NT_KERN_PATHTRACING},
        {P_MESH},
        {P_FILM_SETTINGS, NT_FILM_SETTINGS},
        {P_ANIMATION, NT_ANIMATION_SETTINGS},
        {P_IMAGER, NT_IMAGER_CAMERA},
        {P_POST_PROCESSING},
        {P_RENDER_LAYER, NT_RENDER_LAYER},
        {P_RENDER_PASSES, NT_RENDER_AOV_GROUP},
        {P_POST_VOLUME},
    };

    NodeTypeDescription kernel;
    kernel.pins = rows({P_MAX_SAMPLES, P_RAY_EPSILON, P_ALPHA_CHANNEL, P_ALPHA_SHADOWS, P_FILTERSIZE, P_MAX_DEPTH,
                        P_DIFFUSE_DEPTH, P_GLOSSY_DEPTH, P_SPECULAR_DEPTH, P_GI_CLAMP});
    describeAll(types, {NT_KERN_PATHTRACING, NT_KERN_DIRECTLIGHTING, NT_KERN_PMC, NT_KERN_INFO, NT_KERN_PHOTONTRACING},
                kernel);

    types[NT_FILM_SETTINGS].pins = rows({P_RESOLUTION, P_REGION_OFFSET, P_REGION_SIZE});
    types[NT_ANIMATION_SETTINGS].pins = rows({P_SHUTTER_ALIGNMENT, P_SHUTTER_TIME, P_SUBFRAME_START, P_SUBFRAME_END});
    types[NT_CAM_THINLENS].pins =
        rows({P_ORTHOGRAPHIC, P_FOV, P_LENS_SHIFT, P_PIXEL_ASPECT_RATIO, P_APERTURE, P_APERTURE_EDGE, P_FSTOP,
              P_AUTOFOCUS, P_FOCAL_DEPTH, P_NEAR_CLIP_DEPTH, P_FAR_CLIP_DEPTH, P_POSITION, P_TARGET, P_UP});
    types[NT_ENV_DAYLIGHT].pins = rows({P_SUN_DIR, P_POWER, P_NORTHOFFSET, P_SUN_SIZE, P_SKY_COLOR, P_MEDIUM});
    types[NT_ENV_TEXTURE].pins = rows({P_TEXTURE, P_POWER, P_IMPORTANCE_SAMPLING, P_MEDIUM});
    types[NT_RENDER_LAYER].pins = rows({P_ENABLED, P_LAYER_ID, P_INVERT, P_MODE});
    types[NT_IMAGER_CAMERA].pins = rows({P_EXPOSURE, P_GAMMA, P_WHITE_BALANCE, P_SATURATION, P_HOTPIXEL_REMOVAL,
                                         P_PREMULTIPLIED_ALPHA, P_DITHERING, P_OCIO_VIEW, P_OCIO_LOOK});
    types[NT_OCIO_VIEW].attributes = {{A_OCIO_DISPLAY_NAME, AT_STRING}, {A_OCIO_VIEW_NAME, AT_STRING}};
    types[NT_OCIO_LOOK].attributes = {{A_OCIO_USE_VIEW_LOOK, AT_BOOL}, {A_OCIO_LOOK_NAME, AT_STRING}};
    types[NT_OCIO_COLOR_SPACE].attributes = {{A_COLOR_SPACE, AT_INT}, {A_OCIO_COLOR_SPACE_NAME, AT_STRING}};

    // The group's pins take the passes' AOV nodes, one per render pass.
    types[NT_RENDER_AOV_GROUP].dynamic = {A_AOV_COUNT, {}, {PT_RENDER_PASSES}, 0};
    types[NT_RENDER_AOV_GROUP].attributes = {{A_AOV_COUNT, AT_INT}};
    NodeTypeDescription aov;
    aov.pins = rows({P_ENABLED});
    for (NodeType type : typesNamed("NT_AOV_"))
        types[type] = aov;
    // Cryptomatte passes differ by their sub type alone.
    types[NT_AOV_CRYPTOMATTE].pins = rows({P_ENABLED, P_SUB_TYPE});
    types[NT_AOV_Z_DEPTH].pins = rows({P_ENABLED, P_Z_DEPTH_MAX});
}

void geometryFamily(Types& types)
{
    const Pins layer = rows({P_LAYER_ID, P_GENERAL_VISIBILITY, P_CAMERA_VISIBILITY, P_SHADOW_VISIBILITY,
                             P_DIRT_VISIBILITY, P_RANDOM_SEED, P_LIGHT_PASS_MASK, P_OBJECT_COLOR, P_BAKING_GROUP_ID});
    types[NT_OBJECTLAYER].pins = layer;
    NodeTypeDescription& placement = types[NT_GEO_PLACEMENT];
    placement.pins = join(rows({P_TRANSFORM, P_GEOMETRY}), layer);
    placement.attributes = {{A_USER_INSTANCE_ID, AT_INT}};

    NodeTypeDescription& scatter = types[NT_GEO_SCATTER];
    scatter.pins = rows({P_GEOMETRY});
    scatter.attributes = {{A_TRANSFORMS, AT_MATRIX}, {A_USER_INSTANCE_IDS, AT_INT}};

    // One object layer after the geometry: its builders address it as the
    // first dynamic pin and as position 1 alike.
    types[NT_OBJECTLAYER_MAP].pins = rows({P_GEOMETRY});
    types[NT_OBJECTLAYER_MAP].dynamic = {A_UNKNOWN, {}, {PT_OBJECTLAYER}, 1};

    types[NT_GEO_GROUP].dynamic = {A_PIN_COUNT, {}, {PT_GEOMETRY}, 0};
    types[NT_GEO_GROUP].attributes = {{A_PIN_COUNT, AT_INT}};

    // Polygon meshes and hair share the node; one material pin per name.
    NodeTypeDescription& mesh = types[NT_GEO_MESH];
    mesh.dynamic = {A_MATERIAL_NAMES, {}, {PT_MATERIAL}, 1};
    mesh.attributes = {
        // polygons
        {A_VERTICES, AT_FLOAT3},
        {A_VERTICES_PER_POLY, AT_INT},
        {A_POLY_VERTEX_INDICES, AT_INT},
        {A_POLY_VERTEX_SPEED, AT_FLOAT3},
        {A_CONSTANT_TOPOLOGY, AT_BOOL},
        {A_NORMALS, AT_FLOAT3},
        {A_POLY_NORMAL_INDICES, AT_INT},
        {A_UVWS, AT_FLOAT3},
        {A_POLY_UVW_INDICES, AT_INT},
        {A_POLY_MATERIAL_INDICES, AT_INT},
        {A_MATERIAL_NAMES, AT_STRING},
        {A_COLOR_ATTRIBUTE_NAME1, AT_STRING},
        {A_COLOR_ATTRIBUTE1, AT_FLOAT3},
        {A_COLOR_ATTRIBUTE_INDICES1, AT_INT},
        {A_FLOAT_ATTRIBUTE_NAME1, AT_STRING},
        {A_FLOAT_ATTRIBUTE_NAME2, AT_STRING},
        {A_FLOAT_ATTRIBUTE_NAME3, AT_STRING},
        {A_FLOAT_ATTRIBUTE_NAME4, AT_STRING},
        {A_FLOAT_ATTRIBUTE1, AT_FLOAT},
        {A_FLOAT_ATTRIBUTE2, AT_FLOAT},
        {A_FLOAT_ATTRIBUTE3, AT_FLOAT},
        {A_FLOAT_ATTRIBUTE4, AT_FLOAT},
        {A_FLOAT_ATTRIBUTE_INDICES1, AT_INT},
        {A_FLOAT_ATTRIBUTE_INDICES2, AT_INT},
        {A_FLOAT_ATTRIBUTE_INDICES3, AT_INT},
        {A_FLOAT_ATTRIBUTE_INDICES4, AT_INT},
        // subdivision
        {A_SUBD_CORNER_INDICES, AT_INT},
        {A_SUBD_CORNER_SHARPNESS, AT_FLOAT},
        {A_SUBD_CREASE_INDICES, AT_INT},
        {A_SUBD_CREASE_LENGTH, AT_INT},
        {A_SUBD_CREASE_SHARPNESS, AT_FLOAT},
        {A_SUBD_SCHEME, AT_INT},
        {A_SUBD_LEVEL, AT_INT},
        {A_SUBD_SHARPNESS, AT_FLOAT},
        {A_SUBD_BOUND_INTERP, AT_INT},
        {A_SUBD_FVR_BOUND_INTERP, AT_INT},
        {A_SUBD_FVR_PROPAGATE_CORNERS, AT_BOOL},
        // import settings
        {A_GEOIMP_SCALE_UNIT, AT_INT},
        {A_GEOIMP_LOAD_VERTEX_NORMALS, AT_BOOL},
        {A_GEOIMP_MAX_SMOOTH_ANGLE, AT_FLOAT},
        {A_GEOIMP_JOIN_UNWELDED_VERTICES, AT_BOOL},
        {A_GEOIMP_DEFAULT_HAIR_THICKNESS, AT_FLOAT},
        {A_GEOIMP_DEFAULT_HAIR_INTERPOLATION, AT_INT},
        {A_SPHERE_DEFAULT_RADIUS, AT_FLOAT},
        {A_WINDING_ORDER, AT_INT},
        // hair
        {A_HAIR_OBJECT_INDICES, AT_INT},
        {A_VERTICES_PER_HAIR, AT_INT},
        {A_HAIR_VERTICES, AT_FLOAT3},
        {A_HAIR_VERTEX_SPEED, AT_FLOAT3},
        {A_HAIR_THICKNESS, AT_FLOAT},
        {A_HAIR_UVS, AT_FLOAT2},
        {A_HAIR_WS, AT_FLOAT2},
        {A_HAIR_COLOR_ATTRIBUTE1, AT_FLOAT3},
        {A_HAIR_COLOR_ATTRIBUTE_INDICES1, AT_INT},
        {A_HAIR_FLOAT_ATTRIBUTE1, AT_FLOAT},
        {A_HAIR_FLOAT_ATTRIBUTE2, AT_FLOAT},
        {A_HAIR_FLOAT_ATTRIBUTE3, AT_FLOAT},
        {A_HAIR_FLOAT_ATTRIBUTE4, AT_FLOAT},
        {A_HAIR_FLOAT_ATTRIBUTE_INDICES1, AT_INT},
        {A_HAIR_FLOAT_ATTRIBUTE_INDICES2, AT_INT},
        {A_HAIR_FLOAT_ATTRIBUTE_INDICES3, AT_INT},
        {A_HAIR_FLOAT_ATTRIBUTE_INDICES4, AT_INT},
    };

    NodeTypeDescription volume;
    volume.pins = rows({P_MEDIUM});
    volume.attributes = {
        {A_FILENAME, AT_FILENAME},
        {A_GEOIMP_SCALE_UNIT, AT_INT},
        {A_VOLUME_ISOVALUE, AT_FLOAT},
        {A_VOLUME_ABSORPTION_ID, AT_STRING},
        {A_VOLUME_ABSORPTION_SCALE, AT_FLOAT},
        {A_VOLUME_SCATTER_ID, AT_STRING},
        {A_VOLUME_SCATTER_SCALE, AT_FLOAT},
        {A_VOLUME_EMISSION_ID, AT_STRING},
        {A_VOLUME_EMISSION_SCALE, AT_FLOAT},
        {A_VOLUME_VELOCITY_ID, AT_STRING},
        {A_VOLUME_VELOCITY_ID_X, AT_STRING},
        {A_VOLUME_VELOCITY_ID_Y, AT_STRING},
        {A_VOLUME_VELOCITY_ID_Z, AT_STRING},
        {A_VOLUME_VELOCITY_SCALE, AT_FLOAT},
        {A_VOLUME_MOTION_BLUR_ENABLED, AT_BOOL},
        {A_VOLUME_CHANNEL_IDS, AT_STRING},
    };
    types[NT_GEO_VOLUME] = volume;
    // A signed-distance volume is a surface: a material where the medium was.
    volume.pins = rows({P_MATERIAL1});
    types[NT_GEO_VOLUME_SDF] = volume;
}

void lightFamily(Types& types)
{
    types[NT_LIGHT_QUAD].pins = rows({P_SIZE, P_MATERIAL1, P_OBJECT_LAYER});
    types[NT_LIGHT_SPHERE].pins = rows({P_RADIUS, P_MATERIAL1, P_OBJECT_LAYER});
    types[NT_LIGHT_DIRECTIONAL].pins = rows({P_DIR_ANALYTIC_LIGHT_ANGLE, P_EMISSION, P_TRANSFORM});

    // Toon lights carry their colour and power themselves.
    const Pins toon = rows({P_TEX_OR_EFF, P_POWER, P_LIGHT_PASS_ID, P_CAST_SHADOWS});
    types[NT_TOON_POINT_LIGHT].pins = toon;
    types[NT_TOON_DIRECTIONAL_LIGHT].pins = join(rows({P_SUN_DIR}), toon);

    NodeTypeDescription emission;
    emission.pins = join({{P_TEX_OR_EFF}, {P_POWER}, {P_DISTRIBUTION, NT_TEX_FLOAT}},
                         rows({P_SURFACE_BRIGHTNESS, P_KEEP_INSTANCE_POWER, P_DOUBLE_SIDED, P_SAMPLING_RATE,
                               P_LIGHT_PASS_ID, P_ILLUMINATION, P_VISIBLE_ON_SPECULAR, P_TRANSPARENT_EMISSION,
                               P_CAST_SHADOWS}));
    types[NT_EMIS_TEXTURE] = emission;
    emission.pins = join(emission.pins, rows({P_TEMPERATURE, P_NORMALIZE}));
    types[NT_EMIS_BLACKBODY] = emission;
}

void materialFamily(Types& types)
{
    const Pins surface = {
        {P_OPACITY, NT_TEX_FLOAT},
        {P_SMOOTH},
        {P_ROUND_EDGES, NT_ROUND_EDGES},
        {P_BUMP, kEmptyPin},
        {P_NORMAL, kEmptyPin},
        {P_DISPLACEMENT},
        {P_EMISSION},
        {P_MEDIUM},
    };
    types[NT_MAT_DIFFUSE].pins =
        join({{P_DIFFUSE}, {P_TRANSMISSION}, {P_ROUGHNESS, NT_TEX_FLOAT}}, surface);
    types[NT_MAT_UNIVERSAL].pins = join(
        {
            {P_ALBEDO},
            {P_METALLIC, NT_TEX_FLOAT},
            {P_SPECULAR},
            {P_BRDF},
            {P_ROUGHNESS, NT_TEX_FLOAT},
            {P_TRANSMISSION},
            {P_TRANSMISSION_TYPE},
            {P_COATING},
            {P_COATING_ROUGHNESS, NT_TEX_FLOAT},
            {P_COATING_INDEX, NT_FLOAT},
            {P_INDEX, NT_FLOAT},
        },
        surface);

    // Material n at dynamic pin 3n-2, its mask at 3n-1, its blend mode at 3n.
    types[NT_MAT_COMPOSITE].dynamic = {A_MATERIAL_COUNT, {PT_ENUM}, {PT_MATERIAL, PT_TEXTURE, PT_ENUM}, 0};
    types[NT_MAT_COMPOSITE].attributes = {{A_MATERIAL_COUNT, AT_INT}};

    types[NT_ROUND_EDGES].pins = rows({P_ROUND_EDGES_MODE, P_ROUND_EDGES_RADIUS, P_ROUND_EDGES_ROUNDNESS,
                                       P_ROUND_EDGES_SAMPLE_COUNT, P_ROUND_EDGES_CONSIDER_OTHER_OBJECTS});
    types[NT_DISPLACEMENT].pins = {{P_TEXTURE, kEmptyPin}, {P_AMOUNT}};
    types[NT_MED_VOLUME].pins = {
        {P_ABSORPTION}, {P_SCATTERING}, {P_SCALE}, {P_EMISSION}, {P_ABSORPTION_RAMP}, {P_SCATTERING_RAMP},
        {P_EMISSION_RAMP},
    };
}

void textureFamily(Types& types)
{
    types[NT_TEX_ADD].pins = rows({P_TEXTURE1, P_TEXTURE2});
    types[NT_TEX_MULTIPLY].pins = rows({P_TEXTURE1, P_TEXTURE2});
    types[NT_TEX_INVERT].pins = rows({P_TEXTURE});
    types[NT_TEX_COLOUR_VERTEXATTRIBUTE].pins = rows({P_NAME});
    types[NT_TEX_FLOAT_VERTEXATTRIBUTE].pins = rows({P_NAME});
    types[NT_TEX_SPOTLIGHT].pins = rows({P_ORIENTATION, P_TARGET, P_CONE_ANGLE, P_HARDNESS});

    // Images read a file, a buffer the client fills or a set of tiles.
    const Pins imagePins = {
        {P_POWER, NT_TEX_FLOAT, PT_TEXTURE},
        {P_GAMMA},
        {P_INVERT},
        {P_LINEAR_SPACE_INVERT},
        {P_TRANSFORM},
        {P_PROJECTION},
        {P_COLOR_SPACE, NT_OCIO_COLOR_SPACE},
    };
    NodeTypeDescription image;
    image.pins = join(imagePins, rows({P_BORDER_MODE_U, P_BORDER_MODE_V}));
    image.attributes = {
        {A_FILENAME, AT_FILENAME},
        {A_PACKAGE, AT_FILENAME},
        {A_SIZE, AT_INT2},
        {A_TYPE, AT_INT},
        {A_BUFFER, AT_BYTE},
        {A_CHANNEL_FORMAT, AT_INT},
        {A_CAN_WRAP_X, AT_BOOL},
        {A_CAN_WRAP_Y, AT_BOOL},
        {A_IES_PHOTOMETRY_MODE, AT_INT},
        {A_INITIAL_COLOR_SPACE_SELECTED, AT_BOOL},
    };
    describeAll(types, {NT_TEX_IMAGE, NT_TEX_FLOATIMAGE, NT_TEX_ALPHAIMAGE, NT_TEX_INSTANCE_COLOR}, image);
    NodeTypeDescription& tiles = types[NT_TEX_IMAGE_TILES];
    tiles.pins = imagePins;
    tiles.attributes = {{A_FILENAME, AT_FILENAME},
                        {A_PACKAGE, AT_FILENAME},
                        {A_GRID_SIZE, AT_INT2},
                        {A_INITIAL_COLOR_SPACE_SELECTED, AT_BOOL}};

    NodeTypeDescription projection;
    projection.pins = rows({P_TRANSFORM, P_POSITION_TYPE});
    describeAll(types, {NT_PROJ_SPHERICAL, NT_PROJ_PERSPECTIVE}, projection);

    // Gradients and ramps: the ends on static pins, each inner control point
    // as a position and a colour on dynamic pins.
    NodeTypeDescription& gradient = types[NT_TEX_GRADIENT];
    gradient.pins = {{P_INPUT, kEmptyPin, PT_TEXTURE}, {P_GRADIENT_INTERP_TYPE}, {P_MIN}, {P_MAX}};
    gradient.dynamic = {A_NUM_CONTROLPOINTS, {}, {PT_FLOAT, PT_TEXTURE}, 0};
    gradient.attributes = {{A_NUM_CONTROLPOINTS, AT_INT}};
    NodeTypeDescription ramp;
    ramp.pins = {{P_GRADIENT_INTERP_TYPE}, {P_MIN, NT_UNKNOWN, PT_FLOAT}, {P_MAX, NT_UNKNOWN, PT_FLOAT}};
    ramp.dynamic = {A_NUM_CONTROLPOINTS, {}, {PT_FLOAT, PT_FLOAT}, 0};
    ramp.attributes = {{A_NUM_CONTROLPOINTS, AT_INT}};
    describeAll(types, {NT_VOLUME_RAMP, NT_TOON_RAMP}, ramp);
}

void valueFamily(Types& types)
{
    const auto value = [&](NodeType type, AttributeRow row) {
        types[type].attributes = {row};
        types[type].valueAttribute = row.id;
    };
    value(NT_BOOL, {A_VALUE, AT_BOOL});
    value(NT_INT, {A_VALUE, AT_INT, 4});
    value(NT_INT2_, {A_VALUE, AT_INT2});
    value(NT_FLOAT, {A_VALUE, AT_FLOAT, 4});
    value(NT_FLOAT2_, {A_VALUE, AT_FLOAT2});
    value(NT_FLOAT3_, {A_VALUE, AT_FLOAT3});
    value(NT_ENUM, {A_VALUE, AT_INT});
    value(NT_BIT_MASK, {A_VALUE, AT_INT});
    value(NT_STRING, {A_VALUE, AT_STRING});
    value(NT_TEX_FLOAT, {A_VALUE, AT_FLOAT});
    value(NT_TEX_RGB, {A_VALUE, AT_FLOAT3});
    // A transform is a matrix, or the parts the node composes one of.
    value(NT_TRANSFORM_VALUE, {A_TRANSFORM, AT_MATRIX});
    types[NT_TRANSFORM_VALUE].attributes.insert(types[NT_TRANSFORM_VALUE].attributes.end(),
                                                {{A_SCALE, AT_FLOAT3},
                                                 {A_ROTATION, AT_FLOAT3},
                                                 {A_TRANSLATION, AT_FLOAT3},
                                                 {A_ROTATION_ORDER, AT_INT}});
}

/// Switches pass one of their inputs on, OSL nodes run the inputs through
/// their shader; both count their inputs with A_PIN_COUNT.
void countedInputFamily(Types& types)
{
    // A switch's type is the switch offset plus the kind it switches.
    for (NodeType type : typesNamed("NT_SWITCH_")) {
        if (type <= NT_SWITCH_OFFSET || type > NT_SWITCH_OFFSET + PT_POST_VOLUME)
            continue;
        NodeTypeDescription& node = types[type];
        node.pins = {{P_INPUT, NT_UNKNOWN, PT_INT}};
        node.dynamic = {A_PIN_COUNT, {}, {NodePinType(type - NT_SWITCH_OFFSET)}, 0};
        node.attributes = {{A_PIN_COUNT, AT_INT}};
    }
    NodeTypeDescription osl;
    osl.dynamic = {A_PIN_COUNT, {}, {PT_TEXTURE}, 0};
    osl.attributes = {{A_SHADER_CODE, AT_STRING}, {A_PIN_COUNT, AT_INT}};
    describeAll(types, {NT_MAT_OSL, NT_TEX_OSL, NT_PROJ_OSL, NT_PROJ_OSL_UV, NT_CAM_OSL, NT_CAM_OSL_BAKING, NT_GEO_OSL},
                osl);
}

} // namespace

std::vector<std::pair<PinId, NodePinType>> pinKindTable()
{
    return {std::begin(kPinKinds), std::end(kPinKinds)};
}

std::unordered_map<int, NodeTypeDescription> nodeTypeTable()
{
    Types types;
    renderTargetFamily(types);
    geometryFamily(types);
    lightFamily(types);
    materialFamily(types);
    textureFamily(types);
    valueFamily(types);
    countedInputFamily(types);
    return types;
}

} // namespace Quorel::Internal
