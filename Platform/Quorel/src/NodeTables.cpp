#include "NodeTables.h"
#include "PinShortNames.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

namespace Quorel::Internal {
namespace {

// The kinds of the pins the node-type tables below use; every other pin id
// is of unknown kind and takes any value. Later node types add theirs here.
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
    // render layer and object layers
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
    // geometry and textures
    {P_GEOMETRY, PT_GEOMETRY},
    {P_TRANSFORM, PT_TRANSFORM},
    {P_TEXTURE1, PT_TEXTURE},
    {P_TEXTURE2, PT_TEXTURE},
};

#define QUOREL_PIN_ROW(id, shortName) {id, PT_UNKNOWN, shortName},
const PinDescription kPinNames[] = {QUOREL_PIN_SHORT_NAMES(QUOREL_PIN_ROW)};
#undef QUOREL_PIN_ROW

// The enumerations' values, ascending as the lists are.
#define QUOREL_VALUE(name, value) value,
const int kNodeTypes[] = {QUOREL_NODE_TYPES(QUOREL_VALUE)};
const int kAttributeIds[] = {QUOREL_ATTRIBUTE_IDS(QUOREL_VALUE)};
#undef QUOREL_VALUE

std::vector<PinRow> rows(std::initializer_list<PinId> ids)
{
    std::vector<PinRow> out;
    for (PinId id : ids)
        out.push_back({id, NT_UNKNOWN});
    return out;
}

std::unordered_map<int, NodeTypeDescription> buildNodeTypes()
{
    std::unordered_map<int, NodeTypeDescription> types;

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

    const std::vector<PinRow> kernel = rows({P_MAX_SAMPLES, P_RAY_EPSILON, P_ALPHA_CHANNEL, P_ALPHA_SHADOWS,
                                             P_FILTERSIZE, P_MAX_DEPTH, P_DIFFUSE_DEPTH, P_GLOSSY_DEPTH,
                                             P_SPECULAR_DEPTH, P_GI_CLAMP});
    for (NodeType type : {NT_KERN_PATHTRACING, NT_KERN_DIRECTLIGHTING, NT_KERN_PMC, NT_KERN_INFO,
                          NT_KERN_PHOTONTRACING})
        types[type].pins = kernel;

    types[NT_FILM_SETTINGS].pins = rows({P_RESOLUTION});
    types[NT_ANIMATION_SETTINGS].pins = rows({P_SHUTTER_ALIGNMENT, P_SHUTTER_TIME, P_SUBFRAME_START, P_SUBFRAME_END});
    types[NT_CAM_THINLENS].pins =
        rows({P_ORTHOGRAPHIC, P_FOV, P_LENS_SHIFT, P_PIXEL_ASPECT_RATIO, P_APERTURE, P_APERTURE_EDGE, P_FSTOP,
              P_AUTOFOCUS, P_FOCAL_DEPTH, P_NEAR_CLIP_DEPTH, P_FAR_CLIP_DEPTH, P_POSITION, P_TARGET, P_UP});
    types[NT_ENV_DAYLIGHT].pins = rows({P_SUN_DIR, P_POWER, P_NORTHOFFSET, P_SUN_SIZE, P_SKY_COLOR, P_MEDIUM});
    types[NT_ENV_TEXTURE].pins = rows({P_TEXTURE, P_POWER, P_IMPORTANCE_SAMPLING, P_MEDIUM});
    types[NT_RENDER_LAYER].pins = rows({P_ENABLED, P_LAYER_ID, P_INVERT, P_MODE});
    types[NT_IMAGER_CAMERA].pins = rows({P_EXPOSURE, P_GAMMA, P_WHITE_BALANCE, P_SATURATION, P_HOTPIXEL_REMOVAL,
                                         P_PREMULTIPLIED_ALPHA, P_DITHERING, P_OCIO_VIEW, P_OCIO_LOOK});

    const std::vector<PinRow> layer = rows({P_LAYER_ID, P_GENERAL_VISIBILITY, P_CAMERA_VISIBILITY,
                                            P_SHADOW_VISIBILITY, P_DIRT_VISIBILITY, P_RANDOM_SEED,
                                            P_LIGHT_PASS_MASK, P_OBJECT_COLOR, P_BAKING_GROUP_ID});
    types[NT_OBJECTLAYER].pins = layer;
    NodeTypeDescription& placement = types[NT_GEO_PLACEMENT];
    placement.pins = rows({P_TRANSFORM, P_GEOMETRY});
    placement.pins.insert(placement.pins.end(), layer.begin(), layer.end());

    types[NT_TEX_ADD].pins = rows({P_TEXTURE1, P_TEXTURE2});

    // One object layer after the geometry: its builders address it as the
    // first dynamic pin and as position 1 alike.
    types[NT_OBJECTLAYER_MAP].pins = rows({P_GEOMETRY});
    types[NT_OBJECTLAYER_MAP].dynamic = {A_UNKNOWN, {}, {PT_OBJECTLAYER}, 1};

    types[NT_GEO_GROUP].dynamic = {A_PIN_COUNT, {}, {PT_GEOMETRY}, 0};
    types[NT_GEO_GROUP].attributes = {{A_PIN_COUNT, AT_INT}};
    types[NT_RENDER_AOV_GROUP].dynamic = {A_AOV_COUNT, {}, {PT_RENDER_PASSES}, 0};
    types[NT_GEO_MESH].dynamic = {A_MATERIAL_NAMES, {}, {PT_MATERIAL}, 1};
    // Material n at dynamic pin 3n-2, its mask at 3n-1, its blend mode at 3n.
    types[NT_MAT_COMPOSITE].dynamic = {A_MATERIAL_COUNT, {PT_ENUM}, {PT_MATERIAL, PT_TEXTURE, PT_ENUM}, 0};

    for (NodeType type : {NT_BOOL, NT_INT, NT_INT2_, NT_FLOAT, NT_FLOAT2_, NT_FLOAT3_, NT_ENUM, NT_STRING,
                          NT_BIT_MASK, NT_TEX_FLOAT, NT_TEX_RGB, NT_TRANSFORM_VALUE})
        types[type];
    return types;
}

struct Tables
{
    std::vector<PinDescription> pins;
    std::unordered_map<int, const PinDescription*> pinsById;
    std::unordered_map<std::string, const PinDescription*> pinsByName;
    std::unordered_map<int, NodeTypeDescription> nodeTypes = buildNodeTypes();

    Tables() : pins(std::begin(kPinNames), std::end(kPinNames))
    {
        std::unordered_map<int, NodePinType> kinds(std::begin(kPinKinds), std::end(kPinKinds));
        for (PinDescription& pin : pins) {
            if (pin.id == P_UNKNOWN)
                continue;
            auto kind = kinds.find(pin.id);
            if (kind != kinds.end())
                pin.kind = kind->second;
            pinsById.emplace(pin.id, &pin);
            pinsByName.emplace(pin.name, &pin);
        }
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

} // namespace

const PinDescription* describePin(PinId id)
{
    auto it = tables().pinsById.find(id);
    return it == tables().pinsById.end() ? nullptr : it->second;
}

const PinDescription* describePin(const char* shortName)
{
    if (!shortName)
        return nullptr;
    auto it = tables().pinsByName.find(shortName);
    return it == tables().pinsByName.end() ? nullptr : it->second;
}

bool isNodeType(NodeType type)
{
    return std::binary_search(std::begin(kNodeTypes), std::end(kNodeTypes), int(type));
}

bool isAttributeId(AttributeId id)
{
    return std::binary_search(std::begin(kAttributeIds), std::end(kAttributeIds), int(id));
}

const NodeTypeDescription* describeNodeType(NodeType type)
{
    auto it = tables().nodeTypes.find(type);
    return it == tables().nodeTypes.end() ? nullptr : &it->second;
}

bool isValueKind(NodePinType kind)
{
    switch (kind) {
    case PT_UNKNOWN:
    case PT_BOOL:
    case PT_INT:
    case PT_FLOAT:
    case PT_ENUM:
    case PT_STRING:
    case PT_BIT_MASK:
    case PT_TEXTURE:
    case PT_TRANSFORM:
        return true;
    default:
        return false;
    }
}

bool isValueNodeType(NodeType type)
{
    switch (type) {
    case NT_BOOL:
    case NT_INT:
    case NT_INT2_:
    case NT_FLOAT:
    case NT_FLOAT2_:
    case NT_FLOAT3_:
    case NT_ENUM:
    case NT_STRING:
    case NT_BIT_MASK:
    case NT_TEX_FLOAT:
    case NT_TEX_RGB:
    case NT_TRANSFORM_VALUE:
        return true;
    default:
        return false;
    }
}

NodeType defaultValueNode(NodePinType kind)
{
    switch (kind) {
    case PT_BOOL: return NT_BOOL;
    case PT_INT: return NT_INT;
    case PT_FLOAT: return NT_FLOAT;
    case PT_ENUM: return NT_ENUM;
    case PT_STRING: return NT_STRING;
    case PT_BIT_MASK: return NT_BIT_MASK;
    case PT_TEXTURE: return NT_TEX_RGB;
    case PT_TRANSFORM: return NT_TRANSFORM_VALUE;
    default: return NT_UNKNOWN;
    }
}

NodeType valueNodeFor(NodePinType kind, AttributeType valueType)
{
    if (kind == PT_TEXTURE)
        return valueType == AT_FLOAT ? NT_TEX_FLOAT : NT_TEX_RGB;
    if (kind != PT_UNKNOWN)
        return defaultValueNode(kind);
    switch (valueType) {
    case AT_BOOL: return NT_BOOL;
    case AT_INT:
    case AT_INT2:
    case AT_INT3:
    case AT_INT4:
    case AT_LONG:
    case AT_LONG2: return NT_INT;
    case AT_STRING:
    case AT_FILENAME: return NT_STRING;
    default: return NT_FLOAT;
    }
}

} // namespace Quorel::Internal
